// Helpers of the report renderer tests: fixtures and a private temporary folder.
#pragma once

#include "base/textfile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace reports_test {

namespace fs = std::filesystem;

inline std::string FixturePath(const std::string& name) {
    return std::string(ORVELT_SOURCE_DIR) + "/reports/tests/fixtures/" + name;
}

inline std::vector<std::string> FixtureLines(const std::string& name) {
    std::vector<std::string> lines;
    EXPECT_TRUE(orvelt::ReadTextLines(FixturePath(name), lines).ok()) << name;
    return lines;
}

inline std::string FileBytes(const std::string& path) {
    std::string bytes;
    EXPECT_TRUE(orvelt::ReadFileBytes(path, bytes).ok()) << path;
    return bytes;
}

// A fresh folder, removed at the end of the test.
struct TempFolder {
    fs::path path;
    explicit TempFolder(const std::string& tag) {
        path = fs::temp_directory_path() / ("orvelt_reports_" + tag + "_" + std::to_string(::getpid()) + "_" +
                                            std::to_string(reinterpret_cast<std::uintptr_t>(this)));
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~TempFolder() {
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
    std::string File(const std::string& name) const { return (path / name).string(); }
    void Write(const std::string& name, const std::string& bytes) const {
        ASSERT_TRUE(orvelt::WriteFileAtomic(File(name), bytes).ok());
    }
    void CopyFixture(const std::string& fixture, const std::string& name) const {
        fs::copy_file(FixturePath(fixture), path / name, fs::copy_options::overwrite_existing);
    }
};

} // namespace reports_test
