/*
 * Finds the running executable's folder and builds paths of the suite's programs inside it.
 */
#include "platform/folders.h"

#include <filesystem>
#include <system_error>

namespace orvelt::platform {

std::string ProgramFolder() {
    std::error_code error;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    // Where /proc/self/exe cannot be read, the current working directory stands in as the program
    // folder.
    if (error) {
        return std::filesystem::current_path().string();
    }
    return exe.parent_path().string();
}

std::string ProgramPath(const std::string& name) {
    return ProgramFolder() + "/" + name;
}

} // namespace orvelt::platform
