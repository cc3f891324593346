// Runs a check once in each of the six languages of the text table: a temporary program folder
// holds the text tables and a language.cfg naming the language, and the language is loaded from it.
// Afterwards the language and Qt's own texts are as they were before.
#pragma once

#include "tests/support/temp_folder.h"
#include "texts/startup.h"
#include "texts/translate.h"

#include <QCoreApplication>
#include <QTranslator>

#include <filesystem>
#include <fstream>
#include <string>

namespace orvelt::testing_support {

// check(where) is called with the language loaded; `where` names the language for failures.
template <typename Check> void InEveryLanguage(const std::string& prefix, Check check) {
    namespace fs = std::filesystem;
    const LanguageState before = Language();
    const QList<QTranslator*> qtTextsBefore = QCoreApplication::instance()->findChildren<QTranslator*>();
    const UniqueTempFolder folder(prefix);
    for (const char* name : {"texts01.txt", "texts47.txt"})
        fs::copy_file(fs::path(ORVELT_BIN_DIR) / name, folder.path() / name);
    for (int language = 1; language <= 6; ++language) {
        std::ofstream(folder.path() / "language.cfg", std::ios::binary) << " " << language << " \r\n";
        InitLanguage(false, folder.path().string());
        check("language " + std::to_string(language));
    }
    Language() = before;
    for (QTranslator* translator : QCoreApplication::instance()->findChildren<QTranslator*>()) {
        if (qtTextsBefore.contains(translator))
            continue;
        QCoreApplication::removeTranslator(translator);
        translator->deleteLater();
    }
}

} // namespace orvelt::testing_support
