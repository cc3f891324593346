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

// The same, and the program's exit status: -1 when it did not end normally (a crash), nullopt when
// it could not be started.
std::optional<int> StartAndWaitForExit(const std::string& program, const std::vector<std::string>& args = {},
                                       const std::vector<std::pair<std::string, std::string>>& environment = {});

// Starts program with args without waiting (e.g. a text editor). False when it cannot be started.
bool StartDetached(const std::string& program, const std::vector<std::string>& args = {});

// Opens a file with the desktop's default application: through xdg-open, waited for, where the
// system has it (false when it ends with a status other than 0), else the desktop services. False
// when that fails.
bool OpenWithDesktop(const std::string& filePath);

} // namespace orvelt::platform
