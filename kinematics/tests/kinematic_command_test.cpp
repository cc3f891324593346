// Scripted runs of the kinematic-analysis command: prerequisites, the code dialog's sequences,
// the block-pyramid file, the invalidation of the maximum regions and the identical-families stop.
#include "kinematics/kinematic_analysis.h"

#include "base/handover.h"
#include "base/textfile.h"
#include "kinematics/families_face.h"
#include "kinematics/tests/qt_app.h"
#include "platform/dialogs.h"
#include "plot/recordingsink.h"
#include "texts/startup.h"
#include "texts/translate.h"

#include <algorithm>
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>

#include <charconv>
#include <cmath>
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

// The face digit a block of a joint pyramid takes, found by brute force: the directions of the
// pyramid (every sign condition met) all on one side of the face.
char FaceDigitBySampling(const std::vector<k::Vec3>& families, const std::string& code, const k::Vec3& face) {
    bool upper = false, lower = false;
    for (int a = 0; a < 180; ++a)
        for (int b = 0; b < 360; ++b) {
            const double t = (a + 0.5) * M_PI / 180, p = (b + 0.5) * M_PI / 180;
            const k::Vec3 u{std::sin(t) * std::cos(p), std::sin(t) * std::sin(p), std::cos(t)};
            bool inside = true;
            for (std::size_t m = 0; m < families.size(); ++m)
                inside = inside && (code[m] == '0' ? 1 : -1) * k::Dot(families[m], u) > 0;
            if (!inside)
                continue;
            (k::Dot(face, u) > 0 ? upper : lower) = true;
        }
    return upper == lower ? '\0' : upper ? '1' : '0';
}

// Face digits 0, 1 and 2 after the family digits of the example's removable "011": its blocks lie
// in the rock only on the side of the face that sampling the pyramid gives; the other digit, and a
// "2" (which the maps read as "0"), are sent back with a message saying where the typed digit puts
// the rock and offering the pyramid's own digit for the rock on its side.
TEST_F(CommandRun, FaceDigitThatPutsTheBlocksOutsideTheRockIsSentBack) {
    const std::string example = std::string(ORVELT_SOURCE_DIR) + "/examples/galleria/galleria";
    for (const char* ext : {".FAM", ".PAR", ".tit"})
        fs::copy_file(example + ext, base_ + ext);
    currentDataSet_ = base_;
    k::FamiliesAndFace data;
    ASSERT_TRUE(k::ReadFamiliesAndFace(base_, data).ok());
    const std::vector<k::Vec3> planes = k::PlaneNormals(data.table);
    const char rock = FaceDigitBySampling({planes.begin(), planes.end() - 1}, "011", planes.back());
    ASSERT_EQ(rock, '1'); // the vertical face of a tunnel: the rock lies behind it
    Answers("0110\nOK\n0112\nOK\n0111\n");
    Run();
    const auto log = Log();
    ASSERT_EQ(log.size(), 5u);
    // A vertical face has no side above or below: the sides are told by its dip direction.
    for (std::size_t i : {1u, 3u}) {
        EXPECT_EQ(log[i].kind, "msgbox");
        EXPECT_EQ(log[i].title, "ATTENZIONE!");
        EXPECT_NE(
            log[i].text.find("\\nQuesta Block Pyramid forma blocchi solo se la roccia sta dietro il fronte "
                             "verticale, dalla parte opposta alla sua direzione di immersione: allora la "
                             "cifra del fronte \xC3\xA8 1."),
            std::string::npos)
            << log[i].text;
        EXPECT_EQ(log[i].text.find("sopra"), std::string::npos) << log[i].text;
        EXPECT_EQ(log[i].text.find("sotto"), std::string::npos) << log[i].text;
    }
    EXPECT_EQ(
        log[1].text.rfind("Con la cifra del fronte 0 la roccia sta davanti al fronte verticale, dalla parte "
                          "della sua direzione di immersione",
                          0),
        0u)
        << log[1].text;
    EXPECT_EQ(log[3].text.rfind("Il fronte delimita sempre i blocchi", 0), 0u) << log[3].text;
    // The code and the sliding code the example ships with.
    EXPECT_EQ(ReadAll(base_ + ".RJP"), ReadAll(example + ".RJP"));
}

// F1 in the code dialog opens the help at the face digit; on a refusal's box, and in the dialog
// that comes back after it, at the section the refusal speaks of. Scripted, the help requests
// are logged; on the real dialog, the help window shows the section.
TEST_F(CommandRun, F1OpensTheHelpAtTheSectionOfTheDialogAndItsMessages) {
    for (const char* name : {"texts01.txt", "texts47.txt"})
        fs::copy_file(fs::path(ORVELT_BIN_DIR) / name, folder_ / name);
    fs::copy_file(fs::path(ORVELT_SOURCE_DIR) / "share" / "module47ita.html", folder_ / "module47ita.html");
    std::ofstream(folder_ / "language.cfg", std::ios::binary) << " 1 \r\n";
    orvelt::InitLanguage(true, folder_.string());
    const auto expect = [this](const std::vector<std::string>& expected) {
        const auto log = Log();
        ASSERT_EQ(log.size(), expected.size());
        for (std::size_t i = 0; i < log.size(); ++i)
            EXPECT_EQ(log[i].kind + " " + (log[i].kind == "help" ? log[i].title + " " + log[i].text : log[i].answer),
                      expected[i])
                << i;
    };

    // The example's "011" needs the face digit 1: 0 is sent back with the face digit's message.
    const std::string example = std::string(ORVELT_SOURCE_DIR) + "/examples/galleria/galleria";
    for (const char* ext : {".FAM", ".PAR"})
        fs::copy_file(example + ext, base_ + ext);
    currentDataSet_ = base_;
    Answers("F1\n0110\nF1\nOK\nF1\n0111\n");
    Run();
    expect({"form:pyrinp F1", "help module47ita.html face_digit", "form:pyrinp 0110", "msgbox F1",
            "help module47ita.html face_digit", "msgbox OK", "form:pyrinp F1", "help module47ita.html face_digit",
            "form:pyrinp 0111"});

    // "010" of the scripted data set crosses the face.
    for (const char* ext : {".FAM", ".PAR", ".RJP"})
        fs::remove(base_ + ext);
    fs::remove(folder_ / "log.txt");
    CopyDataSet("scripted", {".FAM", ".PAR"});
    Answers("0101\nF1\nOK\nF1\n<cancel>\n");
    Run();
    expect({"form:pyrinp 0101", "msgbox F1", "help module47ita.html crossing_pyramids", "msgbox OK",
            "form:pyrinp F1", "help module47ita.html crossing_pyramids", "form:pyrinp <cancel>"});

    // The real dialog: F1 shows the face digit's section in the help window.
    unsetenv("ORVELT_UI_SCRIPT");
    QString shown;
    QTimer::singleShot(0, [&shown] {
        QWidget* form = QApplication::activeModalWidget();
        ASSERT_NE(form, nullptr);
        ASSERT_EQ(form->objectName(), "pyrinp");
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form));
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        EXPECT_EQ(QApplication::focusWidget()->objectName(), "Text1");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1);
        for (QWidget* w : QApplication::allWidgets())
            if (auto* help = qobject_cast<QTextBrowser*>(w); help && w->objectName() == "HelpWindow" && w->isVisible())
                shown = help->source().fragment();
        for (QWidget* w : QApplication::allWidgets())
            if (w->objectName() == "HelpWindow")
                w->close();
        static_cast<QDialog*>(form)->reject();
    });
    const k::KinematicContext context = Context();
    EXPECT_EQ(k::AskPyramidCode(context), std::nullopt);
    EXPECT_EQ(shown, "face_digit");
}

namespace {

// A families file as the family editor writes it: nine header lines, the rows (pole and family
// mean pole as plunge and counter-clockwise angle from east in radians, friction, cohesion), the
// family count. `planes` holds dip and dip direction in degrees.
void WriteFamilies(const std::string& path, const std::vector<std::pair<double, double>>& planes) {
    const auto number = [](double v) {
        char buffer[64];
        const auto end = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::fixed, 7).ptr;
        return std::string(buffer, end) + "\r\n";
    };
    std::string text;
    for (int i = 0; i < 9; ++i)
        text += "\r\n";
    text += std::to_string(planes.size()) + "\r\n";
    for (const auto& [dip, direction] : planes) {
        const double plunge = (90 - dip) * M_PI / 180;
        const double angle = std::fmod(std::fmod(90 - direction, 360) + 360, 360) * M_PI / 180;
        text += number(plunge) + number(angle) + number(plunge) + number(angle) + number(0.5) + number(0);
    }
    text += std::to_string(planes.size()) + "\r\n";
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

k::Vec3 UpwardNormalOf(double dip, double direction) {
    const double d = dip * M_PI / 180, a = direction * M_PI / 180;
    return {std::sin(d) * std::sin(a), std::sin(d) * std::cos(a), std::cos(d)};
}

} // namespace

// For every attitude of the face the code dialog tells the side of the rock in that face's terms:
// above and below an inclined face, behind and in front of a vertical one (the side away from its
// dip direction and the side of it), below a horizontal one as the floor of an excavation. Three
// families turned with the face and a fourth typed as "2"; the pyramids lying on one side of the
// face, and their digits, are found by sampling their directions.
TEST_F(CommandRun, FaceDigitBoxTellsTheSideOfTheRockForEveryAttitudeOfTheFace) {
    const std::string told0 = "Con la cifra del fronte 0 la roccia sta ",
                      told1 = "Con la cifra del fronte 1 la roccia sta ";
    const std::string offer = "\\nQuesta Block Pyramid forma blocchi solo se la roccia sta ";
    const struct {
        double dip, direction;
        const char* rockBehind;  // where the rock is with face digit 1 (the pyramid on the open side)
        const char* rockInFront; // with face digit 0
    } faces[] = {
        {90, 0, "dietro il fronte verticale, dalla parte opposta alla sua direzione di immersione",
         "davanti al fronte verticale, dalla parte della sua direzione di immersione"},
        {90, 90, "dietro il fronte verticale, dalla parte opposta alla sua direzione di immersione",
         "davanti al fronte verticale, dalla parte della sua direzione di immersione"},
        {90, 135, "dietro il fronte verticale, dalla parte opposta alla sua direzione di immersione",
         "davanti al fronte verticale, dalla parte della sua direzione di immersione"},
        {90, 180, "dietro il fronte verticale, dalla parte opposta alla sua direzione di immersione",
         "davanti al fronte verticale, dalla parte della sua direzione di immersione"},
        {90, 270, "dietro il fronte verticale, dalla parte opposta alla sua direzione di immersione",
         "davanti al fronte verticale, dalla parte della sua direzione di immersione"},
        {60, 200, "sotto il piano del fronte, dietro il fronte (un pendio o una parete)",
         "sopra il piano del fronte (un fronte a strapiombo o una volta)"},
        {0, 0, "sotto il fronte orizzontale (un fondo di scavo)",
         "sopra il piano del fronte (un fronte a strapiombo o una volta)"},
    };
    for (const auto& face : faces) {
        SCOPED_TRACE(std::to_string(face.dip) + " " + std::to_string(face.direction));
        const double d = face.direction;
        const std::vector<std::pair<double, double>> planes = {
            {40, d + 20}, {55, d + 140}, {70, d + 260}, {30, d + 75}};
        WriteFamilies(base_ + ".FAM", planes);
        std::ofstream(base_ + ".PAR", std::ios::binary | std::ios::trunc)
            << "2.7\r\n0\r\n"
            << face.dip << "\r\n"
            << face.direction << "\r\n40\r\n20\r\n";
        std::vector<k::Vec3> families;
        for (std::size_t m = 0; m < 3; ++m)
            families.push_back(UpwardNormalOf(planes[m].first, planes[m].second));
        // A pyramid on one side of the face for each digit: opposite pyramids lie on opposite sides.
        std::string open[2];
        for (const char* code : {"000", "001", "010", "011", "100", "101", "110", "111"}) {
            const char digit = FaceDigitBySampling(families, code, UpwardNormalOf(face.dip, face.direction));
            if (digit != '\0' && open[digit - '0'].empty())
                open[digit - '0'] = code;
        }
        ASSERT_FALSE(open[0].empty() || open[1].empty());
        for (const char digit : {'0', '1'}) {
            const char wrong = digit == '0' ? '1' : '0';
            fs::remove(folder_ / "log.txt");
            currentDataSet_ = base_;
            Answers(open[digit - '0'] + "2" + wrong + "\nOK\n<cancel>\n");
            Run();
            const auto log = Log();
            ASSERT_EQ(log.size(), 3u);
            const std::string& text = log[1].text;
            EXPECT_EQ(
                text.rfind((wrong == '0' ? told0 + face.rockInFront : told1 + face.rockBehind) + ":", 0), 0u)
                << text;
            EXPECT_NE(text.find(offer + (digit == '0' ? face.rockInFront : face.rockBehind) +
                                ": allora la cifra del fronte \xC3\xA8 " + digit + "."),
                      std::string::npos)
                << text;
        }
    }
}

// A code of one digit 0 or 1 per family and the face digit whose pyramid is empty (no direction
// on the given side of every plane: x, y, z >= 0 and x + y + z <= 0) is told so, not as a code of
// the wrong form; with a "2" for a fifth family as without it.
TEST_F(CommandRun, WellFormedCodeOfAnEmptyPyramidHasItsOwnMessage) {
    WriteFamilies(base_ + ".FAM", {{90, 90}, {90, 0}, {0, 90}, {54.7356103, 45}, {30, 300}});
    std::ofstream(base_ + ".PAR", std::ios::binary) << "2.7\r\n0\r\n90\r\n180\r\n40\r\n20\r\n";
    for (const char* typed : {"000101", "000100", "000121"}) {
        fs::remove(folder_ / "log.txt");
        currentDataSet_ = base_;
        Answers(std::string(typed) + "\nOK\n<cancel>\n");
        Run();
        const auto log = Log();
        ASSERT_EQ(log.size(), 3u) << typed;
        EXPECT_EQ(log[1].kind, "msgbox");
        EXPECT_EQ(log[1].text,
                  "La Block Pyramid di questo codice \xC3\xA8 vuota: nessuna direzione sta dalla parte "
                  "indicata di ogni piano delle sue famiglie, quindi il diagramma non ne riporta il "
                  "codice. Scegliere un codice del diagramma.")
            << typed;
        EXPECT_EQ(log[2].kind, "form:pyrinp");
        EXPECT_FALSE(fs::exists(base_ + ".RJP"));
    }
}

TEST_F(CommandRun, RejectedCodesAskAgainWithTheDiagramOnScreen) {
    CopyDataSet("scripted", {".FAM", ".PAR", ".tit"});
    std::ofstream(base_ + ".mr") << "old regions\r\n";
    std::ofstream(base_ + ".RJP") << "0001\r\n 0 \r\n";
    currentDataSet_ = base_;
    Answers("1100\nOK\n01\nOK\n0x01\nOK\n0101\nOK\n 0010 \n");
    Run();

    // "110" is not removable: its message, then the dialog again; "01" and "0x01" are no codes of
    // three families and the face: the message says what a code holds, then the dialog again.
    // "010" slides on family 3, westwards into the rock behind the face that dips east: its
    // pyramid crosses the face.
    const auto log = Log();
    ASSERT_EQ(log.size(), 9u);
    EXPECT_EQ(log[0].kind, "form:pyrinp");
    EXPECT_EQ(log[0].text, "Codice della Block Pyramid:");
    EXPECT_EQ(log[1].kind, "msgbox");
    EXPECT_EQ(log[1].title, "ATTENZIONE!");
    EXPECT_EQ(log[1].text, "La Block Pyramid indicata non \xC3\xA8 rimuovibile!");
    for (std::size_t i : {3u, 5u}) {
        EXPECT_EQ(log[i].kind, "msgbox");
        EXPECT_NE(log[i].text.find("una cifra 0, 1 o 2 per ogni famiglia, seguita dalla cifra del fronte"),
                  std::string::npos);
        EXPECT_NE(log[i].text.find("Cifre del codice: 4"), std::string::npos) << log[i].text;
    }
    EXPECT_EQ(log[7].kind, "msgbox");
    EXPECT_EQ(log[7].text, k::CrossesFaceMessage());
    for (std::size_t i : {2u, 4u, 6u, 8u})
        EXPECT_EQ(log[i].kind, "form:pyrinp");

    // "001" slides on families 1 and 2, its blocks in rock above the face's plane; the code is
    // written with blanks trimmed.
    EXPECT_EQ(ReadAll(base_ + ".RJP"), "0010\r\n 12 \r\n");
    EXPECT_FALSE(fs::exists(base_ + ".mr"));
    // The diagram stayed on screen through the five prompts and closed once, after the last.
    EXPECT_EQ(events_,
              (std::vector<std::string>{"raise 1", "raise 1", "raise 1", "raise 1", "raise 1", "close"}));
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

// A code holding a "2" is taken without the removability check, on the planes it keeps: family 1
// alone is a half-space, which crosses every face; families 1, 3 and 5 of eleven with the signs
// 0, 1, 0 lie above the horizontal face, so their blocks lie in the rock below it (face digit 1).
TEST_F(CommandRun, CodeWithATwoIsJudgedOnThePlanesItKeeps) {
    CopyDataSet("scripted", {".FAM", ".PAR"});
    std::ofstream(base_ + ".RJP") << "0111\r\n 1 \r\n";
    currentDataSet_ = base_;
    Answers("0221\nOK\n<cancel>\n");
    Run();
    auto log = Log();
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[1].kind, "msgbox");
    EXPECT_EQ(log[1].text, k::CrossesFaceMessage());
    EXPECT_EQ(ReadAll(base_ + ".RJP"), "0111\r\n 1 \r\n");

    for (const char* ext : {".FAM", ".PAR", ".RJP"})
        fs::remove(base_ + ext);
    fs::remove(folder_ / "log.txt");
    CopyDataSet("eleven_families", {".FAM", ".PAR"});
    Answers("021202222220\nOK\n021202222221\n");
    Run();
    log = Log();
    ASSERT_EQ(log.size(), 3u);
    // The rock above a horizontal face is a roof; below it, the floor of an excavation.
    EXPECT_EQ(
        log[1].text,
        "Con la cifra del fronte 0 la roccia sta sopra il piano del fronte (un fronte a strapiombo o una "
        "volta): con questa Block Pyramid non vi si forma alcun blocco.\\nQuesta Block Pyramid forma blocchi "
        "solo se la roccia sta sotto il fronte orizzontale (un fondo di scavo): allora la cifra del fronte "
        "\xC3\xA8 1.");
    EXPECT_EQ(ReadAll(base_ + ".RJP"), "021202222221\r\n 0 \r\n");
}

// Eleven families above a horizontal face: the pyramid below every family's plane falls freely
// from the roof.
TEST_F(CommandRun, FreeFallCodeIsWrittenWithZero) {
    CopyDataSet("eleven_families", {".FAM", ".PAR"});
    currentDataSet_ = base_;
    Answers("111111111110\n");
    Run();
    EXPECT_EQ(ReadAll(base_ + ".RJP"), "111111111110\r\n 0 \r\n");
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

// What B.RJP holds after one typed code (three families; "001" slides on families 1 and 2 with
// the rock above the face's plane, "010" crosses the face, "110" is not removable). A code sent
// back is followed by the answer to its message and by a cancelled dialog, which leaves the
// earlier file in place; so does a cancelled first prompt.
TEST_F(CommandRun, TypedCodesAgainstTheBlockPyramidFile) {
    CopyDataSet("scripted", {".FAM", ".PAR"});
    const std::string earlier = "1110\r\n 0 \r\n";
    struct Case {
        const char* typed;
        const char* message; // the box after it: "" none, else a part of its text
        const char* file;    // B.RJP afterwards; nullptr: the earlier one
    };
    const char* form = "una cifra 0, 1 o 2 per ogni famiglia";
    const Case cases[] = {
        {"0010", "", "0010\r\n 12 \r\n"},
        {"  0010 ", "", "0010\r\n 12 \r\n"},
        {"0011", "Con la cifra del fronte 1 la roccia sta sotto il piano del fronte", nullptr},
        {"0101", "attraversa il fronte", nullptr},
        {"0100", "attraversa il fronte", nullptr},
        {"010", form, nullptr},   // no face digit
        {"01010", form, nullptr}, // an extra digit
        {"0113", form, nullptr},  // a digit that is no half-space
        {"011 1", form, nullptr}, // a blank inside
        {"01a1", form, nullptr},
        {"2", form, nullptr}, // a "2" alone
        {"1100", "non \xC3\xA8 rimuovibile", nullptr},
        {"0121", "attraversa il fronte", nullptr}, // families 1 and 2 only: a wedge
        {"2222", "attraversa il fronte", nullptr}, // no plane: every direction
        {"", "non \xC3\xA8 ancora stata definita", "\r\n 0 \r\n"},
        {"<cancel>", "", nullptr}, // Esc, or the window closed
    };
    for (const Case& c : cases) {
        std::ofstream(base_ + ".RJP", std::ios::binary) << earlier;
        std::ofstream(base_ + ".mr") << "old regions\r\n";
        fs::remove(folder_ / "log.txt");
        events_.clear();
        currentDataSet_ = base_;
        const bool sentBack = c.file == nullptr && *c.message;
        Answers(std::string(c.typed) + "\n" + (*c.message ? "OK\n" : "") + (sentBack ? "<cancel>\n" : ""));
        Run();
        const std::string file = c.file ? c.file : earlier;
        EXPECT_EQ(ReadAll(base_ + ".RJP"), file) << '"' << c.typed << '"';
        // The maximum regions go only when a new code was written.
        EXPECT_EQ(fs::exists(base_ + ".mr"), c.file == nullptr) << '"' << c.typed << '"';
        const auto log = Log();
        ASSERT_EQ(log.size(), std::size_t{1} + (*c.message ? 1 : 0) + (sentBack ? 1 : 0)) << c.typed;
        if (*c.message) {
            EXPECT_EQ(log[1].kind, "msgbox") << c.typed;
            EXPECT_NE(log[1].text.find(c.message), std::string::npos) << c.typed << ": " << log[1].text;
        }
        // The plot window is closed however the dialog ends.
        ASSERT_FALSE(events_.empty());
        EXPECT_EQ(events_.back(), "close") << c.typed;
    }
}

TEST_F(CommandRun, MissingPrerequisitesStopBeforeAnything) {
    struct Case {
        const char* name;
        std::vector<const char*> files;
        bool named;
        const char* message;
        const char* face = nullptr; // the face parameters file written instead of the fixture's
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
        // Opening the data set told why; the command only says it must be mended.
        {"face dip 100",
         {".FAM", ".PAR"},
         true,
         "Occorre correggere i parametri del fronte prima di poter eseguire l'analisi del cinematismo dei blocchi.",
         "2.6\r\n0\r\n100\r\n180\r\n10\r\n5\r\n"},
        {"face cut short",
         {".FAM", ".PAR"},
         true,
         "Occorre correggere i parametri del fronte prima di poter eseguire l'analisi del cinematismo dei blocchi.",
         "2.6\r\n0\r\n80\r\n"},
    };
    for (const Case& c : cases) {
        for (const char* ext : {".FAM", ".PAR", ".mr", ".RJP"})
            fs::remove(base_ + ext);
        fs::remove(folder_ / "log.txt");
        for (const char* ext : c.files)
            fs::copy_file(Fixture(std::string("scripted") + ext), base_ + ext);
        if (c.face != nullptr)
            std::ofstream(base_ + ".PAR", std::ios::binary | std::ios::trunc) << c.face;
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
    // Told in the chosen language, naming both families and what to do.
    const struct {
        int language;
        std::string start, advice;
    } cases[] = {
        {1, "Piani identici: le famiglie 1 e 2 hanno la stessa inclinazione e la stessa immersione",
         "Riunire le due famiglie in una con la generazione delle famiglie, o correggerne una nel file delle "
         "famiglie, poi ripetere il comando."},
        {2, "Identische Ebenen: die Kluftscharen 1 und 2 haben denselben Fallwinkel und dieselbe Fallrichtung",
         "Fassen Sie die beiden Kluftscharen beim Erzeugen der Kluftscharen zu einer zusammen oder korrigieren Sie "
         "eine davon in der Datei der Kluftscharen, und wiederholen Sie dann den Befehl."},
    };
    orvelt::LanguageState& language = orvelt::Language();
    const orvelt::LanguageState saved = language;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        language.languageCode = c.language;
        language.textTable.Clear();
        language.textTable.LoadFile(std::string(ORVELT_SOURCE_DIR) + "/share/texts47/kinematics.txt");
        language.textTable.SortTexts();
        fs::remove(folder_ / "log.txt");
        Answers("OK\n");
        Run();
        const auto log = Log();
        ASSERT_EQ(log.size(), 1u);
        EXPECT_EQ(log[0].kind, "msgbox");
        EXPECT_EQ(log[0].text.rfind(c.start, 0), 0u) << log[0].text;
        EXPECT_EQ(log[0].text.substr(log[0].text.size() - std::min(log[0].text.size(), c.advice.size())), c.advice);
        EXPECT_EQ(log[0].text.find("IDENTICAL"), std::string::npos);
        EXPECT_EQ(sink_.loads, 0);                            // no plot window
        EXPECT_EQ(ReadAll(base_ + ".RJP"), "001\r\n 0 \r\n"); // nothing of the data set written
        EXPECT_TRUE(fs::exists(base_ + ".mr"));
    }
    language = saved;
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
    // What is limited, and what still takes the twelve families.
    EXPECT_EQ(log[0].text.rfind("L'analisi dei cinematismi tratta al massimo 11 famiglie; il file delle famiglie ne "
                                "contiene 12:\\n", // the log's line end
                                0),
              0u)
        << log[0].text;
    EXPECT_NE(log[0].text.find("Le mappe delle tracce e il calcolo dei blocchi usano tutte le famiglie."),
              std::string::npos)
        << log[0].text;
    EXPECT_FALSE(fs::exists(base_ + ".RJP"));
    EXPECT_EQ(sink_.loads, 0);
}

TEST_F(CommandRun, FamilyLimitIsToldInTheChosenLanguage) {
    fs::copy_file(Fixture("twelve_families.FAM"), base_ + ".FAM");
    fs::copy_file(Fixture("twelve_families.PAR"), base_ + ".PAR");
    currentDataSet_ = base_;
    orvelt::LanguageState& language = orvelt::Language();
    const orvelt::LanguageState saved = language;
    language.languageCode = 5; // English
    language.textTable.Clear();
    for (const char* table : {"base.txt", "kinematics.txt"})
        language.textTable.LoadFile(std::string(ORVELT_SOURCE_DIR) + "/share/texts47/" + table);
    language.textTable.SortTexts();
    Answers("OK\n");
    Run();
    language = saved;
    const auto log = Log();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].text.rfind("The kinematic analysis takes at most 11 families; the families file holds 12:", 0), 0u)
        << log[0].text;
    EXPECT_NE(log[0].text.find("The trace maps and the block calculation use all the families."), std::string::npos)
        << log[0].text;
}

// A families file of twenty rows and no family: told before the code dialog, nothing written.
TEST_F(CommandRun, NoFamilyIsToldBeforeTheCodeDialog) {
    std::string text;
    for (int i = 0; i < 9; ++i)
        text += "\r\n"; // the header lines
    text += "20\r\n";
    for (int i = 0; i < 20; ++i)
        text += "0\r\n0\r\n0.5\r\n0.2\r\n0.5\r\n0\r\n";
    std::ofstream(base_ + ".FAM", std::ios::binary) << text + "0\r\n";
    fs::copy_file(Fixture("twelve_families.PAR"), base_ + ".PAR");
    std::ofstream(base_ + ".RJP", std::ios::binary) << "001\r\n 0 \r\n";
    currentDataSet_ = base_;
    Answers("OK\n");
    Run();
    const auto log = Log();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].kind, "msgbox");
    EXPECT_EQ(log[0].text.rfind("Il file delle famiglie non contiene alcuna famiglia", 0), 0u) << log[0].text;
    EXPECT_NE(log[0].text.find("galleria.FAM"), std::string::npos) << log[0].text;
    EXPECT_EQ(sink_.loads, 0);
    EXPECT_EQ(ReadAll(base_ + ".RJP"), "001\r\n 0 \r\n");
}

TEST_F(CommandRun, ElevenFamiliesListEveryShownPyramid) {
    CopyDataSet("eleven_families", {".FAM", ".PAR"});
    // The last removable pyramid of the listing that lies on one side of the face, found by the
    // core beforehand, is accepted by the run.
    k::FamiliesAndFace data;
    ASSERT_TRUE(k::ReadFamiliesAndFace(base_, data).ok());
    const auto planes = k::PlaneNormals(data.table);
    const std::vector<k::Vec3> families(planes.begin(), planes.end() - 1);
    const auto listing =
        k::ListShownPyramids(k::EnumerateJointPyramids(families, k::BuildDirectionTable(families)));
    ASSERT_FALSE(listing.list.empty());
    std::size_t last = listing.list.size() - 1;
    while (last > 0 && (listing.list[last].slidingCode == -1 ||
                        k::BlockFaceDigit(families, listing.list[last].code, planes.back()) == '\0'))
        --last;
    ASSERT_TRUE(orvelt::WriteRunRequest(orvelt::MakeRunRequest(base_, 0), folder_.string()).ok());
    // The face digit with which its blocks lie in the rock.
    const char face = k::BlockFaceDigit(families, listing.list[last].code, planes.back());
    ASSERT_NE(face, '\0');
    Answers(listing.list[last].code + face + "\n");
    k::KinematicContext context = Context();
    const k::KinematicResult result = k::KinematicAnalysis(context);
    EXPECT_EQ(result.outcome, k::KinematicOutcome::Written);
    EXPECT_EQ(result.listing.list.size(), listing.list.size());
    EXPECT_EQ(plotter_.TextCount(), static_cast<int>(listing.list.size()) + 11);
    EXPECT_EQ(ReadAll(base_ + ".RJP"),
              listing.list[last].code + face + "\r\n " + std::to_string(listing.list[last].slidingCode) + " \r\n");
}

// The face of the fixture turned to dip towards 90: it then shares the strike (north-south) of
// families 1 and 3, whose line of intersection is horizontal. Each pyramid of the three families
// has that line as an edge, lying in the face, so no face digit makes a finite block: "0010",
// whose blocks lie in the rock above the face when the face dips towards 100, is sent back.
TEST_F(CommandRun, FaceSharingTheStrikeOfTwoFamiliesMakesNoBlock) {
    CopyDataSet("scripted", {".FAM"});
    std::ofstream(base_ + ".PAR", std::ios::binary) << "2.7\r\n0\r\n80\r\n90\r\n40\r\n20\r\n";
    std::ofstream(base_ + ".RJP", std::ios::binary) << "1110\r\n 0 \r\n";
    currentDataSet_ = base_;
    Answers("0010\nOK\n0011\nOK\n<cancel>\n");
    Run();
    const auto log = Log();
    ASSERT_EQ(log.size(), 5u);
    EXPECT_EQ(log[1].text, k::CrossesFaceMessage());
    EXPECT_EQ(log[3].text, k::CrossesFaceMessage());
    EXPECT_EQ(ReadAll(base_ + ".RJP"), "1110\r\n 0 \r\n");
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
    Answers("1100\nOK\n0010\n");
    k::CalcoloAnalisiBlocchi(currentDataSet, host, &menu1);
    fs::current_path(before);
    EXPECT_EQ(ReadAll(base_ + ".RJP"), "0010\r\n 12 \r\n");
    EXPECT_FALSE(host.IsLoaded());
    EXPECT_TRUE(menu1.isVisible());
    EXPECT_TRUE(menu1.isEnabled());
    EXPECT_GT(host.plotter().SegmentCount(), 0); // the record of the diagram is kept
}

// ---- steep families: every pyramid that reaches the drawn area is listed and drawn ---------------

namespace {

constexpr double kPi = 3.14159265358979323846;

std::string Number(double v) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, v);
    return std::string(buffer, result.ptr);
}

struct Plane {
    double dip, dipDirection;
};

// A families file of the given planes (mean poles in radians, as famgen writes them) and a face.
void WriteDataSet(const std::string& base, const std::vector<Plane>& families, Plane face) {
    std::string fam;
    for (int i = 0; i < 9; ++i)
        fam += "\r\n";
    fam += std::to_string(families.size()) + "\r\n";
    for (const Plane& f : families) {
        const double plunge = (90.0 - f.dip) * kPi / 180.0;
        double angle = (90.0 - f.dipDirection) * kPi / 180.0;
        while (angle < 0)
            angle += 2 * kPi;
        for (double v : {plunge, angle, plunge, angle, 0.5, 0.0})
            fam += Number(v) + "\r\n";
    }
    fam += std::to_string(families.size()) + "\r\n0\r\n";
    for (std::size_t i = 0; i < families.size(); ++i)
        fam += "1\r\n" + std::to_string(i + 1) + "\r\n";
    std::ofstream(base + ".FAM", std::ios::binary) << fam;
    std::ofstream(base + ".PAR", std::ios::binary) << "2.6\r\n0\r\n"
                                                   << Number(face.dip) << "\r\n"
                                                   << Number(face.dipDirection) << "\r\n10\r\n5\r\n";
}

struct Unit {
    double x, y, z;
};

// Upward normal of a plane, computed here from dip and dip direction.
Unit NormalOf(const Plane& p) {
    const double d = p.dip * kPi / 180.0, a = p.dipDirection * kPi / 180.0;
    return {std::sin(d) * std::sin(a), std::sin(d) * std::cos(a), std::cos(d)};
}

double DotU(const Unit& a, const Unit& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

// Sides of a code: +1 above family m ("0"), -1 below ("1").
bool InClosedPyramid(const std::vector<Unit>& normals, const std::string& code, const Unit& u, double slack) {
    for (std::size_t m = 0; m < normals.size(); ++m)
        if ((code[m] == '1' ? -1.0 : 1.0) * DotU(normals[m], u) < -slack)
            return false;
    return true;
}

// The highest z of the directions strictly inside the pyramid, by a dense even sampling of the
// sphere (a Fibonacci lattice); -2 when no sample lies inside.
double SampledHighestZ(const std::vector<Unit>& normals, const std::string& code) {
    const int n = 400000;
    const double golden = kPi * (3.0 - std::sqrt(5.0));
    double best = -2.0;
    for (int i = 0; i < n; ++i) {
        const double z = 1.0 - (2.0 * i + 1.0) / n;
        const double r = std::sqrt(1.0 - z * z);
        const Unit u{r * std::cos(golden * i), r * std::sin(golden * i), z};
        if (z > best && InClosedPyramid(normals, code, u, -1e-9))
            best = z;
    }
    return best;
}

} // namespace

TEST_F(CommandRun, SteepFamiliesListAndDrawEveryPyramidReachingTheDiagram) {
    // A direction is drawn inside radius 5 sqrt(0.9) of the projection when its z is above this.
    const double zLim = (1.0 - 0.9 * 25.0) / (1.0 + 0.9 * 25.0);
    const std::vector<std::vector<Plane>> cases = {
        {{60, 90}},
        {{67, 200}},
        {{70, 90}},
        {{80, 315}},
        {{89, 135}},
        {{80, 0}, {80, 90}},
        {{85, 30}, {88, 100}},
        {{70, 45}, {89, 160}},
        {{67, 200}, {60, 250}},
    };
    int run = 0;
    for (const auto& families : cases) {
        const std::string base = base_ + std::to_string(++run);
        WriteDataSet(base, families, {80, 180});
        std::vector<Unit> normals;
        for (const Plane& p : families)
            normals.push_back(NormalOf(p));
        const std::string label = "case " + std::to_string(run);

        // The pyramids that reach the diagram, found apart from the code under test.
        const std::size_t m = families.size();
        std::vector<std::string> reaching;
        for (unsigned k = 0; k < (1u << m); ++k) {
            std::string code(m, '0');
            for (std::size_t b = 0; b < m; ++b)
                if (k & (1u << b))
                    code[b] = '1';
            const double highest = SampledHighestZ(normals, code);
            ASSERT_GT(std::fabs(highest - zLim), 0.01) << label << " " << code; // no borderline case
            if (highest > zLim)
                reaching.push_back(code);
        }
        // One half-space or wedge each side of every plane, and each reaches the diagram.
        EXPECT_EQ(reaching.size(), std::size_t{1} << m) << label;

        // With one or two families every pyramid holds a whole line and crosses the face: the
        // pyramid holding straight down is sent back with both face digits, and the dialog ends
        // with no code.
        ASSERT_TRUE(orvelt::WriteRunRequest(orvelt::MakeRunRequest(base, 0), folder_.string()).ok());
        const std::string freeFall(m, '1');
        fs::remove(folder_ / "log.txt");
        Answers(freeFall + "1\nOK\n" + freeFall + "0\nOK\n   \nOK\n");
        k::KinematicContext context = Context();
        const k::KinematicResult result = k::KinematicAnalysis(context);
        EXPECT_EQ(result.outcome, k::KinematicOutcome::Written) << label;
        EXPECT_EQ(ReadAll(base + ".RJP"), "\r\n 0 \r\n") << label;
        const auto log = Log();
        ASSERT_EQ(log.size(), 6u) << label;
        EXPECT_EQ(log[1].text, k::CrossesFaceMessage()) << label;
        EXPECT_EQ(log[3].text, k::CrossesFaceMessage()) << label;

        // Listed: exactly the pyramids reaching the diagram, each removable, each crossing the face.
        std::vector<std::string> listed;
        for (const auto& entry : result.listing.list) {
            listed.push_back(entry.code);
            EXPECT_NE(entry.slidingCode, -1) << label << " " << entry.code;
            EXPECT_EQ(k::JudgePyramidCode(entry.code + "0", result.listing.list, static_cast<int>(m)).verdict,
                      k::CodeVerdict::CrossesFace)
                << label << " " << entry.code;
        }
        EXPECT_EQ(listed, reaching) << label;
        // Drawn: each code written once, centred (for square characters) on a point of its own pyramid.
        ASSERT_EQ(result.listing.labels.size(), listed.size());
        for (std::size_t i = 0; i < listed.size(); ++i) {
            int written = 0;
            for (const auto& t : plotter_.Texts().Entries())
                written += t.Text == listed[i] ? 1 : 0;
            EXPECT_GE(written, 1) << label << " " << listed[i];
            const double px = result.listing.labels[i].x + 0.05 * static_cast<double>(m);
            const double py = result.listing.labels[i].y + 0.05;
            const double r2 = px * px + py * py;
            const Unit u{2 * px / (1 + r2), 2 * py / (1 + r2), (1 - r2) / (1 + r2)};
            EXPECT_TRUE(InClosedPyramid(normals, listed[i], u, 1e-9))
                << label << " " << listed[i] << " label at " << px << ", " << py;
        }
    }
}
