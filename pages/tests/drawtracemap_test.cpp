// DrawTraceMap in the plot window, headless with scripted answers: the page stays open, and a
// missing data-set file gives its message with nothing drawn.
#include "pages/drawtracemap.h"
#include "pages/kinematic/kinematic_page.h"

#include "base/handover.h"
#include "base/textfile.h"
#include "editors/forms/editor_commands.h"
#include "texts/translate.h"
#include "platform/screen.h"
#include "plot/plotwindow.h"
#include "tests/support/every_language.h"
#include "tests/support/layout_check.h"
#include "tests/support/script_fixture.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <filesystem>

namespace orvelt::pages {
namespace {

namespace fs = std::filesystem;
using testing_support::ScriptedTest;

class DrawTraceMapWindow : public ScriptedTest {
protected:
    void SetUp() override {
        ScriptedTest::SetUp();
        host_.plotter().SetPenTablePath(std::string(ORVELT_SOURCE_DIR) + "/share/module47ita.CFG");
        for (const char* ext : {".ril", ".FAM", ".PAR", ".RJP", ".tit"})
            fs::copy_file(std::string(ORVELT_SOURCE_DIR) + "/examples/galleria/galleria" + ext,
                          folder_ / ("galleria" + std::string(ext)));
        base_ = (folder_ / "galleria").string();
        ASSERT_TRUE(WriteRunRequest(MakeRunRequest(base_, 0), folder_.string()).ok());
        ASSERT_TRUE(WriteFileAtomic(base_ + ".tro",
                                    " * JPCOD  011\r\n NUMERO DEI PUNTI FINALE=    3\r\n"
                                    "    1  1.0  1.0\r\n    2  5.0  1.0\r\n    3  5.0  4.0\r\n"
                                    " MAX REG. N.=    1 N.RO NODI=    4 AREA=     6.00\r\n NODI:\r\n"
                                    "    1    2    3    1\r\n    1    2    3\r\n"
                                    " AREA MAX. TRA LE REG. MAX. 0.6E+01 DEL MAPCOD=  011\r\n"
                                    " * JPCOD  999\r\n")
                        .ok());
    }
    void TearDown() override {
        host_.Close();
        ScriptedTest::TearDown();
    }
    void Draw() { DrawTraceMap(host_, dataSet_, titles_, face_, folder_.string()); }

    plot::PlotHost host_;
    std::string base_;
    std::string dataSet_;
    std::array<std::string, 10> titles_{};
    std::array<double, 6> face_{};
};

TEST_F(DrawTraceMapWindow, PageStaysOpenWithTheReportWritten) {
    Script("");
    Draw();
    EXPECT_TRUE(host_.IsLoaded());
    EXPECT_EQ(dataSet_, base_);
    EXPECT_EQ(titles_[1], "Galleria di esempio - parete sud");
    EXPECT_EQ(face_[4], 40);
    // face outline, 75 traces of family members and 1 region outline of 3 sides
    EXPECT_EQ(host_.plotter().SegmentCount(), 4 + 75 + 3);
    EXPECT_TRUE(Transcript().empty());
    std::vector<std::string> report;
    ASSERT_TRUE(ReadTextLines(base_ + ".MPT", report).ok());
    EXPECT_EQ(report.back(), "#ENDDOCUMENT");
}

TEST_F(DrawTraceMapWindow, MissingFileGivesItsMessageAndNothingIsDrawn) {
    fs::remove(base_ + ".FAM");
    Script("OK\n");
    Draw();
    EXPECT_FALSE(host_.IsLoaded());
    const auto transcript = Transcript();
    ASSERT_EQ(transcript.size(), 1u);
    EXPECT_EQ(transcript[0],
              "msgbox\tATTENZIONE!\tFile del set di dati mancante o non valido: File non trovato: " + base_ +
                  ".FAM\tOK");
    EXPECT_FALSE(fs::exists(base_ + ".MPT"));
}

// A listing where tracemap stopped at one of its limits: the page is drawn with what there is, and
// the limit is told with the listing's record and advice.
TEST_F(DrawTraceMapWindow, TracemapStopAtALimitIsTold) {
    ASSERT_TRUE(
        WriteFileAtomic(base_ + ".tro",
                        " * JPCOD  011\r\n * MAPCOD  011\r\n"
                        " *** # tracce concorrenti in NP=   12 >mxtrpn=   25 -> STOP\r\n"
                        " tracemap: al massimo 25 tracce per un punto di intersezione; spostare di "
                        "qualche millimetro alcune delle tracce che vi concorrono e ripetere il calcolo\r\n"
                        "\r\n ----------------------------------\r\n"
                        " AREA MAX. TRA LE REG. MAX. DEI VARI CODICI -0.10000000E+20\r\n"
                        " CORRISPONDENTE AL MAPCOD=  999\r\n")
            .ok());
    Script("OK\n");
    Draw();
    EXPECT_TRUE(host_.IsLoaded());
    const auto transcript = Transcript();
    ASSERT_EQ(transcript.size(), 1u);
    EXPECT_EQ(transcript[0].rfind("msgbox\tATTENZIONE!\ttracemap si ", 0), 0u) << transcript[0];
    EXPECT_NE(transcript[0].find("25 tracce passano per uno stesso punto"), std::string::npos)
        << transcript[0];
    EXPECT_NE(
        transcript[0].find(": *** # tracce concorrenti in NP=   12 >mxtrpn=   25 -> STOP / tracemap: al "
                           "massimo 25 tracce"),
        std::string::npos)
        << transcript[0];
}

// A pen table whose number line is no number, or that ends early, is refused by the trace-map page
// and by the pen table editor alike: the same box naming the file and the same line. The editor
// does not open on it and the file keeps its bytes.
TEST_F(DrawTraceMapWindow, PenTableRefusedAlikeByThePageAndTheEditor) {
    std::vector<std::string> shipped;
    ASSERT_TRUE(ReadTextLines(std::string(ORVELT_SOURCE_DIR) + "/share/module47ita.CFG", shipped).ok());
    ASSERT_GE(shipped.size(), 152u);
    ASSERT_EQ(shipped[2], "0.5"); // pen 1's width, which the comma case writes with a comma
    const struct {
        const char* what;
        std::size_t line;    // from 1: the line replaced, or the line count when `text` is null
        const char* text;    // null: the file holds only the lines before `line`
        std::size_t refused; // the line the box names
    } cases[] = {
        {"decimal comma", 3, "0,5", 3},
        {"letters", 122, "rosso", 122},            // colour 1's value
        {"two values on a line", 6, "2 5", 6},     // pen 2's palette index
        {"two values with a comma", 7, "0,5 1", 7}, // pen 2's width
        {"margin with a comma", 151, " 1,5 ", 151},
        {"file ends in the palette", 141, nullptr, 141},
        {"left margin without the top one", 152, nullptr, 152},
    };
    const std::string programFolder = folder_.string();
    const std::string path = programFolder + "/module47ita.CFG";
    host_.plotter().SetPenTablePath(path);
    const std::string suffix = Language().languageSuffix;
    Language().languageSuffix = "ita";
    const std::string noDataSet;
    dataset::DataSetMemory memory;
    MaskTables masks;
    const std::vector<int> helpIds(201, 0);
    const editors::EditorSession session{noDataSet, memory, masks, helpIds, programFolder};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string bytes;
        for (std::size_t i = 0; i < shipped.size() && (c.text || i + 1 < c.line); ++i)
            bytes += (i + 1 == c.line ? std::string(c.text) : shipped[i]) + "\r\n";
        ASSERT_TRUE(WriteFileAtomic(path, bytes).ok());
        fs::remove(log_);
        Script("OK\n");
        Draw();
        host_.Close();
        QWidget main;
        Script("OK\n");
        editors::Editacfg(session, &main);
        EXPECT_EQ(main.findChild<QWidget*>("Editacfg"), nullptr) << "the editor opened";
        std::string after;
        ASSERT_TRUE(ReadFileBytes(path, after).ok());
        EXPECT_EQ(after, bytes);
        const auto transcript = Transcript();
        ASSERT_EQ(transcript.size(), 2u);
        EXPECT_EQ(transcript[0], transcript[1]); // the page's box and the editor's
        EXPECT_NE(transcript[0].find(path + " (riga " + std::to_string(c.refused) + ":"), std::string::npos)
            << transcript[0];
    }
    Language().languageSuffix = suffix;
}

// Both pages in each language: the window's buttons cover nothing and fit it, and the window with
// its frame stays in the screen's work area (a 1280 x 1024 screen whose top 27 and left 64 pixels
// are the window system's bars).
TEST_F(DrawTraceMapWindow, PageWindowsFitTheWorkAreaInEveryLanguage) {
    testing_support::InEveryLanguage("pages-languages", [this](const std::string& where) {
        auto metrics = std::make_unique<platform::FixedScreenMetrics>();
        metrics->screenWidthTwips = 1280 * 15;
        metrics->screenHeightTwips = 1024 * 15;
        metrics->workArea = {64 * 15, 27 * 15, (1280 - 64) * 15, (1024 - 27) * 15};
        platform::SetScreenMetrics(std::move(metrics));
        const auto check = [this](const std::string& page) {
            QWidget* window = host_.Window();
            ASSERT_NE(window, nullptr) << page;
            testing_support::ExpectFormLaidOut(*window, page);
            testing_support::ExpectTitleFits(*window, page);
            // Frame: borders of 4 pixels (60 twips) each side, title bar of 22 pixels (330 twips).
            const QRect frame(window->pos(), QSize(window->width() + 8, window->height() + 8 + 22));
            EXPECT_TRUE(QRect(64, 27, 1280 - 64, 1024 - 27).contains(frame)) << page;
            host_.Close();
            QApplication::processEvents();
        };
        Script("");
        Draw();
        check(where + ", trace-map page");
        kinematics::FamilyTable table;
        table.families = {{55.0, 160.0}, {70.0, 250.0}, {65.0, 80.0}};
        table.face = {89.985, 180.0};
        DrawKinematicPageOn(host_.plotter(), table, {"Galleria", "", "Fronte 1", ""});
        check(where + ", kinematic page");
        platform::SetScreenMetrics(nullptr);
    });
}

} // namespace
} // namespace orvelt::pages

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
