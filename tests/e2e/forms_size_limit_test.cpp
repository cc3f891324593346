// orvelt32 under the system's file-size limit (ulimit -f), the signal left at its default: a form
// whose file cannot be written past the limit tells it once and stays open with what was typed,
// the file as it was and no temporary file beside it; the program goes on.
#include "tests/support/program_folder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace orvelt::e2e {
namespace {

namespace fs = std::filesystem;
using testing_support::FilesOf;
using testing_support::ReadAll;
using testing_support::WriteAll;


class FormsAtFileSizeLimit : public ::testing::Test {
protected:
    void SetUp() override {
        folder_.InstallWithShippedFiles({"orvelt32", "famgen"});
        folder_.SetLanguage(1);
        folder_.SetTimeout(std::chrono::milliseconds(120000));
    }
    // The program `name` of prog/ runs with its files limited to `limit` bytes by setrlimit,
    // SIGXFSZ at its default action; 0: without a limit again.
    void Limit(const std::string& name, std::size_t limit) { folder_.LimitFileSize(name, limit, FSIZE_LIMIT); }
    // Runs orvelt32 on the data set `name` of work/; with `limit`, under that file-size limit.
    int Run(const std::string& name, const std::string& answers, std::size_t limit = 0) {
        Limit("orvelt32", limit);
        const int status = folder_.Run("orvelt32", answers, {(folder_.Work() / name).string()});
        Limit("orvelt32", 0);
        return status;
    }
    // Opens the data set `name` of work/ with Apri (a new one when missing), then the answers.
    int Make(const std::string& name, const std::string& answers) {
        return folder_.Run("orvelt32", "OK\nAperturaFile\n" + (folder_.Work() / name).string() + "\n" + answers, {});
    }
    // The transcript's rows of one kind.
    std::vector<std::vector<std::string>> Rows(const std::string& kind) const {
        std::vector<std::vector<std::string>> rows;
        for (auto& row : folder_.Rows())
            if (row[0] == kind) rows.push_back(row);
        return rows;
    }

    testing_support::ProgramFolder folder_;
};

// The survey grid with 100 rows typed and the titles form with a longer first line, each over a
// file that the limit lets through as it is: Conferma tells the limit once and the form stays;
// Annulla then leaves the file byte for byte, with no temporary file beside it. What was typed is
// still in the form: the grid cut down there to 60 rows writes the file that typing those rows
// alone makes; the titles, confirmed again as they stand, are refused again (the file's own
// titles would pass).
TEST_F(FormsAtFileSizeLimit, SurveyGridAndTitlesFormKeepWhatWasTyped) {
    const auto row = [](int i) {
        return std::to_string(10 + i % 80) + ";" + std::to_string(i * 7 % 360) + ";" + std::to_string(i) + ";" +
               std::to_string(2 * i) + ";3;30;15";
    };
    std::string hundred = "0", sixty = "0";
    for (int i = 1; i <= 100; ++i) hundred += "|" + row(i);
    for (int i = 1; i <= 60; ++i) sixty += "|" + row(i);
    std::string cutDown; // rows 61 to 100 deleted in the form, then Conferma
    for (int i = 61; i <= 100; ++i) cutDown += "3@61\n";
    cutDown += "0\n";
    const std::string note(1000, 'n');

    const struct {
        const char* command;
        const char* form;
        const char* extension;
        std::string first;        // the file as saved before, under no limit
        std::string typed;        // typed under the limit: more than it lets through
        std::size_t limit;
        std::string whole;        // the form's values after `typed`, typed in a new data set
        std::string then;         // answers after the first refusal
        std::size_t boxes;        // the refusals they meet
        std::string kept;         // what `then` writes, typed in a new data set (none: nothing written)
    } cases[] = {
        {"EdizioneRilievo", "form:base2_32", ".ril", "0|" + row(1) + "|" + row(2) + "|" + row(3), hundred, 8192,
         hundred, cutDown, 1, sixty},
        {"EditTit", "form:base1", ".tit", "0|G|" + note + "|" + note + "|" + note, "0|" + std::string(100, 'G'), 3072,
         "0|" + std::string(100, 'G') + "|" + note + "|" + note + "|" + note, "0\nOK\n1\n", 2, {}},
    };
    const fs::path work = folder_.Work();
    for (const auto& c : cases) {
        const std::string file = std::string("prova") + c.extension;
        ASSERT_EQ(Make("prova", std::string(c.command) + "\n" + c.first + "\nfine\n"), 0) << folder_.Log();
        ASSERT_LT(ReadAll(work / file).size(), c.limit) << c.command;
        // What is typed makes a file the limit does not let through.
        ASSERT_EQ(Make("whole", std::string(c.command) + "\n" + c.whole + "\nfine\n"), 0);
        ASSERT_GT(ReadAll(work / (std::string("whole") + c.extension)).size(), c.limit) << c.command;
        const auto before = FilesOf(work);

        // Conferma past the limit, then Annulla: one box naming the file and the limit, the form
        // asked again, every file as it was.
        ASSERT_EQ(Run("prova", std::string(c.command) + "\n" + c.typed + "\nOK\n1\nfine\n", c.limit), 0)
            << c.command << "\n" << folder_.Log() << folder_.ErrorOutput();
        auto boxes = Rows("msgbox");
        ASSERT_EQ(boxes.size(), 1u) << c.command << "\n" << folder_.Log();
        EXPECT_NE(boxes[0][2].find((work / file).string()), std::string::npos) << boxes[0][2];
        EXPECT_NE(boxes[0][2].find("il file supera la dimensione massima ammessa"), std::string::npos) << boxes[0][2];
        EXPECT_EQ(Rows(c.form).size(), 2u) << c.command;
        EXPECT_EQ(FilesOf(work), before) << c.command;

        // What was typed is still in the form.
        ASSERT_EQ(Run("prova", std::string(c.command) + "\n" + c.typed + "\nOK\n" + c.then + "fine\n", c.limit), 0)
            << c.command << "\n" << folder_.Log() << folder_.ErrorOutput();
        EXPECT_EQ(Rows("msgbox").size(), c.boxes) << c.command << "\n" << folder_.Log();
        if (!c.kept.empty()) {
            ASSERT_EQ(Make("kept", std::string(c.command) + "\n" + c.kept + "\nfine\n"), 0);
            const std::string kept = ReadAll(work / (std::string("kept") + c.extension));
            EXPECT_EQ(ReadAll(work / file), kept) << c.command;
        } else {
            EXPECT_EQ(FilesOf(work), before) << c.command;
        }
    }
}

// famgen under the limit, started by the families command: its families file cannot be written
// past it, and famgen tells that once, naming the file and the limit, instead of ending by the
// signal; the families file and the cluster report of them stay as they were, and no temporary
// file is left.
TEST_F(FormsAtFileSizeLimit, FamgenTellsTheLimitOnceAndLeavesTheFamiliesFile) {
    const std::string base = testing_support::CopyExampleDataSet(folder_.Work());
    // Families and their report of an earlier run.
    ASSERT_EQ(folder_.Run("orvelt32", "CalcoliGenerazioneFamiglie\n3\n4\nok\nok\n30\nconferma\nfine\n", {base}), 0)
        << folder_.Log();
    ASSERT_TRUE(fs::exists(base + ".TBF"));
    ASSERT_GT(fs::file_size(base + ".FAM"), 2048u); // the families famgen writes again
    const auto before = FilesOf(folder_.Work());
    Limit("famgen", 2048);
    ASSERT_EQ(folder_.Run("orvelt32", "CalcoliGenerazioneFamiglie\n3\n3\nok\nok\n30\nconferma\nOK\nfine\n", {base}), 0)
        << folder_.Log() << folder_.ErrorOutput();
    Limit("famgen", 0);
    std::size_t told = 0;
    for (const auto& box : Rows("msgbox"))
        if (box[2].find(base + ".FAM") != std::string::npos &&
            box[2].find("il file supera la dimensione massima ammessa") != std::string::npos)
            ++told;
    EXPECT_EQ(told, 1u) << folder_.Log();
    const auto after = FilesOf(folder_.Work());
    for (const char* name : {"galleria.FAM", "galleria.TBF"}) {
        ASSERT_EQ(after.count(name), 1u) << name;
        EXPECT_EQ(after.at(name), before.at(name)) << name;
    }
    for (const auto& [name, bytes] : after) EXPECT_EQ(name.find(".tmp"), std::string::npos) << name;
}

// A survey with its header and no record: famgen tells it in one box and the families command
// leaves every file as it was (the families, their report, the code and the maps that rest on them).
TEST_F(FormsAtFileSizeLimit, FamgenOnASurveyWithoutRecordsTellsItAndRemovesNothing) {
    const std::string base = testing_support::CopyExampleDataSet(folder_.Work());
    ASSERT_EQ(folder_.Run("orvelt32", "CalcoliGenerazioneFamiglie\n3\n3\nok\nok\n30\nconferma\nfine\n", {base}), 0)
        << folder_.Log();
    ASSERT_TRUE(fs::exists(base + ".TBF"));
    // The survey cut after its nine header lines.
    const std::string survey = ReadAll(base + ".ril");
    std::size_t end = 0;
    for (int line = 0; line < 9; ++line) end = survey.find('\n', end) + 1;
    ASSERT_GT(end, 0u);
    WriteAll(base + ".ril", survey.substr(0, end));
    const auto before = FilesOf(folder_.Work());
    ASSERT_EQ(folder_.Run("orvelt32", "CalcoliGenerazioneFamiglie\nOK\nfine\n", {base}), 0) << folder_.Log();
    const auto boxes = Rows("msgbox");
    ASSERT_EQ(boxes.size(), 1u) << folder_.Log();
    EXPECT_EQ(boxes[0][2].rfind("Il rilievo non contiene alcuna discontinuit\xC3\xA0: le famiglie non sono state "
                                "generate.",
                                0),
              0u)
        << boxes[0][2];
    EXPECT_NE(boxes[0][2].find(base + ".ril"), std::string::npos) << boxes[0][2];
    EXPECT_EQ(FilesOf(folder_.Work()), before);
}

} // namespace
} // namespace orvelt::e2e
