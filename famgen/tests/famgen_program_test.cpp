// The famgen program itself, in a private program folder, with scripted answers (no person is
// waited for): generation on the example data set, the way back from the confirmation, draw mode
// and the runs that must leave nothing.
#include "base/handover.h"
#include "base/textfile.h"
#include "dataset/familiesfile.h"
#include "famgen/famgen_core.h"
#include "famgen/famgen_files.h"
#include "tests/support/program_folder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

namespace orvelt::famgen {
namespace {

namespace fs = std::filesystem;
using testing_support::ReadAll;

class FamgenProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder_.Install({"famgen", "texts01.txt", "texts47.txt", "module47ita.CFG", "module47ita.html"});
        SetLanguage(1);
    }
    void SetLanguage(int code) { folder_.SetLanguage(code); }

    // Copies examples/galleria into the data folder; returns the base path.
    std::string Galleria() {
        for (const auto& entry : fs::directory_iterator(fs::path(ORVELT_SOURCE_DIR) / "examples/galleria"))
            fs::copy_file(entry.path(), folder_.Work() / entry.path().filename());
        return Base();
    }
    std::string Base() const { return (folder_.Work() / "galleria").string(); }

    // Runs famgen in the data folder with temporan (base, mode, 1, 0) and the answers; returns the
    // exit status and leaves the transcript in log_.
    int Run(int mode, const std::vector<std::string>& answers) {
        EXPECT_TRUE(WriteRunRequest(MakeRunRequest(Base(), mode), folder_.Work().string()).ok());
        std::string script;
        for (const auto& answer : answers)
            script += answer + "\n";
        const int status = folder_.Run("famgen", script);
        log_ = folder_.Log();
        return status;
    }

    // Transcript lines of one kind.
    std::vector<std::string> Logged(const std::string& kind) const {
        std::vector<std::string> found;
        std::istringstream in(log_);
        for (std::string line; std::getline(in, line);)
            if (line.rfind(kind + "\t", 0) == 0)
                found.push_back(line);
        return found;
    }

    testing_support::ProgramFolder folder_;
    std::string log_;
};

// Angle between a family mean and a generating mean (dip, dip direction), degrees.
double DegreesFrom(const Pole& mean, double dip, double dipDirection) {
    return AxisAngle(mean, PoleFromDip(dip, dipDirection)) * 180 / std::numbers::pi;
}

TEST_F(FamgenProgramTest, GalleriaGivesItsThreeFamilies) {
    const std::string base = Galleria();
    fs::remove(base + ".FAM");
    ASSERT_EQ(Run(0, {"3", "3", "ok", "ok", "30", "conferma"}), 0) << log_;
    EXPECT_EQ(Logged("form:seldistanza").size(), 1u);
    EXPECT_EQ(Logged("inputbox").size(), 2u);
    EXPECT_EQ(Logged("form:okoesc").size(), 1u);

    dataset::FamiliesFile file;
    ASSERT_TRUE(dataset::ReadFamiliesFile(base + ".FAM", file).ok());
    ASSERT_EQ(file.rows.size(), 75u);
    ASSERT_EQ(file.familyCount, 3);
    EXPECT_NEAR(file.maxAngle, 30 * std::numbers::pi / 180, 1e-6);
    const double generated[3][2] = {{55, 160}, {70, 250}, {65, 80}};
    int found = 0;
    for (const auto& g : generated) {
        for (int f = 0; f < 3; ++f) {
            const Pole mean{file.rows[static_cast<std::size_t>(f)].familyPlunge,
                            file.rows[static_cast<std::size_t>(f)].familyAngle};
            if (DegreesFrom(mean, g[0], g[1]) < 5)
                ++found;
        }
    }
    EXPECT_EQ(found, 3) << "each generating mean within 5 degrees of one family mean";
    std::size_t members = 0;
    for (const auto& list : file.members)
        members += list.size();
    EXPECT_GE(members, 70u);
    for (const auto& row : file.rows) {
        EXPECT_GE(row.familyPlunge, 0);
        EXPECT_LE(row.familyAngle, 2 * std::numbers::pi);
    }
    // The report: three rows near the generating dip directions and dips.
    std::vector<std::string> report;
    ASSERT_TRUE(ReadTextLines(base + ".TBF", report).ok());
    ASSERT_EQ(report.size(), 4u + 5 + 14);
    EXPECT_EQ(report[5], "Galleria di esempio - parete sud");
    EXPECT_EQ(report.back(), "#ENDDOCUMENT");
    for (int f = 0; f < 3; ++f) {
        const auto attitude = MeanPlaneAttitude({file.rows[static_cast<std::size_t>(f)].familyPlunge,
                                                 file.rows[static_cast<std::size_t>(f)].familyAngle});
        EXPECT_EQ(report[static_cast<std::size_t>(18 + f)], " " + std::to_string(f + 1) + "\t" +
                                                                std::to_string(attitude.dipDirection) + "\t" +
                                                                std::to_string(attitude.dip));
    }
    // Level files 1 to 75 in the program folder.
    Level level;
    ASSERT_TRUE(ReadLevelFile(folder_.Program().string(), 75, 75, level).ok());
    EXPECT_EQ(level.size(), 75u);
    ASSERT_TRUE(ReadLevelFile(folder_.Program().string(), 1, 75, level).ok());
    EXPECT_EQ(level[0].size(), 75u);
}

// A maximum angle of 0.1 degrees takes no pole of the example into the families: famgen says which
// families it leaves without poles and asks the angle again; nothing is written while a family has
// no pole, and the answer that keeps every family writes each with its own members.
TEST_F(FamgenProgramTest, ARefinementThatEmptiesFamiliesIsToldAndTheAngleAskedAgain) {
    const std::string base = Galleria();
    const std::string before = ReadAll(base + ".FAM");

    // The run ends when the angle is asked again (no answer left): the families file is untouched.
    EXPECT_EQ(Run(0, {"3", "3", "ok", "ok", "0.1", "OK"}), 3) << log_;
    auto boxes = Logged("msgbox");
    ASSERT_EQ(boxes.size(), 1u) << log_;
    EXPECT_NE(boxes[0].find("\tCLUSTERING NON GERARCHICO\tLa distanza angolare massima lascia senza poli le "
                            "famiglie seguenti: 1, 2, 3\\nUna famiglia senza poli"),
              std::string::npos)
        << boxes[0];
    EXPECT_EQ(Logged("inputbox").size(), 3u); // level, angle, the angle asked again
    EXPECT_TRUE(Logged("form:okoesc").empty());
    EXPECT_EQ(ReadAll(base + ".FAM"), before);

    // Told twice, then 30 degrees keeps every family: confirmed and written.
    ASSERT_EQ(Run(0, {"3", "3", "ok", "ok", "0.1", "OK", "0.1", "OK", "30", "conferma"}), 0) << log_;
    EXPECT_EQ(Logged("msgbox").size(), 2u);
    EXPECT_EQ(Logged("inputbox").size(), 4u);
    EXPECT_EQ(Logged("form:okoesc").size(), 1u);
    dataset::FamiliesFile file;
    ASSERT_TRUE(dataset::ReadFamiliesFile(base + ".FAM", file).ok());
    ASSERT_EQ(file.familyCount, 3);
    EXPECT_NEAR(file.maxAngle, 30 * std::numbers::pi / 180, 1e-6);
    for (int f = 0; f < 3; ++f) {
        SCOPED_TRACE(f + 1);
        EXPECT_FALSE(file.members[static_cast<std::size_t>(f)].empty());
        EXPECT_GT(file.rows[static_cast<std::size_t>(f)].friction, 0);
    }
}

TEST_F(FamgenProgramTest, RefusedRepliesAskAgainAndRitornaDiscardsTheChoice) {
    const std::string base = Galleria();
    ASSERT_EQ(
        Run(0, {"2",
                // level input: nothing, a word, 0, 2.5, 2,5 and 999 are refused, each told in a
                // box answered OK; 5 is accepted
                "", "OK", "abc", "OK", "0", "OK", "2.5", "OK", "2,5", "OK", "999", "OK", "5", "reduce",
                "reduce", "bogus",
                "ok",                                   // browser: level 3 (bogus is not an answer)
                "reduce", "ok",                         // two families
                "-1", "91", "",                         // maximum angle 0
                "ritorna", "3", "ok", "increase", "ok", // level 3, all three clusters (increase is clamped)
                "<cancel>",                             // maximum angle 0
                "conferma"}),
        0)
        << log_;
    EXPECT_EQ(Logged("inputbox").size(), 7u + 3 + 1 + 1);
    // Each refused level is told: what was typed (nothing for the empty box), and that the
    // level is a whole number from 1 to the 75 poles; never a decimal example.
    const auto boxes = Logged("msgbox");
    ASSERT_EQ(boxes.size(), 6u) << log_;
    const char* typed[] = {nullptr, "abc", "0", "2.5", "2,5", "999"};
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        EXPECT_EQ(boxes[i].rfind("msgbox\tLIVELLO DI AGGREGAZIONE\t", 0), 0u) << boxes[i];
        EXPECT_NE(boxes[i].find("un numero intero da 1 al numero dei poli: 75."), std::string::npos) << boxes[i];
        EXPECT_EQ(boxes[i].find("1.5"), std::string::npos) << boxes[i];
        if (typed[i])
            EXPECT_NE(boxes[i].find(std::string("Valore non accettato: \"") + typed[i] + "\""), std::string::npos)
                << boxes[i];
        else
            EXPECT_EQ(boxes[i].find("Valore non accettato"), std::string::npos) << boxes[i];
    }
    dataset::FamiliesFile file;
    ASSERT_TRUE(dataset::ReadFamiliesFile(base + ".FAM", file).ok());
    EXPECT_EQ(file.familyCount, 3);
    EXPECT_EQ(file.maxAngle, 0);
    // Without refinement the families are the clusters of level 3: every pole in exactly one.
    std::vector<int> seen(76, 0);
    for (const auto& list : file.members)
        for (int pole : list)
            ++seen[static_cast<std::size_t>(pole)];
    for (int p = 1; p <= 75; ++p)
        EXPECT_EQ(seen[static_cast<std::size_t>(p)], 1) << p;
}

// Each way out of the clustering screen before its confirmation: famgen ends without writing, the
// families file, the report and the titles stay byte for byte, and no box is shown.
TEST_F(FamgenProgramTest, LeavingBeforeTheConfirmationWritesNothing) {
    const struct {
        const char* where;
        std::vector<std::string> answers;
    } cases[] = {
        {"linkage dialog", {"<cancel>"}},
        {"level box", {"3", "<cancel>"}},
        {"level browser", {"3", "3", "reduce", "<cancel>"}},
        {"cluster choice", {"3", "3", "ok", "<cancel>"}},
        {"confirmation", {"3", "3", "ok", "ok", "30", "<cancel>"}},
        {"level box after Ritorna", {"3", "3", "ok", "ok", "30", "ritorna", "<cancel>"}},
    };
    const std::string base = Galleria();
    ASSERT_TRUE(WriteFileAtomic(base + ".TBF", "report of the families file\r\n").ok());
    std::map<std::string, std::string> before;
    for (const char* ext : {".FAM", ".TBF", ".tit", ".ril"})
        before[ext] = ReadAll(base + ext);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        EXPECT_EQ(Run(0, c.answers), 0) << log_;
        EXPECT_TRUE(Logged("msgbox").empty()) << log_;
        for (const auto& [ext, bytes] : before)
            EXPECT_EQ(ReadAll(base + ext), bytes) << ext;
    }
}

// F1 in each of famgen's questions asks for the help of the families command, then the question
// takes its answer; the run goes on as without it.
TEST_F(FamgenProgramTest, F1InEveryQuestionOpensTheFamiliesHelp) {
    const std::string base = Galleria();
    fs::remove(base + ".FAM");
    ASSERT_EQ(Run(0, {"F1", "3", "F1", "3", "F1", "ok", "F1", "ok", "F1", "30", "F1", "conferma"}), 0) << log_;
    const auto help = Logged("help");
    ASSERT_EQ(help.size(), 6u) << log_;
    for (const std::string& line : help)
        EXPECT_EQ(line, "help\tmodule47ita.html\ttopic1015\t");
    // The answers after each F1 were taken: the families of level 3 are written.
    dataset::FamiliesFile file;
    ASSERT_TRUE(dataset::ReadFamiliesFile(base + ".FAM", file).ok());
    EXPECT_EQ(file.familyCount, 3);
}

// In English: the report's texts, and the message of a decimal comma.
TEST_F(FamgenProgramTest, EnglishReportCarriesTheTranslatedTexts) {
    const std::string base = Galleria();
    SetLanguage(5);
    // A maximum angle with a decimal comma is refused with a message that asks for a point.
    ASSERT_EQ(Run(0, {"1", "3", "ok", "ok", "12,5", "OK", "0", "conferma"}), 0) << log_;
    const auto messages = Logged("msgbox");
    ASSERT_EQ(messages.size(), 1u) << log_;
    EXPECT_NE(messages[0].find("In numeric fields the decimal separator is the point: type for example 1.5, not 1,5."),
              std::string::npos)
        << messages[0];
    EXPECT_EQ(Logged("inputbox").size(), 3u);
    std::vector<std::string> report;
    ASSERT_TRUE(ReadTextLines(base + ".TBF", report).ok());
    ASSERT_GT(report.size(), 17u);
    EXPECT_EQ(report[10], "RESULTS OF THE CLUSTER ANALYSIS");
    EXPECT_EQ(report[13], "CHARACTERISTIC ORIENTATION OF THE CLUSTERS");
    EXPECT_EQ(report[17], "Cluster\tDip direction [\xB0]\tDip [\xB0]");
}

TEST_F(FamgenProgramTest, DrawModeShowsThePlotUntilClosed) {
    Galleria();
    const fs::path dxf = folder_.Work() / "famiglie.DXF";
    EXPECT_EQ(Run(1, {"dxf " + dxf.string(), "close"}), 0) << log_;
    EXPECT_EQ(Logged("wait:GRAFICA").size(), 2u) << log_;
    EXPECT_EQ(Logged("msgbox").size(), 0u) << log_;
    // The drawing holds the page: the main title among its texts, lines for circles and poles.
    std::string drawing;
    ASSERT_TRUE(ReadFileBytes(dxf.string(), drawing).ok());
    EXPECT_NE(drawing.find("RILIEVO STRUTTURALE"), std::string::npos);
    EXPECT_NE(drawing.find("LINE"), std::string::npos);
}

TEST_F(FamgenProgramTest, DrawModeWithoutFamiliesEndsAtOnce) {
    const std::string base = Galleria();
    fs::remove(base + ".FAM");
    EXPECT_EQ(Run(1, {}), 0);
    EXPECT_EQ(log_, "");
}

// A survey of its header alone: one box says so, and the families and their report stay.
TEST_F(FamgenProgramTest, EmptySurveyIsToldAndWritesOrRemovesNothing) {
    const std::string base = Galleria();
    std::string header;
    for (int i = 0; i < 9; ++i)
        AppendLine(header, "");
    ASSERT_TRUE(WriteFileAtomic(base + ".ril", header).ok());
    ASSERT_TRUE(WriteFileAtomic(base + ".TBF", "old\r\n").ok());
    std::string before;
    ASSERT_TRUE(ReadFileBytes(base + ".FAM", before).ok());
    EXPECT_EQ(Run(0, {"OK"}), 0);
    const std::vector<std::string> boxes = Logged("msgbox");
    ASSERT_EQ(boxes.size(), 1u) << log_;
    EXPECT_NE(boxes[0].find("Il rilievo non contiene alcuna discontinuit\xC3\xA0"), std::string::npos) << boxes[0];
    std::string report;
    ASSERT_TRUE(ReadFileBytes(base + ".TBF", report).ok());
    EXPECT_EQ(report, "old\r\n");
    std::string after;
    ASSERT_TRUE(ReadFileBytes(base + ".FAM", after).ok());
    EXPECT_EQ(after, before);
}

TEST_F(FamgenProgramTest, ThreeHundredAndOneRecordsStopWithAMessage) {
    const std::string base = Galleria();
    std::string survey;
    for (int i = 0; i < 9; ++i)
        AppendLine(survey, "");
    for (int i = 0; i < 301; ++i)
        AppendLine(survey, "30 90 0 0 0 30 0");
    ASSERT_TRUE(WriteFileAtomic(base + ".ril", survey).ok());
    fs::remove(base + ".FAM");
    EXPECT_NE(Run(0, {"OK"}), 0);
    ASSERT_EQ(Logged("msgbox").size(), 1u);
    EXPECT_NE(log_.find("300"), std::string::npos);
    EXPECT_FALSE(fs::exists(base + ".FAM"));
    EXPECT_FALSE(fs::exists(base + ".TBF"));
}

// A survey with CR-only line ends gives the families and report its CR LF text gives.
TEST_F(FamgenProgramTest, CrOnlySurveyGivesTheFamiliesOfItsCrLfText) {
    const std::string base = Galleria();
    const std::vector<std::string> answers = {"3", "3", "ok", "ok", "30", "conferma"};
    fs::remove(base + ".FAM");
    ASSERT_EQ(Run(0, answers), 0) << log_;
    std::string families, report, survey;
    ASSERT_TRUE(ReadFileBytes(base + ".FAM", families).ok());
    ASSERT_TRUE(ReadFileBytes(base + ".TBF", report).ok());
    ASSERT_TRUE(ReadFileBytes(base + ".ril", survey).ok());
    std::string crOnly;
    for (std::size_t i = 0; i < survey.size(); ++i)
        if (!(survey[i] == '\n' && i > 0 && survey[i - 1] == '\r'))
            crOnly += survey[i];
    ASSERT_EQ(crOnly.find('\n'), std::string::npos);
    ASSERT_TRUE(WriteFileAtomic(base + ".ril", crOnly).ok());
    fs::remove(base + ".FAM");
    fs::remove(base + ".TBF");
    ASSERT_EQ(Run(0, answers), 0) << log_;
    std::string familiesAgain, reportAgain;
    ASSERT_TRUE(ReadFileBytes(base + ".FAM", familiesAgain).ok());
    ASSERT_TRUE(ReadFileBytes(base + ".TBF", reportAgain).ok());
    EXPECT_EQ(familiesAgain, families);
    EXPECT_EQ(reportAgain, report);
}

// A survey value that no dip can be stops famgen with a message naming the file and the line;
// nothing is written.
TEST_F(FamgenProgramTest, ImpossibleSurveyValueStopsWithAMessageNamingItsLine) {
    const std::string base = Galleria();
    std::string survey;
    for (int i = 0; i < 9; ++i)
        AppendLine(survey, "");
    AppendLine(survey, "30 90 0 0 0 30 0");
    AppendLine(survey, "1E308 90 0 0 0 30 0");
    ASSERT_TRUE(WriteFileAtomic(base + ".ril", survey).ok());
    fs::remove(base + ".FAM");
    EXPECT_NE(Run(0, {"OK"}), 0);
    const auto boxes = Logged("msgbox");
    ASSERT_EQ(boxes.size(), 1u) << log_;
    EXPECT_NE(boxes[0].find("galleria.ril"), std::string::npos) << boxes[0];
    EXPECT_NE(boxes[0].find("riga 11"), std::string::npos) << boxes[0];
    EXPECT_NE(boxes[0].find("1e+308"), std::string::npos) << boxes[0];
    EXPECT_NE(boxes[0].find("valore fuori dei limiti ammessi"), std::string::npos) << boxes[0];
    EXPECT_FALSE(fs::exists(base + ".FAM"));
    EXPECT_FALSE(fs::exists(base + ".TBF"));
}

// A survey value that does not read whole as a number stops famgen with the reader's message:
// the file, the line, the token and why, in the chosen language; the families file stays.
TEST_F(FamgenProgramTest, SurveyValueThatIsNoNumberStopsWithTheFileLineAndToken) {
    struct Case {
        int language;
        const char* record;
        const char* told;
    };
    const Case cases[] = {
        {1, "45,5\t120,25\t1,5\t2\t3\t30,5\t1,5", "(riga 11: \"45,5\" ha la virgola come separatore decimale"},
        {1, "50 abc 1 2 3 30 1", "(riga 11: \"abc\" non \xC3\xA8 un numero)"},
        {1, "60 1e400 1 2 3 30 1", "(riga 11: \"1e400\" \xC3\xA8 un numero troppo grande)"},
        {5, "45,5 120 1 2 3 30 1", "(line 11: \"45,5\" has a comma as decimal separator: write a point"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.record);
        SetLanguage(c.language);
        const std::string base = Base();
        if (!fs::exists(base + ".FAM"))
            Galleria();
        std::string before;
        ASSERT_TRUE(ReadFileBytes(base + ".FAM", before).ok());
        std::string survey;
        for (int i = 0; i < 9; ++i)
            AppendLine(survey, "");
        AppendLine(survey, "30 90 0 0 0 30 0");
        AppendLine(survey, c.record);
        ASSERT_TRUE(WriteFileAtomic(base + ".ril", survey).ok());
        EXPECT_NE(Run(0, {"OK"}), 0);
        const auto boxes = Logged("msgbox");
        ASSERT_EQ(boxes.size(), 1u) << log_;
        EXPECT_NE(boxes[0].find("galleria.ril"), std::string::npos) << boxes[0];
        EXPECT_NE(boxes[0].find(c.told), std::string::npos) << boxes[0];
        std::string after;
        ASSERT_TRUE(ReadFileBytes(base + ".FAM", after).ok());
        EXPECT_EQ(after, before);
    }
}

} // namespace
} // namespace orvelt::famgen
