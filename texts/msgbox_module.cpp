// The message-box module of the batch programs: the only part of them that uses the window system.
#include "platform/dialogs.h"
#include "texts/msgbox_module.h"

#include <QApplication>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

extern "C" __attribute__((visibility("default"))) void
orvelt_message_box(const char* text, std::size_t textSize, const char* title, std::size_t titleSize, int icon,
                   int buttons, int languageCode, char* answer, std::size_t answerSize);

extern "C" void orvelt_message_box(const char* text, std::size_t textSize, const char* title,
                                   std::size_t titleSize, int icon, int buttons, int languageCode,
                                   char* answer, std::size_t answerSize) {
    using namespace orvelt::platform;
    // The window system for this box only: started here when the process has none, ended after it.
    std::error_code error;
    std::string programName = std::filesystem::read_symlink("/proc/self/exe", error).string();
    if (error || programName.empty()) {
        programName = "orvelt";
    }
    std::vector<char*> argv{programName.data(), nullptr};
    int argc = 1;
    std::optional<QApplication> app;
    SetWindowSystemStarter([&] {
        if (QCoreApplication::instance() == nullptr) {
            app.emplace(argc, argv.data());
            // Qt's own buttons in the chosen language, where Qt ships a translation.
            static const std::vector<std::vector<std::string>> kNames = {
                {"it"}, {"de"}, {"fr"}, {"es"}, {}, {"pt", "pt_PT", "pt_BR"}};
            if (languageCode >= 1 && languageCode <= 6) {
                UseQtTranslations(kNames[static_cast<std::size_t>(languageCode - 1)]);
            }
        }
    });
    const std::string chosen = MessageBox(std::string(text, textSize), std::string(title, titleSize),
                                          static_cast<MsgIcon>(icon), static_cast<MsgButtons>(buttons));
    SetWindowSystemStarter({});
    if (answer != nullptr && answerSize > 0) {
        const std::size_t length = std::min(chosen.size(), answerSize - 1);
        std::memcpy(answer, chosen.data(), length);
        answer[length] = '\0';
    }
}
