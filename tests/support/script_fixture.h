// A temporary folder with an answer file and a transcript, set in the environment for the test.
#pragma once

#include "tests/support/files.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace orvelt::testing_support {

// Each test gets its own folder, named after its suite, its test and the process id. The answer
// file and transcript paths are exported as ORVELT_UI_SCRIPT and ORVELT_UI_LOG for code running in
// this process. TearDown unsets both variables and deletes the folder.
class ScriptedTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        folder_ =
            std::filesystem::temp_directory_path() / ("orvelt-" + std::string(info->test_suite_name()) + "-" +
                                                      info->name() + "-" + std::to_string(::getpid()));
        // A folder left from an earlier test with the same name and process id is wiped, so every
        // test starts empty.
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
        script_ = folder_ / "answers.txt";
        log_ = folder_ / "transcript.txt";
        setenv("ORVELT_UI_SCRIPT", script_.c_str(), 1);
        setenv("ORVELT_UI_LOG", log_.c_str(), 1);
    }
    void TearDown() override {
        unsetenv("ORVELT_UI_SCRIPT");
        unsetenv("ORVELT_UI_LOG");
        std::filesystem::remove_all(folder_);
    }
    void Script(const std::string& lines) { WriteAll(script_, lines); }
    // ReadLines splits on newlines. A transcript that was never written gives an empty vector.
    std::vector<std::string> Transcript() const { return ReadLines(log_); }
    // The answer file's bytes as they are at this moment.
    std::string Remaining() const { return ReadAll(script_); }

    std::filesystem::path folder_;
    std::filesystem::path script_;
    std::filesystem::path log_;
};

} // namespace orvelt::testing_support
