// Starting programs: always a program path and an argument list, never a shell. Program paths and
// arguments are bytes in the file system's encoding (arguments are file names or plain ASCII).
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace orvelt::platform {

// Starts program (a path; a bare name is looked up in PATH by the system) with args, in the current
// folder, with the caller's environment, and waits until it has ended while the caller's event loop
// keeps running (windows repaint, timers fire). Returns false at once when the program cannot be
// started (missing, not executable); the exit status is not read. `environment` adds variables
// (name, value) to the caller's environment for this program only.
bool StartAndWait(const std::string& program, const std::vector<std::string>& args = {},
                  const std::vector<std::pair<std::string, std::string>>& environment = {});

// How a started program ended: by itself with an exit status, or ended by a signal (a crash, a
// limit the system sets, a kill) with the signal's number.
struct ProgramEnd {
    enum class Kind { NotStarted, Exited, Signalled };
    Kind kind = Kind::NotStarted;
    int code = 0; // the exit status (Exited) or the signal's number (Signalled)

    bool started() const { return kind != Kind::NotStarted; }
    bool signalled() const { return kind == Kind::Signalled; }
};

// The same as StartAndWait, and how the program ended.
ProgramEnd StartAndWaitForEnd(const std::string& program, const std::vector<std::string>& args = {},
                              const std::vector<std::pair<std::string, std::string>>& environment = {});

// The program's exit status: -1 when it was ended by a signal, nullopt when it could not be started.
std::optional<int> StartAndWaitForExit(const std::string& program, const std::vector<std::string>& args = {},
                                       const std::vector<std::pair<std::string, std::string>>& environment = {});

// Starts program with args without waiting (e.g. a text editor). False when it cannot be started.
bool StartDetached(const std::string& program, const std::vector<std::string>& args = {});

// For a program with windows, at start-up: a write past the system's file-size limit (ulimit -f)
// then fails (EFBIG) like one on a full disk, and the program tells it and goes on, instead of
// ending with SIGXFSZ. The signal gets a handler that does nothing rather than being ignored: a
// caught signal is back to its default in every program started afterwards, so the chain's
// programs still end by it and are told as before.
void SurviveFileSizeLimit();

// Opens a file with the desktop's default application: through xdg-open, waited for, where the
// system has it (false when it ends with a status other than 0), else the desktop services. False
// when that fails.
bool OpenWithDesktop(const std::string& filePath);

} // namespace orvelt::platform
