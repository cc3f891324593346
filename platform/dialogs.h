// Message box, input box, file and colour dialogs. Every one of them takes a scripted answer when
// ORVELT_UI_SCRIPT is set (see script.h). Texts and titles are Windows-1252 std::string that may
// carry file names marked by FileNameText (charset.h); they show as the file system holds them.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvelt::platform {

enum class MsgIcon { None, Critical, Question, Exclamation, Information };

enum class MsgButtons { OK, OKCancel, AbortRetryIgnore, YesNoCancel, YesNo, RetryCancel };

// Modal message box. Returns the name of the button chosen: "OK", "Cancel", "Yes", "No", "Abort",
// "Retry" or "Ignore". Closing the box without a button gives "Cancel" when the box has one,
// otherwise its last button ("OK" for an OK box, "No" for Yes/No). Scripted kind: msgbox; the script
// line is the button's name (compared without regard to case). Without a QApplication the message
// is written to stderr and the box counts as closed.
std::string MessageBox(const std::string& text, const std::string& title, MsgIcon icon = MsgIcon::None,
                       MsgButtons buttons = MsgButtons::OK);

// The buttons a box's keys answer with, by name: Enter presses `enter`, and Esc and the close box
// answer `escape`. Empty: the box's own choice (its first button; the escape answer above).
struct MsgKeys {
    std::string enter;
    std::string escape;
};

// The keys of a question whose Yes destroys or replaces a file: Enter, Esc and the close box all
// answer No.
inline const MsgKeys kNoOnEnter{"No", "No"};
// The keys of a question whose No would lose what was typed: Enter, Esc and the close box answer Yes.
inline const MsgKeys kYesOnEnter{"Yes", "Yes"};

// MessageBox with its keys set. Scripted, a line "<enter>" presses the Enter button and "<esc>" the
// Esc button; the transcript's answer then names the button too ("<enter> No").
std::string MessageBox(const std::string& text, const std::string& title, MsgIcon icon, MsgButtons buttons,
                       const MsgKeys& keys);

// A place in the help: the help file (a path) and one of its anchors ("face_digit").
struct HelpSection {
    std::string file;
    std::string anchor;
};

// MessageBox whose F1 opens the help at `help` (help.h), the box staying open. Scripted, a line
// "F1" is the key: the help request is logged and the box takes the next line.
std::string MessageBox(const std::string& text, const std::string& title, MsgIcon icon, MsgButtons buttons,
                       const HelpSection& help);

// A message box that shows `listing` (lines ending in CR LF or LF) one line a line below its text,
// in a read-only area that scrolls sideways instead of wrapping a long line. Answers and script as
// MessageBox, the scripted text being text, CR LF, listing.
std::string ListingBox(const std::string& text, const std::string& listing, const std::string& title,
                       MsgIcon icon = MsgIcon::None, MsgButtons buttons = MsgButtons::OK);

// A routine that MessageBox calls when there is no QApplication yet, before it shows a box: a batch
// program that needs its window system only for a message starts it there (and pays for it only then).
void SetWindowSystemStarter(std::function<void()> starter);

// Modal input box: the text typed, or std::nullopt when cancelled. Scripted kind: inputbox; the line
// is the text itself, or <cancel>.
// With `unencodableRefusal` set, a typed text holding a character Windows-1252 cannot hold is
// refused with that message and the character's code, and the box opens again on the text.
std::optional<std::string> InputBox(const std::string& prompt, const std::string& title,
                                    const std::string& defaultText = {},
                                    const std::string& unencodableRefusal = {});

// A file dialog's request. filter is written "description|pattern|description|pattern" with patterns
// separated by ';' (e.g. "Rilievi (*.ril)|*.ril|Tutti|*.*"); defaultExtension has no point;
// fileName is the initial full path or name (may be empty). confirmOverwrite: the save dialog asks
// itself before an existing file is chosen; a caller that asks its own question turns it off.
struct FileDialogRequest {
    std::string title;
    std::string filter;
    std::string defaultExtension;
    std::string fileName;
    bool confirmOverwrite = true;
};

// Paths given to and returned by the file dialogs are file names in the file system's encoding.
// Open dialog (Qt's own, in the language of Qt's installed translations): the full path of the
// file chosen, an existing one or a new name typed by the user (the dialog adds defaultExtension
// to a typed name without one), or std::nullopt when cancelled.
// Scripted kind: open; the line is a path, or <cancel>.
std::optional<std::string> OpenFileDialog(const FileDialogRequest& request);

// Save dialog: the chosen full path (defaultExtension added when the name has none), or
// std::nullopt when cancelled. Scripted kind: save; the line is a path, or <cancel>.
std::optional<std::string> SaveFileDialog(const FileDialogRequest& request);

// Colour dialog. Colours are values red + 256 * green + 65536 * blue. Returns the chosen colour or
// std::nullopt when cancelled. Scripted kind: color; the line is the colour value in decimal, or <cancel>.
std::optional<long> ColorDialog(long initialColor, const std::string& title = {});

// Qt's own dialogs and buttons (Yes/No, file and print dialogs) in a language: loads the first of
// Qt's translation files qtbase_<name>.qm found for `localeNames` (e.g. {"pt", "pt_BR"}) and installs
// it in the running application. False when none is installed (Qt's texts then stay English).
bool UseQtTranslations(const std::vector<std::string>& localeNames);

// The platform layer's own texts (help window messages, error boxes) are Italian source texts passed
// through this translator; start-up installs Translate. Without one, texts pass unchanged.
void SetTranslator(std::function<std::string(std::string_view)> translator);
std::string PlatformText(std::string_view italian);

// The file name of the running executable (a window title).
std::string ProgramTitle();

// The title of every warning and error box: "ATTENZIONE!" in the user's language.
std::string WarningTitle();

// Reports an error that ends the program: a critical box with OK, then the program ends with exit
// status 1 through std::quick_exit (at_quick_exit clean-ups run, destructors do not). The box is
// titled `title`, or ProgramTitle() when none is given (errors before the user's language is known).
// Scripted, the box takes its answer like any other. The failure is left as shown (ORVELT_REASON),
// so that the program that started this one tells it no second time.
[[noreturn]] void FatalError(const std::string& text, const std::string& title = {});

} // namespace orvelt::platform
