// The program folder: the folder of the running executable. All programs of the suite, the
// stand-ins and the shipped files (text tables, pen tables, masks, help pages) live there.
#pragma once

#include <string>

namespace orvelt::platform {

// Folder of the running executable (resolved from /proc/self/exe), without a trailing '/'.
std::string ProgramFolder();

// Path of the program `name` (no extension) in the program folder.
std::string ProgramPath(const std::string& name);

} // namespace orvelt::platform
