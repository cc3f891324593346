// A temporary data-set folder with the engine's input files, for the tests that run regsplit.
#pragma once

#include "base/textfile.h"
#include "engines/regsplit/regsplit_run.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace regsplit_test {

// Gives each test a fresh folder of regsplit input files and small readers for what the run
// writes. FixturePath locates a case's files in the source tree. A DataSetFolder makes a new empty
// temporary folder, removed when it is destroyed. Load copies a case's .cvi, .p and .mr files into
// it as B.cvi, B.p and B.mr. Files names all five paths for RunRegionSplit. Lines and Contains
// then read and search the listing.
inline std::string FixturePath(const std::string& name) {
    return std::string(ORVELT_SOURCE_DIR) + "/engines/regsplit/tests/fixtures/" + name;
}

// A missing or unreadable file yields an empty string.
inline std::string ReadAll(const std::string& path) {
    std::string bytes;
    if (!orvelt::ReadFileBytes(path, bytes).ok())
        return {};
    return bytes;
}

class DataSetFolder {
public:
    DataSetFolder() {
        // The counter is shared by every instance in the process, and the process id separates
        // parallel test processes, so no two folders share a name.
        static std::atomic<int> counter{0};
        dir_ = std::filesystem::temp_directory_path() /
               ("regsplit_test_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
        // Clears anything left under the same name before the folder is used.
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    ~DataSetFolder() { std::filesystem::remove_all(dir_); }
    DataSetFolder(const DataSetFolder&) = delete;
    DataSetFolder& operator=(const DataSetFolder&) = delete;

    std::string Path(const std::string& ext) const { return (dir_ / ("B." + ext)).string(); }
    std::string Dir() const { return dir_.string(); }

    // ASSERT_TRUE only returns from Write, so the caller goes on after a failed write while the
    // test is marked failed.
    void Write(const std::string& ext, const std::string& bytes) const {
        ASSERT_TRUE(orvelt::WriteFileAtomic(Path(ext), bytes).ok());
    }
    // The three inputs from the fixtures of one case (points and regions from `pointsCase`
    // when given).
    void Load(const std::string& inputCase, const std::string& pointsCase = {}) const {
        // For example, Load("second_code_and_analysis", "notched_region_vertical_face") takes .cvi
        // from the first case and .p and .mr from the second.
        const std::string pc = pointsCase.empty() ? inputCase : pointsCase;
        Write("cvi", ReadAll(FixturePath(inputCase + ".cvi")));
        Write("p", ReadAll(FixturePath(pc + ".p")));
        Write("mr", ReadAll(FixturePath(pc + ".mr")));
    }
    // Load writes no cvo or cvx file; these paths are where the run writes its outputs.
    orvelt::regsplit::RunFiles Files() const {
        return {Path("cvi"), Path("cvo"), Path("cvx"), Path("p"), Path("mr")};
    }

private:
    std::filesystem::path dir_;
};

inline std::vector<std::string> Lines(const std::string& path) {
    std::vector<std::string> lines;
    orvelt::ReadTextLines(path, lines);
    return lines;
}

// Matches substrings, so a line that only contains the text counts as found.
inline bool Contains(const std::vector<std::string>& lines, const std::string& text) {
    for (const std::string& l : lines)
        if (l.find(text) != std::string::npos)
            return true;
    return false;
}

} // namespace regsplit_test
