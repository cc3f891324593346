// Helpers of the editors' tests: a temporary folder and the shipped masks.
#pragma once

#include "base/textfile.h"
#include "editors/core/exchange.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

namespace orvelt::editors::testing {

class TempFolder {
public:
    explicit TempFolder(const std::string& name) {
        // The process id in the name keeps parallel test processes apart; remove_all first clears
        // a folder left by an earlier run with the same id.
        path_ = std::filesystem::temp_directory_path() / (name + "_" + std::to_string(::getpid()));
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    // Deletes the folder and everything written into it.
    ~TempFolder() { std::filesystem::remove_all(path_); }
    std::string File(const std::string& name) const { return (path_ / name).string(); }
    std::string Write(const std::string& name, const std::string& bytes) const {
        // EXPECT rather than ASSERT: a failed write marks the test failed but still returns the
        // path, so the read that follows fails too.
        EXPECT_TRUE(WriteFileAtomic(File(name), bytes).ok());
        return File(name);
    }
    std::string Read(const std::string& name) const {
        std::string bytes;
        // The read's Status is not checked; callers only compare the bytes.
        ReadFileBytes(File(name), bytes);
        return bytes;
    }

private:
    std::filesystem::path path_;
};

inline MaskTables ShippedMasks() {
    const std::string share = std::string(ORVELT_SOURCE_DIR) + "/share/";
    MaskTables tables;
    // An identity translation and a second service that does nothing, so the masks load with their
    // texts as stored.
    const MaskTextServices plain{[](std::string_view t) { return std::string(t); }, [](std::string&) {}};
    EXPECT_TRUE(LoadMasks({share + "edittab.MAV", share + "editfam.MAV", share + "editfro.MAV",
                           share + "edittit.MAV"},
                          plain, tables)
                    .ok());
    return tables;
}

} // namespace orvelt::editors::testing
