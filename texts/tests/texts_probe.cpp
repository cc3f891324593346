// Helper program of the start-up tests: starts like a program of the suite and prints what it
// settled, then the translation of each further argument (an argument "qt:<text>": Qt's own
// translation of a standard button text, in UTF-8).
//   texts_probe main|other [text...]
#include "texts/startup.h"

#include <QApplication>

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    orvelt::SetModuleNumber(47);
    orvelt::InitLanguage(argc > 1 && std::string(argv[1]) == "main");
    std::printf("code=%d\nsuffix=%s\nhelp=%s\nrecords=%d\n", orvelt::LanguageCode(),
                orvelt::LanguageSuffix().c_str(), orvelt::HelpFile().c_str(),
                orvelt::Language().textTable.RecordCount());
    for (int i = 2; i < argc; ++i) {
        const std::string text = argv[i];
        if (text.rfind("qt:", 0) == 0) {
            std::printf("%s\n",
                        QCoreApplication::translate("QPlatformTheme", text.substr(3).c_str()).toStdString().c_str());
        } else {
            std::printf("%s\n", orvelt::Translate(text).c_str());
        }
    }
    return 0;
}
