// Scripted runs of the kinematic-analysis command: prerequisites, the code dialog's sequences,
// the block-pyramid file, the invalidation of the maximum regions and the identical-families stop.
#include "kinematics/kinematic_analysis.h"

#include "base/handover.h"
#include "base/textfile.h"
#include "kinematics/families_face.h"
#include "kinematics/tests/qt_app.h"
#include "plot/recordingsink.h"
#include "platform/dialogs.h"

#include <gtest/gtest.h>

#include <QApplication>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace k = orvelt::kinematics;
namespace fs = std::filesystem;

namespace {

std::string Fixture(const std::string& name) {
    return std::string(ORVELT_SOURCE_DIR) + "/kinematics/tests/data/" + name;
}

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

struct LogLine {
    std::string kind, title, text, answer;
};

// One data set in a fresh folder, the answer queue and the transcript.
class CommandRun : public ::testing::Test {
protected:
    void SetUp() override {
        k::testing::App();
        folder_ =
            fs::temp_directory_path() / ("kinematics_" + std::to_string(::getpid()) + "_" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        base_ = (folder_ / "galleria").string();
        setenv("ORVELT_UI_SCRIPT", (folder_ / "answers.txt").c_str(), 1);
        setenv("ORVELT_UI_LOG", (folder_ / "log.txt").c_str(), 1);
        plotter_.SetPenTablePath(Fixture("pens.CFG"));
    }
    void TearDown() override {
        unsetenv("ORVELT_UI_SCRIPT");
        unsetenv("ORVELT_UI_LOG");
        fs::remove_all(folder_);
    }

    void CopyDataSet(const std::string& fixture, std::initializer_list<const char*> extensions) {
        for (const char* ext : extensions)
            fs::copy_file(Fixture(fixture + ext), base_ + ext);
    }
    void Answers(const std::string& lines) {
        std::ofstream(folder_ / "answers.txt", std::ios::binary) << lines;
    }
    std::vector<LogLine> Log() const {
        std::vector<LogLine> lines;
        std::istringstream in(ReadAll(folder_ / "log.txt"));
        for (std::string line; std::getline(in, line);) {
            LogLine l;
            std::istringstream fields(line);
            std::getline(fields, l.kind, '\t');
            std::getline(fields, l.title, '\t');
            std::getline(fields, l.text, '\t');
            std::getline(fields, l.answer, '\t');
            lines.push_back(l);
        }
        return lines;
    }

    k::KinematicContext Context() {
        k::KinematicContext context{currentDataSet_, plotter_};
        context.storeTitles = [this](const std::array<std::string, 4>& t) { titles_ = t; };
        context.raisePlotWindow = [this] {
            events_.push_back("raise " + std::to_string(plotter_.SegmentCount() > 0));
        };
        context.closePlotWindow = [this] { events_.push_back("close"); };
        context.handOverFolder = folder_.string();
        return context;
    }
    void Run() {
        k::KinematicContext context = Context();
        k::CalcoloAnalisiBlocchi(context);
    }

    fs::path folder_;
    std::string base_;
    std::string currentDataSet_;
    orvelt::plot::RecordingSink sink_;
    orvelt::plot::Plotter plotter_{sink_};
    std::array<std::string, 4> titles_;
    std::vector<std::string> events_;
};

} // namespace

TEST_F(CommandRun, RejectedCodesAskAgainWithTheDiagramOnScreen) {
    CopyDataSet("scripted", {".FAM", ".PAR", ".tit"});
    std::ofstream(base_ + ".mr") << "old regions\r\n";
    std::ofstream(base_ + ".RJP") << "0001\r\n 0 \r\n";
    currentDataSet_ = base_;
    Answers("1100\nOK\n01\n0x01\n 0101 \n");
    Run();

    // "110" is not removable: message, then the dialog again; "01" and "0x01" come back silently.
    const auto log = Log();
    ASSERT_EQ(log.size(), 5u);
    EXPECT_EQ(log[0].kind, "form:pyrinp");
    EXPECT_EQ(log[0].text, "Codice della Block Pyramid:");
    EXPECT_EQ(log[1].kind, "msgbox");
    EXPECT_EQ(log[1].title, "ATTENZIONE!");
    EXPECT_EQ(log[1].text, "La Block Pyramid indicata non e' rimuovibile!");
    for (int i : {2, 3, 4})
        EXPECT_EQ(log[static_cast<std::size_t>(i)].kind, "form:pyrinp");

    // The family "010" slides on family 3 (dip 20 towards west) and is written with blanks trimmed.
    EXPECT_EQ(ReadAll(base_ + ".RJP"), "0101\r\n 3 \r\n");
    EXPECT_FALSE(fs::exists(base_ + ".mr"));
    // The diagram stayed on screen through the four prompts and closed once, after the last.
    EXPECT_EQ(events_, (std::vector<std::string>{"raise 1", "raise 1", "raise 1", "raise 1", "close"}));
    EXPECT_EQ(sink_.loads, 1);
    // The run request and what the run left behind.
    EXPECT_EQ(ReadAll(folder_ / "temporan"), base_ + "\r\n 0 \r\n 1 \r\n 0 \r\n");
    EXPECT_EQ(currentDataSet_, base_);
    EXPECT_EQ(titles_[0], "Prova cinematismi");
    // Eight codes in the 25 x 19 cm plot, plus the three family numbers.
    EXPECT_EQ(plotter_.TextCount(), 11);
    EXPECT_EQ(plotter_.RequestedWindow().XMax, 25.0);
    EXPECT_EQ(plotter_.RequestedWindow().YMax, 19.0);
}

TEST_F(CommandRun, CodeWithATwoIsTakenWithoutCheck) {
    CopyDataSet("scripted", {".FAM", ".PAR"});
    currentDataSet_ = base_;
    Answers("0121\n");
    Run();
    EXPECT_EQ(ReadAll(base_ + ".RJP"), "0121\r\n 0 \r\n");
    EXPECT_EQ(Log().size(), 1u);
}

TEST_F(CommandRun, FreeFallCodeIsWrittenWithZero) {
    CopyDataSet("scripted", {".FAM", ".PAR"});
    currentDataSet_ = base_;
    Answers("1110\n");
    Run();
    EXPECT_EQ(ReadAll(base_ + ".RJP"), "1110\r\n 0 \r\n");
}

TEST_F(CommandRun, EmptyCodeWritesAnEmptyLineAfterItsMessage) {
    CopyDataSet("scripted", {".FAM", ".PAR"});
    std::ofstream(base_ + ".mr") << "old regions\r\n";
    currentDataSet_ = base_;
    Answers("   \nOK\n");
    Run();
    const auto log = Log();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[1].kind, "msgbox");
    EXPECT_EQ(log[1].title, "ATTENZIONE!");
    EXPECT_NE(log[1].text.find("non \xC3\xA8 ancora stata definita"), std::string::npos); // UTF-8 in the log
    EXPECT_EQ(ReadAll(base_ + ".RJP"), "\r\n 0 \r\n");
    EXPECT_FALSE(fs::exists(base_ + ".mr"));
    EXPECT_EQ(events_.back(), "close");
}

TEST_F(CommandRun, MissingPrerequisitesStopBeforeAnything) {
    struct Case {
        const char* name;
        std::vector<const char*> files;
        bool named;
        const char* message;
    };
    const Case cases[] = {
        {"no data set",
         {},
         false,
         "Occorre definire il nome del file prima di poter eseguire l'analisi del cinematismo dei blocchi."},
        {"no families",
         {".PAR"},
         true,
         "Occorre identificare le famiglie prima di poter eseguire l'analisi del cinematismo dei blocchi."},
        {"no face",
         {".FAM"},
         true,
         "Occorre definire i parametri generali prima di poter eseguire l'analisi del cinematismo dei "
         "blocchi."},
    };
    for (const Case& c : cases) {
        for (const char* ext : {".FAM", ".PAR", ".mr", ".RJP"})
            fs::remove(base_ + ext);
        fs::remove(folder_ / "log.txt");
        for (const char* ext : c.files)
            fs::copy_file(Fixture(std::string("scripted") + ext), base_ + ext);
        std::ofstream(base_ + ".mr") << "old regions\r\n";
        currentDataSet_ = c.named ? base_ : "";
        Answers("OK\n");
        Run();
        const auto log = Log();
        ASSERT_EQ(log.size(), 1u) << c.name;
        EXPECT_EQ(log[0].kind, "msgbox");
        EXPECT_EQ(log[0].title, "ATTENZIONE!");
        EXPECT_EQ(log[0].text, c.message) << c.name;
        EXPECT_FALSE(fs::exists(folder_ / "temporan")) << c.name;
        EXPECT_TRUE(fs::exists(base_ + ".mr")) << c.name;
        EXPECT_FALSE(fs::exists(base_ + ".RJP")) << c.name;
    }
}

TEST_F(CommandRun, IdenticalFamiliesAbandonTheCommand) {
    // The same plane stored with dip directions 90 and -269.99999.
    CopyDataSet("identical", {".FAM", ".PAR"});
    std::ofstream(base_ + ".mr") << "old regions\r\n";
    std::ofstream(base_ + ".RJP") << "001\r\n 0 \r\n";
    currentDataSet_ = base_;
    Answers("OK\n");
    Run();
    const auto log = Log();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].kind, "msgbox");
    EXPECT_EQ(log[0].text, "<IDENTICAL PLANES 1, 2");
    EXPECT_EQ(log[0].title, orvelt::platform::ProgramTitle());
    EXPECT_EQ(sink_.loads, 0);                            // no plot window
    EXPECT_EQ(ReadAll(base_ + ".RJP"), "001\r\n 0 \r\n"); // nothing of the data set written
    EXPECT_TRUE(fs::exists(base_ + ".mr"));
}

TEST_F(CommandRun, UnreadableFamiliesAreReportedNotFatal) {
    fs::copy_file(Fixture("twelve_families.FAM"), base_ + ".FAM");
    fs::copy_file(Fixture("twelve_families.PAR"), base_ + ".PAR");
    currentDataSet_ = base_;
    Answers("OK\n");
    Run();
    const auto log = Log();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].kind, "msgbox");
    EXPECT_NE(log[0].text.find("galleria.FAM"), std::string::npos);
    EXPECT_FALSE(fs::exists(base_ + ".RJP"));
    EXPECT_EQ(sink_.loads, 0);
}

TEST_F(CommandRun, ElevenFamiliesListEveryShownPyramid) {
    CopyDataSet("eleven_families", {".FAM", ".PAR"});
    // The last pyramid of the listing, found by the core beforehand, is accepted by the run.
    k::FamiliesAndFace data;
    ASSERT_TRUE(k::ReadFamiliesAndFace(base_, data).ok());
    const auto planes = k::PlaneNormals(data.table);
    const std::vector<k::Vec3> families(planes.begin(), planes.end() - 1);
    const auto listing =
        k::ListShownPyramids(k::EnumerateJointPyramids(families, k::BuildDirectionTable(families)));
    ASSERT_FALSE(listing.list.empty());
    std::size_t last = listing.list.size() - 1;
    while (listing.list[last].slidingCode == -1)
        --last;
    ASSERT_TRUE(orvelt::WriteRunRequest(orvelt::MakeRunRequest(base_, 0), folder_.string()).ok());
    Answers(listing.list[last].code + "1\n");
    k::KinematicContext context = Context();
    const k::KinematicResult result = k::KinematicAnalysis(context);
    EXPECT_EQ(result.outcome, k::KinematicOutcome::Written);
    EXPECT_EQ(result.listing.list.size(), listing.list.size());
    EXPECT_EQ(plotter_.TextCount(), static_cast<int>(listing.list.size()) + 11);
    EXPECT_EQ(ReadAll(base_ + ".RJP"),
              listing.list[last].code + "1\r\n " + std::to_string(listing.list[last].slidingCode) + " \r\n");
}

TEST_F(CommandRun, WithThePlotWindowAndTheMainWindow) {
    CopyDataSet("scripted", {".FAM", ".PAR"});
    const fs::path before = fs::current_path();
    fs::current_path(folder_);
    QWidget menu1;
    menu1.show();
    orvelt::plot::PlotHost host(&menu1);
    host.plotter().SetPenTablePath(Fixture("pens.CFG"));
    std::string currentDataSet = base_;
    Answers("1100\nOK\n0111\n");
    k::CalcoloAnalisiBlocchi(currentDataSet, host, &menu1);
    fs::current_path(before);
    EXPECT_EQ(ReadAll(base_ + ".RJP"), "0111\r\n 1 \r\n");
    EXPECT_FALSE(host.IsLoaded());
    EXPECT_TRUE(menu1.isVisible());
    EXPECT_TRUE(menu1.isEnabled());
    EXPECT_GT(host.plotter().SegmentCount(), 0); // the record of the diagram is kept
}
