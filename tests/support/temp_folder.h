// A new, empty folder of its own in the system's temporary folder, for tests that run at the same
// time as other builds' tests: the name is made unique by mkdtemp.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>

namespace orvelt::testing_support {

// Makes the folder ("<temp>/<prefix>-XXXXXX") and returns its path; the caller removes it.
inline std::filesystem::path MakeUniqueTempFolder(const std::string& prefix) {
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("cannot make a temporary folder like " + pattern);
    return pattern;
}

// The folder for the lifetime of the object, removed with everything in it at the end.
class UniqueTempFolder {
public:
    explicit UniqueTempFolder(const std::string& prefix) : path_(MakeUniqueTempFolder(prefix)) {}
    ~UniqueTempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    UniqueTempFolder(const UniqueTempFolder&) = delete;
    UniqueTempFolder& operator=(const UniqueTempFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

} // namespace orvelt::testing_support
