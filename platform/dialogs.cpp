/*
 * Shows the suite's message boxes, listing boxes, input, file and colour dialogs through Qt, or
 * answers them from a script when scripted mode is on. Each dialog first asks the script layer for
 * an answer and builds a Qt dialog only when none comes; message boxes also fall back to the error
 * stream when no widget application exists. Shown texts are converted with ShownTextToQString and
 * file names with the file-name conversions. Translation, punctuation and the window-system
 * starter are process-wide function hooks, stored by their setters and read on each call.
 * FatalError shows a critical box and then ends the process.
 */
#include "platform/dialogs.h"

#include "platform/punctuation.h"

#include "platform/msgbox_answers.h"

#include "base/failure_reason.h"
#include "base/numbers.h"
#include "platform/encoding.h"
#include "platform/folders.h"
#include "platform/help.h"
#include "platform/script.h"

#include <QApplication>
#include <QColorDialog>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QLibraryInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QStringList>
#include <QTranslator>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <system_error>
#include <utility>
#include <vector>

namespace orvelt::platform {

namespace {

// Maps a button name to Qt's standard button by exact, case-sensitive match; any name not in the
// table gives Ok.
QMessageBox::StandardButton QtButton(const std::string& name) {
    static const std::pair<const char*, QMessageBox::StandardButton> buttons[] = {
        {"OK", QMessageBox::Ok},       {"Cancel", QMessageBox::Cancel}, {"Yes", QMessageBox::Yes},
        {"No", QMessageBox::No},       {"Abort", QMessageBox::Abort},   {"Retry", QMessageBox::Retry},
        {"Ignore", QMessageBox::Ignore}};
    for (const auto& [buttonName, button] : buttons) {
        if (name == buttonName) {
            return button;
        }
    }
    return QMessageBox::Ok;
}

// Exclamation becomes Qt's Warning icon; None, and any value not listed, gives no icon.
QMessageBox::Icon QtIcon(MsgIcon icon) {
    switch (icon) {
    case MsgIcon::Critical:
        return QMessageBox::Critical;
    case MsgIcon::Question:
        return QMessageBox::Question;
    case MsgIcon::Exclamation:
        return QMessageBox::Warning;
    case MsgIcon::Information:
        return QMessageBox::Information;
    case MsgIcon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

// A scripted answer of "<cancel>", in any case and with surrounding blanks, stands for the user
// cancelling the dialog.
bool IsCancel(const std::string& answer) {
    return EqualsIgnoreCase(TrimBlanks(answer), "<cancel>");
}

// "desc|pattern|desc|pattern" to Qt's "desc (pattern pattern);;..." form.
QString QtFilter(const std::string& filter) {
    QStringList parts = ToQString(filter).split('|');
    QStringList entries;
    // Pairs are read two at a time, and an odd last part without a pattern is dropped:
    // "Text|*.txt;*.log|All|*.*" gives "Text (*.txt *.log);;All (*.*)".
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        patterns.replace(';', ' ');
        entries << QStringLiteral("%1 (%2)").arg(parts[i], patterns);
    }
    return entries.join(QStringLiteral(";;"));
}

// Adds the default extension to a name that has none.
std::string WithDefaultExtension(const std::string& path, const std::string& extension) {
    if (extension.empty()) {
        return path;
    }
    // Only the last path component is checked, so a dot in a folder name does not count:
    // "/x/data.d/run" with "MPT" gives "/x/data.d/run.MPT", while "run.old" is left as it is.
    const QFileInfo info(FileNameToQString(path));
    if (info.fileName().contains('.')) {
        return path;
    }
    return path + "." + extension;
}

} // namespace

namespace {

// The punctuation of the user's language (SetPunctuation).
std::function<std::string(std::string_view)>& Punctuation() {
    // Empty until SetPunctuation stores one; ShowMessageBox tests it before each use, so texts
    // pass unchanged without it.
    static std::function<std::string(std::string_view)> punctuation;
    return punctuation;
}

// Called by ShowMessageBox when no Qt application exists at all, to start one before a box is
// shown.
std::function<void()>& WindowSystemStarter() {
    static std::function<void()> starter;
    return starter;
}

} // namespace

void SetWindowSystemStarter(std::function<void()> starter) {
    WindowSystemStarter() = std::move(starter);
}

namespace {

// The scripted answer of a box with keys: "<enter>" and "<esc>" stand for the keys' buttons, and
// the transcript names the button they gave.
std::string ScriptedKeysAnswer(const std::string& text, const std::string& title, MsgButtons buttons,
                               const MsgKeys& keys) {
    const std::optional<std::string> line = TakeScriptLine();
    if (!line)
        EndForMissingAnswer("msgbox", title, text);
    // "<enter>" gives the box's Enter button or, when none is set, the first button; "<esc>" gives
    // the Escape button or EscapeAnswer of the buttons.
    const std::vector<std::string> names = ButtonNames(buttons);
    const std::string_view typed = TrimBlanks(*line);
    std::string answer;
    if (EqualsIgnoreCase(typed, "<enter>"))
        answer = keys.enter.empty() ? names.front() : keys.enter;
    else if (EqualsIgnoreCase(typed, "<esc>"))
        answer = keys.escape.empty() ? EscapeAnswer(names) : keys.escape;
    if (!answer.empty()) {
        LogInteraction("msgbox", title, text, std::string(typed) + " " + answer);
        return answer;
    }
    // Any other line is logged as typed and matched to a button name ignoring case; a line
    // matching no button answers as Escape would.
    LogInteraction("msgbox", title, text, *line);
    for (const std::string& name : names)
        if (EqualsIgnoreCase(typed, name))
            return name;
    return EscapeAnswer(names);
}

std::string ShowMessageBox(const std::string& givenText, const std::string& givenTitle, MsgIcon icon,
                           MsgButtons buttons, const HelpSection* help, const MsgKeys* keys = nullptr) {
    // A message built from parts takes its language's punctuation as a whole.
    const std::string text = Punctuation() ? Punctuation()(givenText) : givenText;
    const std::string title = Punctuation() ? Punctuation()(givenTitle) : givenTitle;
    // Boxes with keys are scripted here only when they have no help; a box with help takes the F1
    // loop below.
    if (keys != nullptr && help == nullptr && ScriptedMode())
        return ScriptedKeysAnswer(text, title, buttons, *keys);
    if (help != nullptr && ScriptedMode()) {
        // "F1" lines open the help; the first other line answers the box.
        for (;;) {
            // Each "F1" line opens the help section and the loop reads the next line; the first
            // other line is matched to a button, and an unknown one gives EscapeAnswer.
            const std::optional<std::string> line = ScriptedAnswer("msgbox", title, text);
            if (!EqualsIgnoreCase(TrimBlanks(*line), "F1")) {
                for (const std::string& name : ButtonNames(buttons))
                    if (EqualsIgnoreCase(TrimBlanks(*line), name))
                        return name;
                return EscapeAnswer(ButtonNames(buttons));
            }
            ShowHelpSection(help->file, help->anchor);
        }
    }
    // Without keys or help, the script layer may still supply the answer through ScriptedButton.
    if (auto answer = ScriptedButton(title, text, buttons)) {
        return *answer;
    }
    const std::vector<std::string> names = ButtonNames(buttons);
    // The starter runs only when no application object exists; an existing non-widget application
    // is left as it is and falls to the error stream below.
    if (QCoreApplication::instance() == nullptr && WindowSystemStarter()) {
        WindowSystemStarter()();
    }
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) {
        // No window system yet (or at all): the message goes to the error stream.
        std::fprintf(stderr, "%s: %s\n", ShownTextToUtf8(title).c_str(), ShownTextToUtf8(text).c_str());
        return EscapeAnswer(names);
    }
    // The box is parented to the active window, and its buttons are added in the order ButtonNames
    // gives.
    QMessageBox box(QtIcon(icon), ShownTextToQString(title), ShownTextToQString(text), QMessageBox::NoButton,
                    QApplication::activeWindow());
    for (const std::string& name : names) {
        box.addButton(QtButton(name));
    }
    // Default and Escape buttons are set only when keys were passed and name them; otherwise Qt
    // chooses.
    if (keys != nullptr && !keys->enter.empty())
        box.setDefaultButton(QtButton(keys->enter));
    if (keys != nullptr && !keys->escape.empty())
        box.setEscapeButton(QtButton(keys->escape));
    if (help != nullptr)
        F1OpensHelpSection(box, help->file, [anchor = help->anchor] { return anchor; });
    // exec returns the standard button clicked, compared against each name's QtButton; any other
    // result gives EscapeAnswer.
    const int result = box.exec();
    for (const std::string& name : names) {
        if (result == QtButton(name)) {
            return name;
        }
    }
    return EscapeAnswer(names);
}

} // namespace

// The three overloads differ only in what they pass on: nothing, Enter and Escape keys, or a help
// section; no overload takes both keys and help.
std::string MessageBox(const std::string& text, const std::string& title, MsgIcon icon, MsgButtons buttons) {
    return ShowMessageBox(text, title, icon, buttons, nullptr);
}

std::string MessageBox(const std::string& text, const std::string& title, MsgIcon icon, MsgButtons buttons,
                       const MsgKeys& keys) {
    return ShowMessageBox(text, title, icon, buttons, nullptr, &keys);
}

std::string MessageBox(const std::string& text, const std::string& title, MsgIcon icon, MsgButtons buttons,
                       const HelpSection& help) {
    return ShowMessageBox(text, title, icon, buttons, &help);
}

std::string ListingBox(const std::string& text, const std::string& listing, const std::string& title,
                       MsgIcon icon, MsgButtons buttons) {
    // In scripted mode, or without a widget application, the listing is appended to the text after
    // a CRLF and shown as an ordinary message box.
    if (ScriptedMode() || qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr)
        return MessageBox(text + "\r\n" + listing, title, icon, buttons);
    // Every widget below is created with the dialog or a layout of it as parent, so all are
    // destroyed with the dialog when it goes out of scope.
    QDialog box(QApplication::activeWindow());
    box.setObjectName("ListingBox");
    box.setWindowTitle(ShownTextToQString(title));
    auto* layout = new QVBoxLayout(&box);
    auto* top = new QHBoxLayout;
    if (icon != MsgIcon::None) {
        auto* picture = new QLabel(&box);
        const int side = box.style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, &box);
        // Any icon other than Critical, Question or Exclamation gets the information picture.
        const QStyle::StandardPixmap pixmap = icon == MsgIcon::Critical      ? QStyle::SP_MessageBoxCritical
                                              : icon == MsgIcon::Question    ? QStyle::SP_MessageBoxQuestion
                                              : icon == MsgIcon::Exclamation ? QStyle::SP_MessageBoxWarning
                                                                             : QStyle::SP_MessageBoxInformation;
        picture->setPixmap(box.style()->standardIcon(pixmap, nullptr, &box).pixmap(side, side));
        top->addWidget(picture, 0, Qt::AlignTop);
    }
    auto* label = new QLabel(ShownTextToQString(text), &box);
    label->setWordWrap(true);
    top->addWidget(label, 1);
    layout->addLayout(top);
    auto* lines = new QPlainTextEdit(&box);
    lines->setObjectName("Listing");
    lines->setReadOnly(true);
    lines->setLineWrapMode(QPlainTextEdit::NoWrap);
    QString shown = ShownTextToQString(listing);
    // Line ends become single newlines and one trailing newline is dropped, so the view shows no
    // empty last line and the row count below is not one too many.
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    if (shown.endsWith('\n'))
        shown.chop(1);
    lines->setPlainText(shown);
    const QFontMetrics metrics(lines->font());
    // Tab stops are eight digit widths apart.
    lines->setTabStopDistance(metrics.horizontalAdvance(QStringLiteral("00000000")));
    int widest = 0;
    const QStringList rows = shown.split('\n');
    for (const QString& row : rows)
        widest = std::max(widest, metrics.horizontalAdvance(row));
    // Without a screen a 1024 by 768 area is assumed for the size limits.
    const QRect area = box.screen() != nullptr ? box.screen()->availableGeometry() : QRect(0, 0, 1024, 768);
    const int frame = 2 * lines->frameWidth() + 2 * static_cast<int>(lines->document()->documentMargin()) + 4;
    const int scrollBar = box.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, lines);
    // Width is the widest row plus frame plus eight digit widths, at least 240 and at most two
    // thirds of the screen: widest 400, frame 12, digit 8 give 476, kept as it is on a 1920-wide
    // screen.
    lines->setMinimumWidth(std::min(std::max(widest + frame + 8 * metrics.horizontalAdvance('0'), 240),
                                    area.width() * 2 / 3));
    // Height holds every row plus frame and a horizontal scroll bar, capped at half the screen's
    // height, beyond which the view scrolls.
    lines->setMinimumHeight(std::min(static_cast<int>(rows.size()) * metrics.lineSpacing() + frame + scrollBar,
                                     area.height() / 2));
    layout->addWidget(lines, 1);
    auto* buttonBox = new QDialogButtonBox(&box);
    const std::vector<std::string> names = ButtonNames(buttons);
    for (const std::string& name : names) {
        // Each button ends the dialog with the numeric value of its QMessageBox standard button,
        // so exec's result can be compared with QtButton below.
        const auto standard = static_cast<QDialogButtonBox::StandardButton>(QtButton(name));
        QPushButton* button = buttonBox->addButton(standard);
        QObject::connect(button, &QPushButton::clicked, &box, [&box, standard] { box.done(standard); });
    }
    layout->addWidget(buttonBox);
    const int result = box.exec();
    for (const std::string& name : names) {
        if (result == QtButton(name))
            return name;
    }
    // A result matching no button, such as closing the dialog from its frame, gives the answer
    // EscapeAnswer chooses.
    return EscapeAnswer(names);
}

std::optional<std::string> InputBox(const std::string& prompt, const std::string& title,
                                    const std::string& defaultText, const std::string& unencodableRefusal) {
    // A scripted answer is returned as given, except "<cancel>", which gives nullopt as a
    // cancelled dialog does.
    if (auto answer = ScriptedAnswer("inputbox", title, prompt)) {
        if (IsCancel(*answer)) {
            return std::nullopt;
        }
        return answer;
    }
    QString text = ToQString(defaultText);
    // The loop reopens the dialog with the text just typed until it is accepted with text the
    // check lets through, or cancelled.
    for (;;) {
        bool ok = false;
        text = QInputDialog::getText(QApplication::activeWindow(), ShownTextToQString(title),
                                     ShownTextToQString(prompt), QLineEdit::Normal, text, &ok);
        if (!ok) {
            return std::nullopt;
        }
        // An empty refusal text turns the check off, so any typed text is accepted.
        const std::optional<std::string> bad =
            unencodableRefusal.empty() ? std::nullopt : UnencodableCharacter(text);
        if (!bad) {
            return FromQString(text);
        }
        // The refusal names the offending character; the dialog is then shown again.
        MessageBox(unencodableRefusal + ": " + *bad, title, MsgIcon::Exclamation, MsgButtons::OK);
    }
}

std::optional<std::string> OpenFileDialog(const FileDialogRequest& request) {
    // The script sees the proposed name marked as a file name, and its answer is turned back into
    // file-name bytes.
    if (auto answer = ScriptedAnswer("open", request.title, FileNameText(request.fileName))) {
        if (IsCancel(*answer)) {
            return std::nullopt;
        }
        return TextToFileName(*answer);
    }
    // Qt's own dialog, not the desktop's: it takes a name that does not exist yet (a new data set)
    // and speaks the language of Qt's installed translations.
    QFileDialog dialog(QApplication::activeWindow(), ToQString(request.title), FileNameToQString(request.fileName),
                       QtFilter(request.filter));
    dialog.setObjectName("OpenFileDialog");
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // AnyFile lets the user pick a name that does not exist yet.
    dialog.setFileMode(QFileDialog::AnyFile);
    if (!request.defaultExtension.empty()) dialog.setDefaultSuffix(ToQString(request.defaultExtension));
    // Cancelling, or accepting without a selection or with an empty path, gives nullopt.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    const QString path = dialog.selectedFiles().constFirst();
    if (path.isEmpty()) {
        return std::nullopt;
    }
    return FileNameFromQString(path);
}

std::optional<std::string> SaveFileDialog(const FileDialogRequest& request) {
    if (auto answer = ScriptedAnswer("save", request.title, FileNameText(request.fileName))) {
        if (IsCancel(*answer)) {
            return std::nullopt;
        }
        return WithDefaultExtension(TextToFileName(*answer), request.defaultExtension);
    }
    // Qt asks before overwriting unless the request turns confirmation off.
    const QFileDialog::Options options =
        request.confirmOverwrite ? QFileDialog::Options() : QFileDialog::Options(QFileDialog::DontConfirmOverwrite);
    const QString path =
        QFileDialog::getSaveFileName(QApplication::activeWindow(), ToQString(request.title),
                                     FileNameToQString(request.fileName), QtFilter(request.filter), nullptr, options);
    if (path.isEmpty()) {
        return std::nullopt;
    }
    // The default extension is added both to dialog and to scripted names when the chosen file
    // name has no dot.
    return WithDefaultExtension(FileNameFromQString(path), request.defaultExtension);
}

std::optional<long> ColorDialog(long initialColor, const std::string& title) {
    // A scripted answer must be an integer from 0 to 0xFFFFFF; "<cancel>", text that does not
    // parse or a value out of range give nullopt.
    if (auto answer = ScriptedAnswer("color", title, FormatInteger(initialColor))) {
        const auto value = ParseInteger(*answer);
        if (IsCancel(*answer) || !value || *value < 0 || *value > 0xFFFFFF) {
            return std::nullopt;
        }
        return static_cast<long>(*value);
    }
    // The colour is packed with red in the low byte, then green, then blue: 0x0000FF is pure red.
    const QColor initial(static_cast<int>(initialColor & 0xFF), static_cast<int>((initialColor >> 8) & 0xFF),
                         static_cast<int>((initialColor >> 16) & 0xFF));
    const QColor chosen = QColorDialog::getColor(initial, QApplication::activeWindow(), ToQString(title));
    if (!chosen.isValid()) {
        return std::nullopt;
    }
    // Packs the chosen colour the same way: red 255, green 128, blue 0 give 255 + 32768 = 33023.
    return static_cast<long>(chosen.red()) + 256L * chosen.green() + 65536L * chosen.blue();
}

bool UseQtTranslations(const std::vector<std::string>& localeNames) {
    QCoreApplication* app = QCoreApplication::instance();
    if (app == nullptr) {
        return false;
    }
    // Qt's translations folder is searched for "qtbase_" plus each locale name in turn; the first
    // that loads is installed and the rest are not tried.
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    for (const std::string& name : localeNames) {
        auto translator = std::make_unique<QTranslator>();
        if (translator->load(QStringLiteral("qtbase_") + QString::fromStdString(name), folder)) {
            // Owned by the application from now on, so it lives as long as the texts it gives.
            translator->setParent(app);
            QCoreApplication::installTranslator(translator.release());
            return true;
        }
    }
    return false;
}

namespace {
// Empty until SetTranslator stores one; PlatformText then returns the Italian text unchanged.
std::function<std::string(std::string_view)>& Translator() {
    static std::function<std::string(std::string_view)> translator;
    return translator;
}
} // namespace

void SetTranslator(std::function<std::string(std::string_view)> translator) {
    Translator() = std::move(translator);
}

void SetPunctuation(std::function<std::string(std::string_view)> punctuation) {
    Punctuation() = std::move(punctuation);
}

std::string PlatformText(std::string_view italian) {
    return Translator() ? Translator()(italian) : std::string(italian);
}

std::string ProgramTitle() {
    std::error_code error;
    // The running executable's file name is read from the /proc/self/exe link and converted from
    // UTF-8; any error or an empty name gives "ORVELT".
    const std::string name = std::filesystem::read_symlink("/proc/self/exe", error).filename().string();
    return error || name.empty() ? std::string("ORVELT") : Utf8ToCp1252(name);
}

std::string WarningTitle() {
    // The translated word is followed by an exclamation mark added after translation.
    return PlatformText("ATTENZIONE") + "!";
}

void FatalError(const std::string& text, const std::string& title) {
    // An empty title falls back to the executable's name.
    MessageBox(text, title.empty() ? ProgramTitle() : title, MsgIcon::Critical, MsgButtons::OK);
    // The program that started this one adds no box of its own to the one shown.
    LeaveFailureShown(text);
    // quick_exit does not flush output streams as a normal exit does, so every open C stream is
    // flushed first.
    std::fflush(nullptr);
    std::quick_exit(1); // runs the at_quick_exit clean-ups (private temporary folders)
}

} // namespace orvelt::platform
