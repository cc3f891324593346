// A private program folder for running a built program of the suite with scripted answers.
//
// The folder lives in the temporary directory, named after the running test: prog/ holds the
// programs and shipped files copied from the build's program folder, work/ is where the program
// runs by default, and the answer file and transcript sit beside them. It is removed at the end
// unless the test failed (kept for a look).
#pragma once

#include "tests/support/files.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <system_error>
#include <unistd.h>
#include <utility>
#include <vector>

namespace orvelt::testing_support {

// Copies the shipped example data set into `data` (made when missing); returns its base path.
inline std::string CopyExampleDataSet(const std::filesystem::path& data) {
    std::filesystem::create_directories(data);
    for (const auto& entry :
         std::filesystem::directory_iterator(std::filesystem::path(ORVELT_SOURCE_DIR) / "examples" / "galleria"))
        std::filesystem::copy_file(entry.path(), data / entry.path().filename(),
                                   std::filesystem::copy_options::overwrite_existing);
    return (data / "galleria").string();
}

class ProgramFolder {
public:
    // `programName`: the name of the program folder inside the test's folder (any bytes of a file name).
    explicit ProgramFolder(std::string programName = "prog") : programName_(std::move(programName)), root_(UniqueRoot()) {
        Make();
    }
    ~ProgramFolder() {
        if (!::testing::Test::HasFailure()) {
            std::error_code ignored;
            std::filesystem::remove_all(root_, ignored);
        }
    }
    ProgramFolder(const ProgramFolder&) = delete;
    ProgramFolder& operator=(const ProgramFolder&) = delete;

    // Empties the folder and makes prog/ and work/ again.
    void Make() {
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(Program());
        std::filesystem::create_directories(Work());
    }

    // Copies the named files of the build's program folder into prog/.
    void Install(const std::vector<std::string>& names) const {
        for (const auto& name : names)
            std::filesystem::copy_file(std::filesystem::path(ORVELT_BIN_DIR) / name, Program() / name);
    }
    // Copies every file of the build's program folder that `wanted` accepts into prog/.
    void InstallWhere(const std::function<bool(const std::filesystem::path&)>& wanted) const {
        for (const auto& entry : std::filesystem::directory_iterator(ORVELT_BIN_DIR))
            if (entry.is_regular_file() && wanted(entry.path()))
                std::filesystem::copy_file(entry.path(), Program() / entry.path().filename());
    }
    // The language chosen in language.cfg (1 Italian ... 5 English).
    // The programs named and the shipped files (text tables, masks, pen tables, help pages).
    void InstallWithShippedFiles(const std::vector<std::string>& programs) const {
        InstallWhere([&programs](const std::filesystem::path& path) {
            const std::string ext = path.extension().string();
            return std::find(programs.begin(), programs.end(), path.filename().string()) != programs.end() ||
                   ext == ".txt" || ext == ".MAV" || ext == ".CFG" || ext == ".html";
        });
    }
    // The program `name` of the program folder runs with its files limited to `limit` bytes by
    // setrlimit, through the wrapper `fsizeLimit` (tests/e2e/fsize_limit), SIGXFSZ at its default
    // action; 0: without a limit again.
    void LimitFileSize(const std::string& name, std::size_t limit, const std::string& fsizeLimit) const {
        const std::filesystem::path program = Program() / name;
        const std::filesystem::path real = Program() / (name + ".real");
        if (std::filesystem::exists(real)) std::filesystem::rename(real, program);
        if (limit == 0) return;
        std::filesystem::rename(program, real);
        WriteAll(program, "#!/bin/sh\nexec '" + fsizeLimit + "' " + std::to_string(limit) + " '" + real.string() +
                              "' \"$@\"\n");
        std::filesystem::permissions(program, std::filesystem::perms::owner_all);
    }
    void SetLanguage(int code) const { WriteAll(Program() / "language.cfg", " " + std::to_string(code) + " \r\n"); }

    // An extra environment variable for the runs.
    void SetEnvironment(const std::string& name, const std::string& value) { environment_[name] = value; }
    // How long a run may take before the test fails.
    void SetTimeout(std::chrono::milliseconds timeout) { timeout_ = timeout; }

    // Runs prog/`program` with the arguments in `folder` (work/ when empty) on the offscreen platform,
    // with the answers as its script and a fresh transcript; returns its exit status (-1 when it
    // did not end normally).
    int Run(const std::string& program, const std::string& answers, const std::vector<std::string>& arguments = {},
            const std::filesystem::path& folder = {}) const {
        WriteAll(Answers(), answers);
        std::filesystem::remove(Transcript());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("ORVELT_UI_SCRIPT", QString::fromStdString(Answers().string()));
        env.insert("ORVELT_UI_LOG", QString::fromStdString(Transcript().string()));
        env.insert("QT_QPA_PLATFORM", "offscreen");
        for (const auto& [name, value] : environment_)
            env.insert(QString::fromStdString(name), QString::fromStdString(value));
        QStringList args;
        for (const auto& argument : arguments)
            args << QString::fromStdString(argument);
        QProcess process;
        process.setProcessEnvironment(env);
        process.setWorkingDirectory(QString::fromStdString((folder.empty() ? Work() : folder).string()));
        process.start(QString::fromStdString((Program() / program).string()), args);
        const bool finished = process.waitForFinished(static_cast<int>(timeout_.count()));
        EXPECT_TRUE(finished) << program << " did not end";
        errorOutput_ = process.readAllStandardError().toStdString();
        if (!finished || process.exitStatus() != QProcess::NormalExit)
            return -1;
        return process.exitCode();
    }

    // What the last run wrote to its error stream.
    const std::string& ErrorOutput() const { return errorOutput_; }

    // The transcript whole, and split into rows of fields (kind, title, text, answer).
    std::string Log() const { return ReadAll(Transcript()); }
    std::vector<std::vector<std::string>> Rows() const {
        std::vector<std::vector<std::string>> rows;
        for (const auto& line : ReadLines(Transcript())) {
            std::vector<std::string> fields;
            std::size_t start = 0;
            for (;;) {
                const auto tab = line.find('\t', start);
                fields.push_back(line.substr(start, tab - start));
                if (tab == std::string::npos)
                    break;
                start = tab + 1;
            }
            rows.push_back(fields);
        }
        return rows;
    }

    // The message boxes of the transcript: rows msgbox, title, text, answer.
    std::vector<std::vector<std::string>> MessageBoxes() const {
        std::vector<std::vector<std::string>> boxes;
        for (auto& row : Rows())
            if (row.size() == 4 && row[0] == "msgbox")
                boxes.push_back(std::move(row));
        return boxes;
    }

    const std::filesystem::path& Root() const { return root_; }
    std::filesystem::path Program() const { return root_ / programName_; }
    std::filesystem::path Work() const { return root_ / "work"; }
    std::filesystem::path Answers() const { return root_ / "answers.txt"; }
    std::filesystem::path Transcript() const { return root_ / "log.txt"; }

private:
    static std::filesystem::path UniqueRoot() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = "orvelt";
        if (info != nullptr)
            name += std::string("-") + info->test_suite_name() + "-" + info->name();
        std::replace(name.begin(), name.end(), '/', '_'); // parameterised tests
        return std::filesystem::temp_directory_path() / (name + "-" + std::to_string(::getpid()));
    }

    std::string programName_;
    std::filesystem::path root_;
    std::map<std::string, std::string> environment_;
    std::chrono::milliseconds timeout_{300000};
    mutable std::string errorOutput_;
};

} // namespace orvelt::testing_support
