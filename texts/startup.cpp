#include "texts/startup.h"

#include "platform/punctuation.h"
#include "texts/punctuation.h"

#include "base/failure_reason.h"
#include "base/numbers.h"
#include "base/textfile.h"
#include "platform/dialogs.h"
#include "platform/encoding.h"
#include "platform/folders.h"
#include "platform/printer.h"
#include "platform/process.h"
#include "platform/screen.h"
#include "platform/script.h"
#include "texts/language.h"
#include "texts/startsteps.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QFontMetrics>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <QToolButton>

#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <system_error>

namespace orvelt {

namespace {

using platform::FatalError;

// A small flag standing for a language (the pictures of the form).
QPixmap FlagImage(const std::string& suffix, int size) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::white);
    QPainter painter(&pixmap);
    const int h = size * 2 / 3;
    const int top = (size - h) / 2;
    auto vertical = [&](QColor a, QColor b, QColor c) {
        painter.fillRect(0, top, size / 3, h, a);
        painter.fillRect(size / 3, top, size - 2 * (size / 3), h, b);
        painter.fillRect(size - size / 3, top, size / 3, h, c);
    };
    auto horizontal = [&](QColor a, QColor b, QColor c, int middle) {
        const int band = (h - middle) / 2;
        painter.fillRect(0, top, size, band, a);
        painter.fillRect(0, top + band, size, middle, b);
        painter.fillRect(0, top + band + middle, size, h - band - middle, c);
    };
    if (suffix == "ENG") {
        painter.fillRect(0, top, size, h, QColor(1, 33, 105));
        painter.setPen(QPen(Qt::white, size / 6));
        painter.drawLine(0, top, size, top + h);
        painter.drawLine(0, top + h, size, top);
        painter.fillRect(0, top + h / 2 - size / 8, size, size / 4, Qt::white);
        painter.fillRect(size / 2 - size / 8, top, size / 4, h, Qt::white);
        painter.fillRect(0, top + h / 2 - size / 16, size, size / 8, QColor(200, 16, 46));
        painter.fillRect(size / 2 - size / 16, top, size / 8, h, QColor(200, 16, 46));
    } else if (suffix == "FRA") {
        vertical(QColor(0, 35, 149), Qt::white, QColor(237, 41, 57));
    } else if (suffix == "DEU") {
        horizontal(Qt::black, QColor(221, 0, 0), QColor(255, 206, 0), h / 3);
    } else if (suffix == "ITA") {
        vertical(QColor(0, 146, 70), Qt::white, QColor(206, 43, 55));
    } else if (suffix == "ESP") {
        horizontal(QColor(170, 21, 27), QColor(241, 191, 0), QColor(170, 21, 27), h / 2);
    } else {
        painter.fillRect(0, top, size * 2 / 5, h, QColor(0, 102, 0));
        painter.fillRect(size * 2 / 5, top, size - size * 2 / 5, h, QColor(255, 0, 0));
        painter.setBrush(QColor(255, 255, 0));
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(QPoint(size * 2 / 5, top + h / 2), size / 8, size / 8);
    }
    painter.setPen(QPen(Qt::gray, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(0, top, size - 1, h - 1);
    return pixmap;
}

// Writes language.cfg for the code clicked; a file that cannot be written ends the program.
void WriteLanguageOrEnd(const std::string& programFolder, int code) {
    try {
        WriteLanguageFile(programFolder, code);
    } catch (const std::exception& error) {
        FatalError(platform::FileNameText(error.what()));
    }
}

void ReportTestMode(const std::string& text, const std::string& title) {
    platform::MessageBox(text, title, platform::MsgIcon::Information, platform::MsgButtons::OK);
}

// Qt's own dialogs and buttons in the chosen language, where Qt ships a translation (English needs
// none; Portuguese takes the Brazilian one when no other is there).
void UseQtTranslations(int languageCode) {
    static const std::vector<std::vector<std::string>> kNames = {
        {"it"}, {"de"}, {"fr"}, {"es"}, {}, {"pt", "pt_PT", "pt_BR"}};
    if (languageCode >= 1 && languageCode <= 6)
        platform::UseQtTranslations(kNames[static_cast<std::size_t>(languageCode - 1)]);
}

} // namespace

int ShowLanguageForm(const std::string& programFolder, int moduleNumber) {
    const LanguageFormLayout layout = LayoutLanguageForm(programFolder, moduleNumber);
    if (layout.visibleCount() == 0) {
        std::string names;
        for (const LanguagePicture& picture : layout.pictures) {
            names +=
                (names.empty() ? "" : ", ") + PenTableFileName(moduleNumber, LowerCp1252(picture.suffix));
        }
        FatalError("No pen table is installed in " + platform::FileNameText(programFolder) + " (" + names +
                   "): no language can be chosen.");
    }
    const std::string caption = "Select your language...";
    if (auto answer = platform::ScriptedAnswer("form:selezling", caption, "")) {
        const auto code = ParseInteger(*answer);
        for (const LanguagePicture& picture : layout.pictures) {
            if (code && picture.visible && picture.code == *code) {
                WriteLanguageOrEnd(programFolder, picture.code);
                return picture.code;
            }
        }
        return 0; // closed without a click on an offered language
    }

    // No control box: neither the window's close button nor Esc ends the form, only a flag does.
    class ChoiceForm : public QDialog {
    public:
        using QDialog::QDialog;
        void reject() override {}
    };
    ChoiceForm form(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    form.setObjectName("selezling");
    form.setWindowTitle(QString::fromLatin1(caption.c_str()));
    form.setStyleSheet("QDialog { background: white; } QToolButton { border: none; }");
    const int size = platform::TwipsToPixelsX(480);
    const int top = platform::TwipsToPixelsY(120);
    int chosen = 0;
    for (const LanguagePicture& picture : layout.pictures) {
        if (!picture.visible) {
            continue;
        }
        auto* button = new QToolButton(&form); // owned by the form
        button->setObjectName(picture.name);
        button->setIcon(QIcon(FlagImage(picture.suffix, size)));
        button->setIconSize(QSize(size, size));
        button->setToolTip(picture.language);
        button->setGeometry(platform::TwipsToPixelsX(picture.left), top, size, size);
        QObject::connect(button, &QToolButton::clicked, &form, [&, code = picture.code] {
            WriteLanguageOrEnd(programFolder, code);
            chosen = code;
            form.accept();
        });
    }
    // As wide as the pictures need, or as the caption needs on the window system's title bar (in a
    // bold font a fifth larger than the form's, with room for the system's icon, buttons and
    // margins) when few languages are offered; the pictures keep their places.
    const int bar = form.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &form);
    QFont titleFont = form.font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.2);
    const int titleWidth = QFontMetrics(titleFont).horizontalAdvance(form.windowTitle()) + 3 * bar;
    const int width = std::max(platform::TwipsToPixelsX(layout.width), titleWidth);
    const int height = platform::TwipsToPixelsY(layout.height - platform::Screen().CaptionHeightTwips());
    form.setFixedSize(width, std::max(height, size + 2 * top));
    const int left = (platform::TwipsToPixelsX(platform::Screen().ScreenWidthTwips()) - width) / 2;
    const int topEdge =
        platform::TwipsToPixelsY((platform::Screen().ScreenHeightTwips() - layout.height) / 2.0);
    form.move(left, topEdge);
    form.exec();
    QCoreApplication::processEvents();
    return chosen;
}

namespace {

// A private file for the reason of one run, in a folder of its own removed afterwards.
class ReasonFile {
public:
    ReasonFile() {
        std::string pattern = (std::filesystem::temp_directory_path() / "orvelt-reason-XXXXXX").string();
        if (::mkdtemp(pattern.data()) != nullptr)
            folder_ = pattern;
    }
    ~ReasonFile() {
        std::error_code ignored;
        if (!folder_.empty())
            std::filesystem::remove_all(folder_, ignored);
    }
    ReasonFile(const ReasonFile&) = delete;
    ReasonFile& operator=(const ReasonFile&) = delete;

    // Empty when no folder could be made: the run then goes without a reason.
    std::string path() const { return folder_.empty() ? std::string() : (folder_ / "reason").string(); }

private:
    std::filesystem::path folder_;
};

} // namespace

bool RunAndWait(const std::string& program, const std::vector<std::string>& args,
                std::optional<Status>& reason, bool tellStartFailure) {
    reason.reset();
    const ReasonFile file;
    std::vector<std::pair<std::string, std::string>> environment;
    if (!file.path().empty())
        environment.emplace_back(kFailureReasonVariable, file.path());
    const platform::ProgramEnd end = platform::StartAndWaitForEnd(program, args, environment);
    if (!end.started()) {
        if (tellStartFailure)
            platform::MessageBox(CannotStartMessage(program), Translate("ATTENZIONE") + "!",
                                 platform::MsgIcon::Critical, platform::MsgButtons::OK);
        return false;
    }
    // A program that a signal ended did not finish what it was telling: the signal is the reason.
    if (end.signalled())
        reason = SignalEnd(program, end.code);
    else if (!file.path().empty())
        reason = ReadFailureReason(file.path());
    // A program that ended with a status and said nothing: the status is all there is to tell.
    if (!reason && end.code != 0)
        reason = ExitStatusEnd(program, end.code);
    return true;
}

bool RunAndWait(const std::string& program, const std::vector<std::string>& args) {
    const platform::ProgramEnd end = platform::StartAndWaitForEnd(program, args);
    if (!end.started()) {
        platform::MessageBox(CannotStartMessage(program), Translate("ATTENZIONE") + "!", platform::MsgIcon::Critical,
                             platform::MsgButtons::OK);
        return false;
    }
    if (end.signalled())
        platform::MessageBox(ProgramEndedMessage(SignalEnd(program, end.code)), Translate("ATTENZIONE") + "!",
                             platform::MsgIcon::Critical, platform::MsgButtons::OK);
    return true;
}

void InitLanguage(bool mainProgram) {
    InitLanguage(mainProgram, platform::ProgramFolder());
}

void InitLanguage(bool mainProgram, const std::string& programFolder) {
    platform::AnchorScriptPaths();
    LanguageState& state = Language();
    state.programFolder = programFolder;
    SetTestModeReport(ReportTestMode);
    platform::SetTranslator([](std::string_view text) { return Translate(text); });
    platform::SetPunctuation([](std::string_view text) { return LanguagePunctuation(text); });

    // Print job record; the shared printer is made on first use (PDF when no printer exists).
    platform::SetPrintDocumentName("Quennet output");

    state.translationTestMode = FileExists(JoinPath(programFolder, "testmode.tra"));
    const std::string nn = ModuleNumberTwoDigits(state.moduleNumber);

    // Pending update: the update program leaves its files in tempqn in the program folder.
    bool updated = false;
    if (const std::string failure =
            RunPendingUpdate(programFolder, nn, [](const std::string& updater) { RunAndWait(updater); }, updated);
        !failure.empty()) {
        FatalError(failure);
    }

    bool asked = false;
    if (mainProgram && (!FileExists(JoinPath(programFolder, "language.cfg")) || state.translationTestMode)) {
        ShowLanguageForm(programFolder, state.moduleNumber);
        asked = true;
    }

    auto code = ReadLanguageFile(programFolder);
    const auto known = [&code] { return code && !LanguageSuffixOf(*code).empty(); };
    // A code that names no language is asked for again, as if none had been chosen.
    if (mainProgram && !asked && !known()) {
        ShowLanguageForm(programFolder, state.moduleNumber);
        code = ReadLanguageFile(programFolder);
    }
    if (!known()) {
        // The main program has just shown the language form: no flag was clicked.
        FatalError(mainProgram ? "No language was chosen, so language.cfg in " +
                                     platform::FileNameText(programFolder) +
                                     " holds none: start ORVELT 32 again and click the flag of a language."
                               : LanguageFileMessage(programFolder));
    }
    state.languageCode = *code;
    UseQtTranslations(state.languageCode);

    if (const std::string failure = LoadLanguageTexts(state, programFolder, nn, updated); !failure.empty()) {
        FatalError(failure);
    }

    if (mainProgram) {
        state.languageSuffix =
            FallbackSuffix(programFolder, state.moduleNumber, state.languageSuffix, ".cfg");
        const std::string help =
            FallbackSuffix(programFolder, state.moduleNumber, state.languageSuffix, ".html");
        state.helpFile = JoinPath(programFolder, HelpFileName(state.moduleNumber, help));
    }

    if (updated) {
        if (const std::string failure = FinishUpdate(programFolder, state.languageSuffix); !failure.empty()) {
            FatalError(failure);
        }
    }
}

std::string ProgramHelpFile() {
    const LanguageState& state = Language();
    if (!state.helpFile.empty())
        return state.helpFile;
    const std::string folder = state.programFolder.empty() ? platform::ProgramFolder() : state.programFolder;
    return JoinPath(folder, HelpFileName(state.moduleNumber,
                                         FallbackSuffix(folder, state.moduleNumber, state.languageSuffix, ".html")));
}

} // namespace orvelt
