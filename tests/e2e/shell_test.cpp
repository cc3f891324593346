// orvelt32 with the real programs of the chain: accented folder and file names all the way
// through, and outside steps that fail after a run that worked.
#include "tests/support/program_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace orvelt::e2e {
namespace {

namespace fs = std::filesystem;
using testing_support::ReadAll;
using testing_support::WriteAll;

// "è" in UTF-8, the file system's encoding; the transcript is UTF-8 too.
const std::string kE = "\xC3\xA8";

class Shell : public ::testing::Test {
protected:
    explicit Shell(const std::string& programName = "prog") : folder_(programName) {}

    void SetUp() override {
        folder_.InstallWhere([](const fs::path& path) { return path.filename() != "language.cfg"; });
        folder_.SetLanguage(1);
        // Viewer and editor that open nothing: the exports end without a message of their own.
        WriteAll(folder_.Program() / "editor.cfg", "/bin/true\r\n/bin/true\r\n");
    }
    void CopyExample(const fs::path& data) { testing_support::CopyExampleDataSet(data); }
    int Run(const std::vector<std::string>& args, const std::string& answers) {
        const int status = folder_.Run("orvelt32", answers, args);
        log_ = folder_.Log();
        return status;
    }
    std::vector<std::vector<std::string>> Messages() const { return folder_.MessageBoxes(); }
    // The main window's caption when it took the menu command `name` (the last time).
    std::string CaptionAt(const std::string& name) const {
        std::string caption = "<not found>";
        for (const auto& row : folder_.Rows())
            if (row.size() == 4 && row[0] == "menu" && row[3] == name) caption = row[1];
        return caption;
    }
    bool PlotWindowShown() const { return log_.find("wait:") != std::string::npos; }
    // Replaces a program of the program folder by one that ends at once and leaves nothing.
    void BreakProgram(const std::string& name) {
        const fs::path path = folder_.Program() / name;
        fs::remove(path);
        WriteAll(path, "#!/bin/sh\nexit 1\n");
        fs::permissions(path, fs::perms::owner_all);
    }
    void RestoreProgram(const std::string& name) {
        fs::copy_file(fs::path(ORVELT_BIN_DIR) / name, folder_.Program() / name, fs::copy_options::overwrite_existing);
    }

    testing_support::ProgramFolder folder_;
    std::string log_;
};

class AccentedNames : public Shell {
protected:
    AccentedNames() : Shell("prog " + kE) {}
};

TEST_F(AccentedNames, OpenMapsExportPseudoRandomAndDuplicate) {
    const fs::path data = folder_.Root() / ("dati " + kE);
    CopyExample(data);
    const std::string mappa = "mappa" + kE;
    ASSERT_EQ(Run({}, "OK\nAperturaFile\n" + (data / "galleria.ril").string() +
                          "\nCalcoliMappeReali\nclose\nEsportaRegioni\nCalcoliMappePseudoCasuali\n" + mappa +
                          "\nclose\nAbout\nOK\nFileDuplica\n" + (data / ("copia " + kE)).string() + "\nfine\n"),
              0)
        << log_;
    // No message: Apri found the data set, every program started from the program folder, the
    // document was made where the report is.
    EXPECT_TRUE(Messages().empty()) << log_;
    EXPECT_EQ(CaptionAt("CalcoliMappeReali"), "ORVELT - galleria");
    for (const char* ext : {".tri", ".tro", ".mr", ".MPT", ".doc"})
        EXPECT_TRUE(fs::exists(data / ("galleria" + std::string(ext)))) << ext;
    // The new data set has the name as typed, in the file system's encoding.
    for (const char* ext : {".ril", ".FAM", ".PAR", ".RJP", ".tri", ".tro"})
        EXPECT_TRUE(fs::exists(data / (mappa + ext))) << ext;
    EXPECT_EQ(CaptionAt("About"), "ORVELT - " + mappa);
    // The about box names the file in capitals, the accented letter too.
    std::string upper = (data / mappa).string();
    for (char& c : upper)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    for (std::size_t at = upper.find(kE); at != std::string::npos; at = upper.find(kE, at))
        upper.replace(at, kE.size(), "\xC3\x88"); // È
    bool shown = false;
    for (const auto& row : folder_.Rows())
        if (row[0] == "form:INFORMAZIONI") shown = row[2] == "File corrente: " + upper;
    EXPECT_TRUE(shown) << log_;
    // The copy of the pseudo-random data set, current at the end; the last folder is the data folder.
    for (const char* ext : {".ril", ".FAM", ".PAR", ".RJP"})
        EXPECT_EQ(ReadAll(data / ("copia " + kE + ext)), ReadAll(data / (mappa + ext))) << ext;
    EXPECT_EQ(CaptionAt("fine"), "ORVELT - copia " + kE);
    EXPECT_EQ(ReadAll(folder_.Program() / "path"), data.string() + "\r\n");

    // The same data set named on the command line.
    ASSERT_EQ(Run({(data / mappa).string()}, "About\nOK\nfine\n"), 0) << log_;
    EXPECT_EQ(CaptionAt("About"), "ORVELT - " + mappa);
}

using StepFailures = Shell;

// Each outside step fails after a run that worked: a message names it, its old output is gone and
// nothing after it runs on stale files.
TEST_F(StepFailures, EachStepIsNamedAndNoStaleFileIsUsed) {
    const fs::path data = folder_.Root() / "dati";
    CopyExample(data);
    const std::string b = (data / "galleria").string();
    const std::string n = (data / "casuale").string();
    ASSERT_EQ(Run({b}, "CalcoliMappeReali\nclose\nCalcoloBlocchi\nCalcoliMappePseudoCasuali\ncasuale\nclose\nfine\n"),
              0)
        << log_;
    ASSERT_TRUE(Messages().empty()) << log_;
    for (const char* ext : {".tri", ".tro", ".mr", ".cvi", ".cvx", ".FAC", ".FOS"})
        ASSERT_TRUE(fs::exists(b + ext)) << ext;
    ASSERT_TRUE(fs::exists(n + ".tri"));

    // A block-pyramid code that does not fit the families (three families, one digit and the face
    // digit) counts as missing: each command says so and starts nothing.
    const std::string code = ReadAll(b + ".RJP");
    WriteAll(b + ".RJP", "01\r\n");
    std::vector<std::string> before;
    for (const char* ext : {".cvi", ".cvo", ".cvx", ".FAC", ".FOS", ".tri", ".tro", ".mr"})
        before.push_back(ReadAll(b + ext));
    ASSERT_EQ(Run({b}, "CalcoloBlocchi\nOK\nCalcoliMappeReali\nOK\nCalcoliMappePseudoCasuali\nOK\nAbout\nOK\nfine\n"),
              0)
        << log_;
    auto boxes = Messages();
    ASSERT_EQ(boxes.size(), 3u) << log_;
    EXPECT_EQ(boxes[0][2], "Occorre eseguire la selezione del cinematismo prima di poter eseguire il calcolo dei "
                           "blocchi.");
    EXPECT_EQ(boxes[1][2], "Occorre eseguire la selezione del cinematismo prima di poter eseguire il calcolo delle "
                           "mappe reali.");
    EXPECT_EQ(boxes[2][2], "Occorre eseguire la selezione del cinematismo prima di poter eseguire la generazione di "
                           "mappe pseudocasuali.");
    EXPECT_EQ(log_.find("Il programma non ha prodotto"), std::string::npos) << log_;
    std::size_t at = 0;
    for (const char* ext : {".cvi", ".cvo", ".cvx", ".FAC", ".FOS", ".tri", ".tro", ".mr"})
        EXPECT_EQ(ReadAll(b + ext), before[at++]) << ext; // nothing started, nothing removed
    EXPECT_FALSE(PlotWindowShown());
    EXPECT_EQ(CaptionAt("About"), "ORVELT - galleria");
    const auto names = [](const std::vector<std::string>& box, const std::string& step, const std::string& file) {
        return box[1] == "ATTENZIONE!" && box[2].find(step) != std::string::npos &&
               box[2].find(file) != std::string::npos;
    };

    // The engines: tracemap, then regsplit and blksafe, each left without output.
    WriteAll(b + ".RJP", code);
    BreakProgram("tracemap");
    ASSERT_EQ(Run({b}, "CalcoliMappeReali\nOK\nfine\n"), 0) << log_;
    boxes = Messages();
    ASSERT_EQ(boxes.size(), 1u) << log_;
    EXPECT_TRUE(names(boxes[0], "tracemap", b + ".tro")) << boxes[0][2];
    EXPECT_FALSE(PlotWindowShown());

    RestoreProgram("tracemap");
    BreakProgram("regsplit");
    ASSERT_EQ(Run({b}, "CalcoliMappeReali\nclose\nCalcoloBlocchi\nOK\nfine\n"), 0) << log_;
    boxes = Messages();
    ASSERT_EQ(boxes.size(), 1u) << log_;
    EXPECT_TRUE(names(boxes[0], "regsplit", b + ".cvo")) << boxes[0][2];
    EXPECT_FALSE(fs::exists(b + ".FAC")); // blkgeom did not run

    RestoreProgram("regsplit");
    BreakProgram("blksafe");
    ASSERT_EQ(Run({b}, "CalcoloBlocchi\nOK\nfine\n"), 0) << log_;
    boxes = Messages();
    ASSERT_EQ(boxes.size(), 1u) << log_;
    EXPECT_TRUE(names(boxes[0], "blksafe", b + ".FOS")) << boxes[0][2];
    EXPECT_TRUE(fs::exists(b + ".FAC"));

    // A step that cannot start at all: one message naming it, and the chain stops.
    fs::remove(folder_.Program() / "feedlines");
    ASSERT_EQ(Run({b}, "CalcoliMappeReali\nOK\nCalcoloBlocchi\nOK\nfine\n"), 0) << log_;
    boxes = Messages();
    ASSERT_EQ(boxes.size(), 2u) << log_;
    EXPECT_NE(boxes[0][2].find("feedlines"), std::string::npos);
    EXPECT_FALSE(fs::exists(b + ".tro"));
    EXPECT_FALSE(PlotWindowShown());
    // No maximum-regions file was left behind to let the block calculation start.
    EXPECT_EQ(boxes[1][2], "Occorre eseguire il calcolo delle mappe delle tracce prima di poter eseguire il calcolo "
                           "dei blocchi.");
}

// A survey or families file that the chain refuses (a survey value that is no number or out of the
// editor's limits, a families value that is no number) is found before anything is removed: one box
// in the chosen language names the command, what to do and the file's reason with its line and
// token; the maps made before stay byte for byte and no step runs.
TEST_F(StepFailures, RefusedSurveyOrFamiliesLeaveTheEarlierMapsAsTheyWere) {
    folder_.SetLanguage(5);
    const fs::path data = folder_.Root() / "dati";
    CopyExample(data);
    const std::string b = (data / "galleria").string();
    ASSERT_EQ(Run({b}, "CalcoliMappeReali\nclose\nfine\n"), 0) << log_;
    ASSERT_TRUE(Messages().empty()) << log_;
    std::map<std::string, std::string> maps;
    for (const char* ext : {".tri", ".tro", ".p", ".mr", ".MPT"}) maps[ext] = ReadAll(b + ext);
    const std::string survey = ReadAll(b + ".ril");
    const std::string families = ReadAll(b + ".FAM");

    struct Case {
        const char* file;
        std::string text;   // the file as refused
        std::string reason; // the reason as the box gives it, after the file's name
    };
    const auto replaced = [](std::string text, const std::string& from, const std::string& to) {
        const std::size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return at == std::string::npos ? text : text.replace(at, from.size(), to);
    };
    const Case cases[] = {
        {".ril", replaced(survey, "\r\n74.4 ", "\r\n7x.4 "), " (line 10: \"7x.4\" is not a number)"},
        {".ril", replaced(survey, " 34.2 ", " 120  "), " (line 10: \"120\" "},
        {".FAM", replaced(families, "\r\n0.2722714\r\n", "\r\n0.27a\r\n"), " (line 11: \"0.27a\" is not a number)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        WriteAll(b + ".ril", c.file == std::string(".ril") ? c.text : survey);
        WriteAll(b + ".FAM", c.file == std::string(".FAM") ? c.text : families);
        // A families file that cannot be read is told when the data set opens, and again by the command.
        const bool told = c.file == std::string(".FAM");
        ASSERT_EQ(Run({b}, std::string(told ? "OK\n" : "") + "CalcoliMappeReali\nOK\nfine\n"), 0) << log_;
        auto boxes = Messages();
        ASSERT_EQ(boxes.size(), told ? 2u : 1u) << log_;
        if (told) boxes.erase(boxes.begin());
        EXPECT_EQ(boxes[0][2].rfind("The real trace maps were not calculated: correct the file named below and "
                                    "calculate them again. The earlier maps stay as they were.\\n",
                                    0),
                  0u)
            << log_;
        EXPECT_NE(boxes[0][2].find(b + c.file + c.reason), std::string::npos) << boxes[0][2];
        for (const auto& [ext, bytes] : maps) EXPECT_EQ(ReadAll(b + ext), bytes) << ext;
        EXPECT_FALSE(PlotWindowShown());
    }
}

// The pseudo-random maps command on a data set whose survey or families scatgen would refuse: one
// box, before the new name is asked for, with the file's reason; the data set made before from it
// stays byte for byte, and the current data set stays current.
TEST_F(StepFailures, RefusedSurveyOrFamiliesLeaveTheEarlierPseudoRandomMapsAsTheyWere) {
    folder_.SetLanguage(5);
    const fs::path data = folder_.Root() / "dati";
    CopyExample(data);
    const std::string b = (data / "galleria").string();
    const std::string n = (data / "casuale").string();
    ASSERT_EQ(Run({b}, "CalcoliMappePseudoCasuali\ncasuale\nclose\nfine\n"), 0) << log_;
    ASSERT_TRUE(Messages().empty()) << log_;
    std::map<std::string, std::string> made;
    for (const char* ext : {".ril", ".FAM", ".PAR", ".RJP", ".tri", ".tro", ".p", ".mr"}) {
        ASSERT_TRUE(fs::exists(n + ext)) << ext;
        made[ext] = ReadAll(n + ext);
    }
    const std::string survey = ReadAll(b + ".ril");
    const std::string families = ReadAll(b + ".FAM");
    const auto replaced = [](std::string text, const std::string& from, const std::string& to) {
        const std::size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return at == std::string::npos ? text : text.replace(at, from.size(), to);
    };
    const struct {
        std::string survey, families;
        std::string reason; // after the file's name
    } cases[] = {
        {replaced(survey, "\r\n74.4 ", "\r\n7x.4 "), families, ".ril (line 10: \"7x.4\" is not a number)"},
        {survey, replaced(families, "\r\n0.2722714\r\n", "\r\n0.27a\r\n"), ".FAM (line 11: \"0.27a\" is not a number)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reason);
        WriteAll(b + ".ril", c.survey);
        WriteAll(b + ".FAM", c.families);
        // A families file that cannot be read is told when the data set opens, and again by the command.
        const bool told = c.families != families;
        ASSERT_EQ(Run({b}, std::string(told ? "OK\n" : "") + "CalcoliMappePseudoCasuali\nOK\nAbout\nOK\nfine\n"), 0)
            << log_;
        auto boxes = Messages();
        ASSERT_EQ(boxes.size(), told ? 2u : 1u) << log_;
        if (told) boxes.erase(boxes.begin());
        EXPECT_EQ(boxes[0][2].rfind("The pseudo-random maps were not generated: correct the file named below and "
                                    "generate them again. No file was written or removed.\\n",
                                    0),
                  0u)
            << log_;
        EXPECT_NE(boxes[0][2].find(b + c.reason), std::string::npos) << boxes[0][2];
        for (const auto& [ext, bytes] : made) EXPECT_EQ(ReadAll(n + ext), bytes) << ext;
        EXPECT_FALSE(PlotWindowShown());
        EXPECT_EQ(CaptionAt("About"), "ORVELT - galleria");
    }
}

// A face out of the editor's limits is told when the data set is opened, with its reason; each
// command that needs the face then says, in one box, that it must be mended, and nothing is
// written from it: no block-pyramid code, no trace-map input, no wire frame, report or face polygons.
TEST_F(StepFailures, AFaceOutOfLimitsIsToldOnceAndTheCommandsAskToMendIt) {
    const fs::path data = folder_.Root() / "dati";
    CopyExample(data);
    const std::string b = (data / "galleria").string();
    const std::string code = ReadAll(b + ".RJP");
    struct Case {
        const char* face;
        std::string reason;
    };
    const std::string tail = "\r\n";
    const Case cases[] = {
        // Each refusal names the value's line: one line holds the six here.
        {"2.7 0 120 180 40 20", "(riga 1: \"120\" inclinazione del fronte fuori dei limiti (da 0 a 90 gradi))"},
        {"2.7 0 100 180 40 20", "(riga 1: \"100\" inclinazione del fronte fuori dei limiti (da 0 a 90 gradi))"},
        {"2.7 0 -1 180 40 20", "(riga 1: \"-1\" inclinazione del fronte fuori dei limiti (da 0 a 90 gradi))"},
        {"2.7 0 80 1e300 40 20",
         "(riga 1: \"1e+300\" immersione del fronte fuori dei limiti (da -360 a 720 gradi))"},
        {"2.7 0 80 180 40 0", "(riga 1: \"0\" altezza del fronte non maggiore di zero)"},
        {"2.7 0 80 180 -40 20", "(riga 1: \"-40\" larghezza del fronte non maggiore di zero)"},
        {"2.7 0 NaN 180 40 20", "(riga 1: \"NaN\" non " + kE + " un numero)"},
    };
    const std::string mend = "Occorre correggere i parametri del fronte prima di poter eseguire ";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.face);
        WriteAll(b + ".PAR", std::string(c.face) + tail);
        // The maps of an earlier run, for the block command to start from.
        WriteAll(b + ".RJP", code);
        WriteAll(b + ".mr", "1\r\n 3 1 2 3\r\n");
        for (const char* ext : {".tri", ".tro", ".FAC", ".FOS", ".FOR"})
            fs::remove(b + ext);
        ASSERT_EQ(Run({b}, "OK\nCalcoloBlocchi\nOK\nCalcoliMappeReali\nOK\nStampaAnalisi\nOK\nfine\n"), 0)
            << log_;
        fs::remove(b + ".RJP");
        const auto first = Messages();
        ASSERT_EQ(Run({b}, "OK\nCalcoloAnalisiBlocchi\nOK\nfine\n"), 0) << log_;
        auto boxes = Messages();
        boxes.insert(boxes.begin(), first.begin(), first.end());
        ASSERT_EQ(boxes.size(), 6u) << log_;
        const std::string refusal = "Dato non valido nel file: " + b + ".PAR " + c.reason;
        EXPECT_EQ(boxes[0][2], refusal);
        EXPECT_EQ(boxes[1][2], mend + "il calcolo dei blocchi.");
        EXPECT_EQ(boxes[2][2], mend + "il calcolo delle mappe reali.");
        EXPECT_EQ(boxes[3][2], mend + "la stampa dei diagrammi dei cinematismi.");
        EXPECT_EQ(boxes[4][2], refusal);
        EXPECT_EQ(boxes[5][2], mend + "l'analisi del cinematismo dei blocchi.");
        for (const char* ext : {".RJP", ".tri", ".tro", ".FAC", ".FOS", ".FOR", ".cvx"})
            EXPECT_FALSE(fs::exists(b + ext)) << ext;
        EXPECT_FALSE(PlotWindowShown());
    }
}

// Maps that stopped (tracemap run on a trace-map input with a trace beyond its coordinate limits,
// as an outside program may write one; a survey never gives one) give no blocks: the block command
// says the maps must be computed again and why, and starts nothing.
TEST_F(StepFailures, BlocksAfterMapsThatStoppedAskForTheMapsAgain) {
    const fs::path data = folder_.Root() / "dati";
    CopyExample(data);
    const std::string b = (data / "galleria").string();
    ASSERT_EQ(Run({b}, "CalcoliMappeReali\nclose\nfine\n"), 0) << log_;
    // The first trace of the input starts 150 km along the face; tracemap run on it where
    // orvelt32 runs it.
    std::string input = ReadAll(b + ".tri");
    const std::size_t at = input.find("1.960000 ");
    ASSERT_NE(at, std::string::npos) << input;
    input.replace(at, 8, "150000");
    WriteAll(b + ".tri", input);
    WriteAll(folder_.Work() / "orvname", b + ".tri\r\n" + b + ".tro\r\n" + b + ".p\r\n" + b + ".mr\r\n");
    ASSERT_EQ(folder_.Run("tracemap", ""), 0);
    ASSERT_EQ(Run({b}, "CalcoloBlocchi\nOK\nfine\n"), 0) << log_;
    const auto boxes = Messages();
    ASSERT_GE(boxes.size(), 1u) << log_;
    const auto& last = boxes.back();
    EXPECT_EQ(last[2].rfind("Le mappe delle tracce non sono valide: occorre eseguire di nuovo il calcolo delle "
                            "mappe delle tracce prima di poter eseguire il calcolo dei blocchi.\\nil calcolo delle "
                            "mappe si " + kE + " fermato: " + b + ".tro\\n",
                            0),
              0u)
        << last[2];
    EXPECT_NE(last[2].find("FUORI DAI LIMITI"), std::string::npos) << last[2];
    for (const char* ext : {".cvi", ".cvo", ".cvx", ".FAC", ".FOS"})
        EXPECT_FALSE(fs::exists(b + ext)) << ext;
}

// The engines leave their reason too when they cannot name or write their files: tracemap with
// its outputs in a folder that does not exist, regsplit without its file list.
TEST_F(StepFailures, EnginesLeaveTheirReason) {
    const fs::path reasonFile = folder_.Root() / "reason";
    folder_.SetEnvironment("ORVELT_REASON", reasonFile.string());
    const fs::path missing = folder_.Root() / "missing";
    WriteAll(folder_.Work() / "orvname", (folder_.Root() / "none.tri").string() + "\r\n" +
                                             (missing / "x.tro").string() + "\r\n" + (missing / "x.p").string() +
                                             "\r\n" + (missing / "x.mr").string() + "\r\n");
    ASSERT_EQ(folder_.Run("tracemap", ""), 0);
    std::string reason = ReadAll(reasonFile);
    EXPECT_EQ(reason.substr(0, 3), "4\r\n") << reason; // a write error
    EXPECT_NE(reason.find((missing / "x.tro").string()), std::string::npos) << reason;

    fs::remove(reasonFile);
    fs::remove(folder_.Work() / "orvname");
    ASSERT_EQ(folder_.Run("regsplit", ""), 0);
    reason = ReadAll(reasonFile);
    EXPECT_EQ(reason.substr(0, 3), "1\r\n") << reason; // no such file
    EXPECT_NE(reason.find("orvname"), std::string::npos) << reason;
}

// The code typed without its face digit is sent back with what a code holds; an analysis ended
// without a code leaves the maps to say that the choice is still to be made; a code of the right
// form then runs the maps without any other message.
TEST_F(Shell, CodeWithoutTheFaceDigitIsAskedAgainAndTheMapsNeedACode) {
    const fs::path data = folder_.Root() / "dati";
    CopyExample(data);
    const std::string b = (data / "galleria").string();
    fs::remove(b + ".RJP");
    ASSERT_EQ(Run({b}, "CalcoloAnalisiBlocchi\n011\nOK\n\nOK\nCalcoliMappeReali\nOK\nCalcoloBlocchi\nOK\n"
                       "CalcoloAnalisiBlocchi\n011\nOK\n0111\nCalcoliMappeReali\nclose\nfine\n"),
              0)
        << log_;
    const auto boxes = Messages();
    ASSERT_EQ(boxes.size(), 5u) << log_;
    for (std::size_t i : {0u, 4u}) {
        EXPECT_NE(boxes[i][2].find("ha una cifra 0, 1 o 2 per ogni famiglia, seguita dalla cifra del fronte"),
                  std::string::npos)
            << boxes[i][2];
        EXPECT_NE(boxes[i][2].find("Cifre del codice: 4"), std::string::npos) << boxes[i][2];
    }
    EXPECT_NE(boxes[1][2].find("La Block Pyramid non " + kE + " ancora stata definita"), std::string::npos);
    EXPECT_EQ(boxes[2][2], "Occorre eseguire la selezione del cinematismo prima di poter eseguire il calcolo delle "
                           "mappe reali.");
    EXPECT_EQ(boxes[3][2], "Occorre eseguire la selezione del cinematismo prima di poter eseguire il calcolo dei "
                           "blocchi.");
    // Nothing opaque: no step was reported as failed.
    EXPECT_EQ(log_.find("Il programma non ha prodotto"), std::string::npos) << log_;
    EXPECT_EQ(ReadAll(b + ".RJP"), "0111\r\n 1 \r\n");
    for (const char* ext : {".tri", ".tro", ".p", ".mr"})
        EXPECT_TRUE(fs::exists(b + ext)) << ext;
    EXPECT_TRUE(PlotWindowShown());
}

// A survey famgen refuses (a dip of 95) writes no family: the code and the maps made before stay
// byte for byte.
TEST_F(Shell, RefusedSurveyKeepsTheCodeAndTheMaps) {
    const fs::path data = folder_.Root() / "dati";
    CopyExample(data);
    const std::string b = (data / "galleria").string();
    ASSERT_EQ(Run({b}, "CalcoliMappeReali\nclose\nfine\n"), 0) << log_;
    std::string survey = ReadAll(b + ".ril");
    const auto at = survey.find("\r\n74.4 ");
    ASSERT_NE(at, std::string::npos);
    survey.replace(at + 2, 4, "95.0");
    WriteAll(b + ".ril", survey);
    std::map<std::string, std::string> before;
    for (const char* ext : {".FAM", ".RJP", ".mr", ".tro", ".tri"}) before[ext] = ReadAll(b + ext);
    ASSERT_EQ(Run({b}, "CalcoliGenerazioneFamiglie\nOK\nfine\n"), 0) << log_;
    const auto boxes = Messages();
    ASSERT_EQ(boxes.size(), 1u) << log_;
    EXPECT_NE(boxes[0][2].find("galleria.ril"), std::string::npos) << boxes[0][2];
    for (const auto& [ext, bytes] : before) EXPECT_EQ(ReadAll(b + ext), bytes) << ext;
}

// famgen left before its confirmation (Esc in the linkage dialog, Cancel in the level box, Esc on
// the confirmation): one information box says the families were not generated, and the families,
// their report, the code and the maps stay byte for byte.
TEST_F(Shell, FamgenLeftBeforeConfirmingTellsAndKeepsEverything) {
    const fs::path data = folder_.Root() / "dati";
    CopyExample(data);
    const std::string b = (data / "galleria").string();
    ASSERT_EQ(Run({b}, "CalcoliMappeReali\nclose\nfine\n"), 0) << log_;
    WriteAll(b + ".TBF", "report of the families\r\n");
    std::map<std::string, std::string> before;
    for (const char* ext : {".FAM", ".TBF", ".RJP", ".mr", ".tro", ".tit"}) before[ext] = ReadAll(b + ext);
    for (const char* answers : {"<cancel>\n", "3\n<cancel>\n", "3\n3\nok\nok\n30\n<cancel>\n"}) {
        SCOPED_TRACE(answers);
        ASSERT_EQ(Run({b}, std::string("CalcoliGenerazioneFamiglie\n") + answers + "OK\nfine\n"), 0) << log_;
        const auto boxes = Messages();
        ASSERT_EQ(boxes.size(), 1u) << log_;
        EXPECT_EQ(boxes[0][1], "Generazione Famiglie");
        EXPECT_EQ(boxes[0][2], "Le famiglie non sono state generate: la cluster analysis " + kE +
                                   " stata lasciata prima della conferma. Il file delle famiglie, il suo tabulato e "
                                   "i risultati che ne dipendono restano come erano.");
        for (const auto& [ext, bytes] : before) EXPECT_EQ(ReadAll(b + ext), bytes) << ext;
    }
}

// A survey saved by a spreadsheet (values separated by tabs, some with blanks too) gives famgen
// the same families as the survey of blanks.
TEST_F(Shell, TabSeparatedSurveyGivesTheSameFamilies) {
    const fs::path blanks = folder_.Root() / "spazi";
    const fs::path tabs = folder_.Root() / "tab";
    CopyExample(blanks);
    CopyExample(tabs);
    std::string survey = ReadAll(tabs / "galleria.ril");
    std::size_t line = 0;
    std::string tabbed;
    for (std::size_t at = 0, end; at < survey.size(); at = end + 2, ++line) {
        end = survey.find("\r\n", at);
        std::string text = survey.substr(at, end - at);
        if (line >= 9) {
            // Each run of blanks becomes one tab; every third line keeps a blank before it.
            std::string cells;
            bool blank = false;
            for (char c : text) {
                if (c == ' ') {
                    blank = true;
                    continue;
                }
                if (blank && !cells.empty()) cells += line % 3 == 0 ? " \t" : "\t";
                blank = false;
                cells += c;
            }
            text = cells;
        }
        tabbed += text + "\r\n";
    }
    ASSERT_NE(tabbed.find('\t'), std::string::npos);
    WriteAll(tabs / "galleria.ril", tabbed);
    const std::string answers = "CalcoliGenerazioneFamiglie\n3\n3\nok\nok\n30\nconferma\nfine\n";
    ASSERT_EQ(Run({(blanks / "galleria").string()}, answers), 0) << log_;
    ASSERT_EQ(Run({(tabs / "galleria").string()}, answers), 0) << log_;
    EXPECT_TRUE(Messages().empty()) << log_;
    EXPECT_EQ(ReadAll(tabs / "galleria.FAM"), ReadAll(blanks / "galleria.FAM"));
}

// A data-set name as long as the file system lets its files be (250 characters and the
// extensions): families, code and maps are made and saved.
TEST_F(Shell, LongestDataSetNameRunsFamiliesCodeAndMaps) {
    const fs::path data = folder_.Root() / "dati";
    CopyExample(data);
    std::string name;
    while (name.size() < 250) name += "Galleria-" + kE + "_";
    name.resize(250);
    if ((static_cast<unsigned char>(name.back()) & 0xC0) == 0xC0) name.back() = 'x'; // no cut letter
    const std::string b = (data / name).string();
    for (const char* ext : {".ril", ".PAR", ".tit"})
        fs::rename(data / ("galleria" + std::string(ext)), b + ext);
    ASSERT_EQ(Run({b}, "CalcoliGenerazioneFamiglie\n3\n3\nok\nok\n30\nconferma\nCalcoloAnalisiBlocchi\n0111\n"
                       "CalcoliMappeReali\nclose\nfine\n"),
              0)
        << log_;
    EXPECT_TRUE(Messages().empty()) << log_;
    for (const char* ext : {".FAM", ".TBF", ".tri", ".tro", ".mr"})
        EXPECT_TRUE(fs::exists(b + ext)) << ext;
    EXPECT_EQ(ReadAll(b + ".RJP"), "0111\r\n 1 \r\n");
    EXPECT_TRUE(PlotWindowShown());
    // No temporary file of a save is left beside them.
    for (const auto& entry : fs::directory_iterator(data))
        EXPECT_NE(entry.path().filename().string().front(), '.') << entry.path();
}

// Every file under `root` with its bytes.
std::map<std::string, std::string> Snapshot(const fs::path& root) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(root))
        if (entry.is_regular_file()) files[entry.path().string()] = ReadAll(entry.path());
    return files;
}

// A data set "g " beside "g", and one in a folder whose name holds a line end: the hand-over files
// could not carry their paths (the chain would read and write g.*, or the folder's parent), so
// opening them is refused with a message, from the command line, with Apri and with Duplica; the
// commands that follow find no data set, and no file of either data set changes.
TEST_F(Shell, DataSetNamesTheHandOverFilesCannotCarryAreRefusedAtOpening) {
    const fs::path data = folder_.Root() / "dati";
    const fs::path broken = data / "a\nb";
    CopyExample(data);
    CopyExample(broken);
    for (const fs::path& folder : {data, broken})
        for (const char* ext : {".ril", ".FAM", ".PAR", ".tit", ".RJP", ".mr", ".p", ".tro", ".tri"})
            if (fs::exists(folder / ("galleria" + std::string(ext)))) {
                fs::copy_file(folder / ("galleria" + std::string(ext)), folder / ("g " + std::string(ext)));
                fs::rename(folder / ("galleria" + std::string(ext)), folder / ("g" + std::string(ext)));
            }
    const auto before = Snapshot(data);
    const std::string refused = "finisce con uno spazio o il suo percorso contiene un carattere di controllo";
    const std::string noDataSet = "Occorre definire il nome del file";
    const std::string chain = "CalcoloAnalisiBlocchi\nOK\nCalcoliMappeReali\nOK\nCalcoloBlocchi\nOK\n";

    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::string answers;
    };
    const Case cases[] = {
        {"command line g", {(data / "g ").string()}, "OK\n" + chain + "fine\n"},
        {"command line folder", {(broken / "g").string()}, "OK\n" + chain + "fine\n"},
        {"Apri g", {}, "OK\nAperturaFile\n" + (data / "g .ril").string() + "\nOK\n" + chain + "fine\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(Run(c.args, c.answers), 0) << log_;
        const auto boxes = Messages();
        ASSERT_GE(boxes.size(), 2u) << log_;
        EXPECT_NE(boxes[0][2].find(refused), std::string::npos) << log_;
        for (std::size_t i = 1; i < boxes.size(); ++i)
            EXPECT_NE(boxes[i][2].find(noDataSet), std::string::npos) << boxes[i][2];
        EXPECT_EQ(CaptionAt("CalcoloBlocchi"), "ORVELT 32"); // no data set open
    }

    // Duplica from "g" onto "h ": refused, then cancelled; "g" stays the data set.
    ASSERT_EQ(Run({(data / "g").string()},
                  "FileDuplica\n" + (data / "h .ril").string() + "\nOK\n<cancel>\nAbout\nOK\nfine\n"),
              0)
        << log_;
    const auto boxes = Messages();
    ASSERT_FALSE(boxes.empty()) << log_;
    EXPECT_NE(boxes[0][2].find(refused), std::string::npos) << log_;
    EXPECT_EQ(CaptionAt("About"), "ORVELT - g");
    EXPECT_EQ(Snapshot(data), before);
}

// A new data set named with a tab for the pseudo-random maps: the name is refused as a name (the
// tab shown as "?"), not as a failed write of the hand-over file, and nothing is written.
TEST_F(Shell, PseudoRandomDataSetNameHoldingATabIsRefusedAsAName) {
    const fs::path data = folder_.Root() / "dati";
    CopyExample(data);
    const std::string b = (data / "galleria").string();
    const auto before = Snapshot(data);
    ASSERT_EQ(Run({b}, "CalcoliMappePseudoCasuali\ncas\tuale\nOK\nAbout\nOK\nfine\n"), 0) << log_;
    const auto boxes = Messages();
    ASSERT_EQ(boxes.size(), 1u) << log_;
    EXPECT_EQ(
        boxes[0][2],
        "Il nome del set di dati finisce con uno spazio o il suo percorso contiene un carattere di controllo "
        "(per esempio una tabulazione nel nome o un ritorno a capo nel nome di una cartella): i programmi di "
        "calcolo non lo ritroverebbero. Scegliere un altro nome o un'altra cartella.\\n\"" +
            (data / "cas?uale").string() + "\"")
        << log_;
    EXPECT_EQ(CaptionAt("About"), "ORVELT - galleria");
    EXPECT_EQ(Snapshot(data), before);
}

// Messages name files as the file system holds them, in folders whose names Windows-1252 cannot
// hold too, and their details come in the chosen language: a failed step with its reason, and a
// new data set whose name a folder holds already.
struct FolderCase {
    const char* folder; // UTF-8
    int language;
    const char* stepFailed;
    const char* invalidValue;
    const char* reason;
    const char* writeError;
    const char* folderExists;
};

class NamedFolders : public Shell, public ::testing::WithParamInterface<FolderCase> {};

TEST_P(NamedFolders, MessagesNameTheFilesAsTheFileSystemHoldsThem) {
    const FolderCase& c = GetParam();
    folder_.SetLanguage(c.language);
    const fs::path data = folder_.Root() / c.folder;
    CopyExample(data);
    const std::string b = (data / "galleria").string();
    // A face out of limits: opening the data set tells of it with its reason; the maps then only
    // ask for it to be mended.
    const std::string face = ReadAll(b + ".PAR");
    WriteAll(b + ".PAR", "2.7\r\n0\r\n120\r\n180\r\n40\r\n20\r\n");
    ASSERT_EQ(Run({b}, "OK\nCalcoliMappeReali\nOK\nfine\n"), 0) << log_;
    auto boxes = Messages();
    ASSERT_EQ(boxes.size(), 2u) << log_;
    EXPECT_EQ(boxes[0][2], std::string(c.invalidValue) + ": " + b + ".PAR (" + c.reason + ")");

    WriteAll(b + ".PAR", face);
    const std::string v = (data / "casuale").string();
    fs::create_directory(v + ".ril");
    ASSERT_EQ(Run({b}, "CalcoliMappePseudoCasuali\ncasuale\nOK\nfine\n"), 0) << log_;
    boxes = Messages();
    ASSERT_EQ(boxes.size(), 1u) << log_;
    EXPECT_EQ(boxes[0][2], std::string(c.stepFailed) + ": scatgen, " + v + ".tri\\n" + c.writeError + ": " +
                               v + ".ril (" + c.folderExists + ")");
}

const char* const kGermanStep = "Das Programm hat die erwartete Datei nicht erzeugt";
const char* const kGermanReason = "Zeile 3: \"120\" Neigung der Wand außerhalb der Grenzen (0 bis 90 Grad)";

INSTANTIATE_TEST_SUITE_P(
    Folders, NamedFolders,
    ::testing::Values(
        FolderCase{"łódź", 2, kGermanStep, "Ungültiger Wert in der Datei", kGermanReason,
                   "Fehler beim Schreiben der Datei", "ein Ordner mit diesem Namen ist bereits vorhanden"},
        FolderCase{"dati è", 5, "The program did not produce the expected file", "Invalid value in the file",
                   "line 3: \"120\" face dip out of limits (0 to 90 degrees)",
                   "Error writing the file", "a folder with this name already exists"},
        FolderCase{"データ", 2, kGermanStep, "Ungültiger Wert in der Datei", kGermanReason,
                   "Fehler beim Schreiben der Datei", "ein Ordner mit diesem Namen ist bereits vorhanden"}));

} // namespace
} // namespace orvelt::e2e
