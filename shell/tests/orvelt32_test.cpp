// orvelt32 run as a program in a private program folder, driven by scripted answers.
#include "tests/support/program_folder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <thread>
#include <string>
#include <vector>

namespace orvelt::shell {
namespace {

namespace fs = std::filesystem;
using testing_support::FilesOf;
using testing_support::ReadAll;
using testing_support::WriteAll;


class Orvelt32 : public ::testing::Test {
protected:
    void SetUp() override {
        // The program folder: the program and the shipped files, Italian already chosen.
        folder_.InstallWithShippedFiles({"orvelt32"});
        folder_.SetLanguage(1);
        folder_.SetTimeout(std::chrono::milliseconds(60000));
    }

    // Runs orvelt32 with the arguments and answers; returns the exit status.
    int Run(const std::vector<std::string>& args, const std::string& answers) {
        return folder_.Run("orvelt32", answers, args);
    }
    // Transcript lines split into kind, title, text and answer.
    std::vector<std::vector<std::string>> Log() const { return folder_.Rows(); }
    // The caption of the main window when it took its menu command `name`.
    std::string CaptionAt(const std::string& name) const {
        for (const auto& row : Log())
            if (row.size() == 4 && row[0] == "menu" && row[3] == name) return row[1];
        return "<not found>";
    }
    std::string Work(const std::string& name) const { return (work_ / name).string(); }
    void Touch(const fs::path& path, const std::string& text = "x\r\n") {
        fs::create_directories(path.parent_path());
        WriteAll(path, text);
    }

    // Trace maps that regsplit's reader takes: three intersection points and one region whose
    // sides are of family 1.
    void Maps(const fs::path& base) {
        Touch(base.string() + ".p", " Punti intersezione tracce attive\r\n    1\r\n0\r\n    3\r\n"
                                    "    1    0.0000    0.0000\r\n    2    4.0000    0.0000\r\n"
                                    "    3    4.0000    3.0000\r\n");
        Touch(base.string() + ".mr", " Dati delle regioni massime\r\n    1\r\n0\r\n"
                                     "    1    4     6.000     2.667     1.000\r\n    1    3    2    1\r\n"
                                     "    1    1    1\r\n");
    }

    void FakeProgram(const std::string& name, const std::string& extra = {});
    // A data set with one family and a face (valid files: orvelt32 reads them when it opens).
    void DataSet(const fs::path& base, const std::vector<std::string>& extensions) {
        for (const auto& ext : extensions) {
            if (ext == ".FAM")
                Touch(base.string() + ext, std::string(9, '\n') + "1\n0\n0\n0.5\n0.2\n0.5\n0\n1\n0\n0\n");
            else if (ext == ".PAR")
                Touch(base.string() + ext, "2.6\n0\n70\n120\n30\n20\n");
            else if (ext == ".RJP")
                Touch(base.string() + ext, "01\r\n 1 \r\n");
            else
                Touch(base.string() + ext);
        }
    }

    testing_support::ProgramFolder folder_;
    const fs::path& root_ = folder_.Root();
    const fs::path program_ = folder_.Program();
    const fs::path work_ = folder_.Work();
};

TEST_F(Orvelt32, WithoutCommandLineTheAboutBoxComesFirst) {
    Touch(work_ / "temporan");
    Touch(work_ / "orvname");
    EXPECT_EQ(Run({}, "OK\nfine\n"), 0);
    const auto log = Log();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0][0], "form:INFORMAZIONI");
    EXPECT_EQ(log[0][2], ""); // no data set yet
    EXPECT_EQ(log[1][1], "ORVELT 32");
    // Exit removes the hand-over files of the current folder.
    EXPECT_FALSE(fs::exists(work_ / "temporan"));
    EXPECT_FALSE(fs::exists(work_ / "orvname"));
    EXPECT_TRUE(fs::is_directory(program_ / "data"));
}

TEST_F(Orvelt32, DataSetOnTheCommandLineOpensWithoutAboutBox) {
    Touch(work_ / "Face1.ril"); // a data set holding only its survey
    EXPECT_EQ(Run({Work("Face1")}, "About\nOK\nfine\n"), 0);
    const auto log = Log();
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0][0], "menu");
    EXPECT_EQ(log[0][1], "ORVELT - face1");
    EXPECT_EQ(log[1][0], "form:INFORMAZIONI");
    std::string upper = Work("Face1");
    for (auto& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_EQ(log[1][2], "File corrente: " + upper);
}

TEST_F(Orvelt32, MissingDataSetOnTheCommandLineOpensNothing) {
    EXPECT_EQ(Run({Work("nothing")}, "fine\n"), 0);
    const auto log = Log();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0][1], "ORVELT 32");
}

TEST_F(Orvelt32, ApriOnNewExistingAndCancelled) {
    Touch(work_ / "prova.ril");
    EXPECT_EQ(Run({}, "OK\nAperturaFile\n<cancel>\nAbout\nOK\n"
                      "AperturaFile\n" + Work("nuovo") + "\nFileDuplica\n<cancel>\n"
                      "AperturaFile\n" + Work("prova.ril") + "\nfine\n"),
              0);
    EXPECT_EQ(CaptionAt("About"), "ORVELT 32");
    EXPECT_EQ(CaptionAt("FileDuplica"), "ORVELT - nuovo");
    EXPECT_EQ(CaptionAt("fine"), "ORVELT - prova");
    // Only the existing data set's folder is kept as the last folder.
    EXPECT_EQ(ReadAll(program_ / "path"), work_.string() + "\r\n");
}

TEST_F(Orvelt32, DuplicaCopiesTheDataSetIntoADottedFolder) {
    const fs::path src = work_ / "src";
    for (const char* ext : {".ril", ".FAM", ".PAR", ".tit"}) Touch(src / ("prova" + std::string(ext)), ext);
    const fs::path dst = work_ / "ann.lee";
    fs::create_directories(dst);
    Touch(dst / "copia.ril", "old");
    EXPECT_EQ(Run({(src / "prova").string()},
                  "FileDuplica\n" + (dst / "copia.dat").string() + "\nNo\n<cancel>\nAbout\nOK\n"
                  "FileDuplica\n" + (dst / "copia").string() + "\nYes\nfine\n"),
              0);
    EXPECT_EQ(CaptionAt("About"), "ORVELT - prova"); // the refused copy changed nothing
    EXPECT_EQ(CaptionAt("fine"), "ORVELT - copia");
    for (const char* ext : {".ril", ".FAM", ".PAR", ".tit"})
        EXPECT_EQ(ReadAll(dst / ("copia" + std::string(ext))), ext) << ext;
    EXPECT_EQ(ReadAll(program_ / "path"), dst.string() + "\r\n");
    bool asked = false;
    for (const auto& row : Log())
        if (row[0] == "msgbox" && row[1] == "ATTENZIONE!" &&
            row[2] == "I file indicati esistono gi\xC3\xA0. Volete sovrascriverli?\\n\\nSaranno sostituiti dalla copia:"
                      "\\ncopia.ril")
            asked = true;
    EXPECT_TRUE(asked);
}

TEST_F(Orvelt32, AFailedDuplicaLeavesTheDataSetAsItWas) {
    for (const char* ext : {".ril", ".PAR", ".tit"}) Touch(work_ / "src" / ("prova" + std::string(ext)), ext);
    const fs::path dst = work_ / "nuovi";
    fs::create_directories(dst / "copia.PAR"); // a folder where a copy must go: that copy fails
    WriteAll(program_ / "path", "/somewhere/else\r\n");
    FakeProgram("famgen", "pwd > '" + (root_ / "pwd.txt").string() + "'");
    EXPECT_EQ(Run({(work_ / "src" / "prova").string()},
                  "FileDuplica\n" + (dst / "copia").string() + "\nOK\nAbout\nOK\nCalcoliGenerazioneFamiglie\nfine\n"),
              0);
    const auto log = Log();
    ASSERT_GE(log.size(), 3u);
    EXPECT_EQ(log[2][0], "msgbox");
    EXPECT_EQ(log[2][2], "Impossibile copiare il file: " + (dst / "copia.PAR").string() +
                             " (esiste gi\xC3\xA0 una cartella con questo nome)\\nNessun file \xC3\xA8 stato copiato: il "
                             "set di dati di destinazione \xC3\xA8 rimasto com'era.");
    // Caption, current data set, current folder and last folder as before.
    EXPECT_EQ(CaptionAt("About"), "ORVELT - prova");
    std::string upper = (work_ / "src" / "prova").string();
    for (auto& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_EQ(log[4][2], "File corrente: " + upper);
    EXPECT_EQ(ReadAll(root_ / "pwd.txt"), work_.string() + "\n");
    EXPECT_EQ(ReadAll(program_ / "path"), "/somewhere/else\r\n");
}

TEST_F(Orvelt32, DuplicaOntoItselfKeepsTheFiles) {
    for (const char* ext : {".ril", ".PAR"}) Touch(work_ / ("prova" + std::string(ext)), ext);
    EXPECT_EQ(Run({Work("prova")}, "FileDuplica\n" + Work("prova") + "\nYes\nfine\n"), 0);
    EXPECT_EQ(ReadAll(work_ / "prova.ril"), ".ril");
    EXPECT_EQ(ReadAll(work_ / "prova.PAR"), ".PAR");
}

// A folder holding the data sets prova, prova.1 and copia.1: Duplica copies prova's files only,
// touches copia.1 only after a Yes to its question, and then makes it a copy of prova whole.
TEST_F(Orvelt32, DuplicaCopiesOnlyItsDataSetAndReplacesOnlyWhatItAsked) {
    DataSet(work_ / "prova", {".ril", ".FAM", ".PAR", ".tit"});
    WriteAll(work_ / "prova.1.ril", "rilievo di prova.1\r\n");
    WriteAll(work_ / "prova.1.FAM", "famiglie di prova.1\r\n");
    WriteAll(work_ / "prova.1.RJP", "01\r\n 1 \r\n");
    WriteAll(work_ / "copia.1.ril", "rilievo di copia.1\r\n");
    WriteAll(work_ / "copia.1.FOS", "risultati di copia.1\r\n");
    const auto before = FilesOf(work_);
    // The question names the file the copy replaces and the earlier result it removes.
    const std::string question = "I file indicati esistono gi\xC3\xA0. Volete sovrascriverli?\\n\\nSaranno sostituiti "
                                 "dalla copia:\\ncopia.1.ril\\n\\nSaranno rimossi (risultati del set di dati "
                                 "sostituito):\\ncopia.1.FOS";

    // copia does not exist: no question, and only prova's four files are copied.
    ASSERT_EQ(Run({Work("prova")}, "FileDuplica\n" + Work("copia.ril") + "\nfine\n"), 0);
    for (const auto& row : Log()) EXPECT_NE(row[0], "msgbox") << row[2];
    auto after = FilesOf(work_);
    for (const auto& [name, bytes] : before) EXPECT_EQ(after[name], bytes) << name;
    for (const char* ext : {".ril", ".FAM", ".PAR", ".tit"})
        EXPECT_EQ(after["copia" + std::string(ext)], before.at("prova" + std::string(ext))) << ext;
    EXPECT_EQ(after.size(), before.size() + 4);
    EXPECT_EQ(CaptionAt("fine"), "ORVELT - copia");

    // copia.1.ril chosen, or copia.1 typed, names the data set copia.1: asked about; Enter and Esc
    // answer No and the save dialog comes back.
    for (const auto& [key, chosen] : {std::pair{"<enter>", "copia.1.ril"}, std::pair{"<esc>", "copia.1"}}) {
        ASSERT_EQ(Run({Work("prova")}, "FileDuplica\n" + Work(chosen) + "\n" + key + "\n<cancel>\nfine\n"), 0);
        std::vector<std::string> answers;
        for (const auto& row : Log())
            if (row[0] == "msgbox" && row[2] == question) answers.push_back(row[3]);
        EXPECT_EQ(answers, std::vector<std::string>{std::string(key) + " No"});
        EXPECT_EQ(CaptionAt("fine"), "ORVELT - prova");
        for (const auto& [name, bytes] : after) EXPECT_EQ(ReadAll(work_ / name), bytes) << key << " " << name;
        EXPECT_EQ(FilesOf(work_).size(), after.size()) << key;
    }

    // Yes: copia.1 becomes prova's copy, its own earlier result goes; prova.1 stays as it was.
    ASSERT_EQ(Run({Work("prova")}, "FileDuplica\n" + Work("copia.1.ril") + "\nYes\nfine\n"), 0);
    const auto replaced = FilesOf(work_);
    for (const char* ext : {".ril", ".FAM", ".PAR", ".tit"})
        EXPECT_EQ(replaced.at("copia.1" + std::string(ext)), before.at("prova" + std::string(ext))) << ext;
    EXPECT_EQ(replaced.count("copia.1.FOS"), 0u);
    for (const char* name : {"prova.1.ril", "prova.1.FAM", "prova.1.RJP"})
        EXPECT_EQ(replaced.at(name), before.at(name)) << name;
    EXPECT_EQ(replaced.size(), after.size() + 2); // copia.1's .FAM, .PAR and .tit made, its .FOS gone
    // The copy is the open data set: an editor then writes copia.1's file.
    ASSERT_EQ(Run({Work("prova")}, "FileDuplica\n" + Work("copia.1.ril") + "\nYes\nEditTit\n0|A|B|C|D\nfine\n"), 0);
    EXPECT_EQ(ReadAll(work_ / "copia.1.tit"), "A\r\nB\r\nC\r\nD\r\n");
    EXPECT_EQ(ReadAll(work_ / "prova.tit"), before.at("prova.tit"));
}

// Beside prova, the data set prova.1 opens as itself whether its survey is chosen or its name typed:
// an editor then writes prova.1's file, never prova's.
TEST_F(Orvelt32, ApriTakesADottedDataSetAsItsOwn) {
    for (const char* typed : {"prova.1.ril", "prova.1"}) {
        DataSet(work_ / "prova", {".ril", ".FAM", ".PAR"});
        DataSet(work_ / "prova.1", {".ril", ".FAM", ".PAR"});
        fs::remove(work_ / "prova.1.tit");
        ASSERT_EQ(Run({}, "OK\nAperturaFile\n" + Work(typed) + "\nEditTit\n0|A|B|C|D\nfine\n"), 0) << typed;
        EXPECT_EQ(ReadAll(work_ / "prova.1.tit"), "A\r\nB\r\nC\r\nD\r\n") << typed;
        EXPECT_FALSE(fs::exists(work_ / "prova.tit")) << typed;
    }
}

TEST_F(Orvelt32, DuplicaWithoutDataSetShowsItsMessage) {
    EXPECT_EQ(Run({}, "OK\nFileDuplica\nOK\nfine\n"), 0);
    const auto log = Log();
    ASSERT_GE(log.size(), 3u);
    EXPECT_EQ(log[2][0], "msgbox");
    EXPECT_EQ(log[2][2],
              "Occorre definire il nome del file prima di poter eseguire la duplicazione del set di dati.");
}

TEST_F(Orvelt32, IdMapWithTooManyPairsStopsTheStart) {
    std::string text;
    for (int i = 1; i <= 201; ++i) text += "voce\r\n" + std::to_string(i) + "\r\n";
    WriteAll(program_ / "idmap.txt", text);
    EXPECT_NE(Run({}, "OK\n"), 0);
    const auto log = Log();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0][0], "msgbox");
}

// A stand-in program of the chain: notes its name (and the current folder's temporan) and runs
// `extra` in the shell.
void Orvelt32::FakeProgram(const std::string& name, const std::string& extra) {
    const fs::path path = program_ / name;
    WriteAll(path, "#!/bin/sh\necho " + name + " >> '" + (root_ / "chain.txt").string() + "'\n" + extra + "\n");
    fs::permissions(path, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
}

TEST_F(Orvelt32, CalculationsWithoutDataSetShowOnlyTheirNameMessage) {
    EXPECT_EQ(Run({}, "OK\nCalcoliGenerazioneFamiglie\nOK\nCalcoliMappeReali\nOK\nCalcoliMappePseudoCasuali\nOK\n"
                      "CalcoloBlocchi\nOK\nfine\n"),
              0);
    std::vector<std::string> messages;
    for (const auto& row : Log())
        if (row[0] == "msgbox") {
            EXPECT_EQ(row[1], "ATTENZIONE!");
            messages.push_back(row[2]);
        }
    EXPECT_EQ(messages, (std::vector<std::string>{
                            "Occorre definire il nome del file prima di poter eseguire la generazione delle famiglie "
                            "tramite la cluster analysis.",
                            "Occorre definire il nome del file prima di poter eseguire il calcolo delle mappe reali.",
                            "Occorre definire il nome del file prima di poter eseguire la generazione di mappe "
                            "pseudocasuali.",
                            "Occorre definire il nome del file prima di poter eseguire il calcolo dei blocchi."}));
    EXPECT_FALSE(fs::exists(work_ / "temporan"));
}

TEST_F(Orvelt32, BlockCalculationChecksTheMapsThenRunsItsChain) {
    DataSet(work_ / "prova", {".ril", ".FAM", ".PAR", ".RJP"});
    Touch(work_ / "prova.FOS", "old report");
    FakeProgram("polyfeed", "touch '" + Work("prova.cvi") + "'");
    // regsplit's convex blocks file is never empty when it ends well: one group's records at least.
    FakeProgram("regsplit", "touch '" + Work("prova.cvo") + "'; printf '    1\\r\\n' > '" + Work("prova.cvx") + "'");
    // blkgeom that has shown its own box (no block forms) says so in its reason file.
    FakeProgram("blkgeom", "printf 'shown\\r\\n' > \"$ORVELT_REASON\"");
    FakeProgram("blksafe", "touch '" + Work("prova.FOS") + "'");
    const std::string dataSet = Work("prova");
    // Without maximum regions: its message and nothing started.
    EXPECT_EQ(Run({dataSet}, "CalcoloBlocchi\nOK\nfine\n"), 0);
    EXPECT_EQ(Log()[1][2], "Occorre eseguire il calcolo delle mappe delle tracce prima di poter eseguire il calcolo dei "
                           "blocchi.");
    EXPECT_FALSE(fs::exists(root_ / "chain.txt"));

    // blkgeom leaves no wire frame: blksafe is not started and no old report is left.
    Maps(work_ / "prova");
    EXPECT_EQ(Run({dataSet}, "CalcoloBlocchi\nfine\n"), 0);
    EXPECT_EQ(ReadAll(root_ / "chain.txt"), "polyfeed\nregsplit\nblkgeom\n");
    EXPECT_FALSE(fs::exists(work_ / "prova.FOS"));
    EXPECT_TRUE(fs::exists(work_ / "prova.mr"));

    // A blkgeom that ends without a wire frame and without a word: the chain names it.
    fs::remove(root_ / "chain.txt");
    FakeProgram("blkgeom");
    EXPECT_EQ(Run({dataSet}, "CalcoloBlocchi\nOK\nfine\n"), 0);
    EXPECT_EQ(ReadAll(root_ / "chain.txt"), "polyfeed\nregsplit\nblkgeom\n");
    EXPECT_EQ(Log()[1][2], "Il calcolo dei blocchi si \xC3\xA8 fermato nel programma blkgeom.\\nIl programma non ha "
                           "prodotto il file atteso: " +
                               Work("prova.FAC") + "\\nCorreggere la causa indicata e ripetere il calcolo dei blocchi.");

    // With a wire frame blksafe runs last; the hand-over files name the data set.
    fs::remove(root_ / "chain.txt");
    FakeProgram("blkgeom", "touch '" + Work("prova.FAC") + "'");
    EXPECT_EQ(Run({dataSet}, "CalcoloBlocchi\nfine\n"), 0);
    EXPECT_EQ(ReadAll(root_ / "chain.txt"), "polyfeed\nregsplit\nblkgeom\nblksafe\n");
}

// A region that regsplit could not cover with blocks is told, with its area and what to do, in the
// chosen language; the chain goes on to blkgeom and blksafe.
TEST_F(Orvelt32, BlockCalculationTellsTheAreaWithoutBlocks) {
    DataSet(work_ / "prova", {".ril", ".FAM", ".PAR", ".RJP"});
    Maps(work_ / "prova");
    const std::string head = " Area della regione senza poligoni convessi (e senza blocchi)=";
    const std::string tail = " : nessun altro punto interno forma un poligono nella regione";
    Touch(root_ / "listing.cvo", " Lunghezza lato  minimo poligono=     1.00000\r\n" + head + "        0.270000" + tail +
                                     "    3\r\n Area poligono concavo (Unione)=     10.0000\r\n" + head +
                                     "  1234567.500000" + tail + "   12\r\n");
    FakeProgram("polyfeed", "touch '" + Work("prova.cvi") + "'");
    FakeProgram("regsplit",
                "cp '" + (root_ / "listing.cvo").string() + "' '" + Work("prova.cvo") + "'; printf '    1\\r\\n' > '" +
                    Work("prova.cvx") + "'");
    FakeProgram("blkgeom", "touch '" + Work("prova.FAC") + "'");
    FakeProgram("blksafe", "touch '" + Work("prova.FOS") + "'");
    const std::string told = "\\nRegione 3: area senza blocchi 0.270000 m\xC2\xB2\\nRegione 12: area senza blocchi "
                             "1234567.500000 m\xC2\xB2\\n";
    struct Case {
        int code;
        std::string title;
        std::string first;
        std::string regions;
        std::string last;
    };
    const Case languages[] = {
        {1, "ATTENZIONE!", "Il calcolo dei blocchi prosegue, ma nessun blocco copre una parte di queste regioni:", told,
         "e ripetere il calcolo dei blocchi. Listato: " + Work("prova.cvo")},
        {5, "", "The block calculation goes on, but no block covers part of these regions:",
         "\\nRegion 3: area without blocks 0.270000 m\xC2\xB2", "repeat the block calculation. Listing: " + Work("prova.cvo")},
    };
    for (const Case& language : languages) {
        folder_.SetLanguage(language.code);
        fs::remove(root_ / "chain.txt");
        EXPECT_EQ(Run({Work("prova")}, "CalcoloBlocchi\nOK\nfine\n"), 0);
        std::vector<std::vector<std::string>> boxes;
        for (const auto& row : Log())
            if (row[0] == "msgbox") boxes.push_back(row);
        ASSERT_EQ(boxes.size(), 1u) << language.code;
        if (!language.title.empty()) {
            EXPECT_EQ(boxes[0][1], language.title);
        }
        const std::string& text = boxes[0][2];
        EXPECT_EQ(text.rfind(language.first, 0), 0u) << text;
        EXPECT_NE(text.find(language.regions), std::string::npos) << text;
        EXPECT_EQ(text.substr(text.size() - std::min(text.size(), language.last.size())), language.last) << text;
        EXPECT_EQ(ReadAll(root_ / "chain.txt"), "polyfeed\nregsplit\nblkgeom\nblksafe\n");
    }
}

// An analysis that ended without a code leaves a block-pyramid file with an empty first line: the
// maps and block commands take it as no choice made, with their message, and start nothing.
TEST_F(Orvelt32, BlockPyramidFileWithoutACodeIsNoChoice) {
    DataSet(work_ / "prova", {".ril", ".FAM", ".PAR", ".mr"});
    Touch(work_ / "prova.RJP", "\r\n 0 \r\n");
    for (const char* name : {"feedlines", "scatgen", "polyfeed"}) FakeProgram(name);
    EXPECT_EQ(Run({Work("prova")}, "CalcoliMappeReali\nOK\nCalcoliMappePseudoCasuali\nOK\nCalcoloBlocchi\nOK\nfine\n"),
              0);
    std::vector<std::string> messages;
    for (const auto& row : Log())
        if (row[0] == "msgbox") messages.push_back(row[2]);
    EXPECT_EQ(messages,
              (std::vector<std::string>{
                  "Occorre eseguire la selezione del cinematismo prima di poter eseguire il calcolo delle mappe reali.",
                  "Occorre eseguire la selezione del cinematismo prima di poter eseguire la generazione di mappe "
                  "pseudocasuali.",
                  "Occorre eseguire la selezione del cinematismo prima di poter eseguire il calcolo dei blocchi."}));
    EXPECT_FALSE(fs::exists(root_ / "chain.txt"));
    EXPECT_TRUE(fs::exists(work_ / "prova.mr"));
}

TEST_F(Orvelt32, RealMapsWithoutListingNameTheStep) {
    DataSet(work_ / "prova", {".ril", ".FAM", ".PAR", ".RJP", ".p"});
    // feedlines leaves the trace-map input, tracemap no listing.
    for (const char* name : {"feedlines", "tracemap"})
        FakeProgram(name, "cp temporan '" + (root_ / "temporan.seen").string() + "'; cp orvname '" +
                              (root_ / "orvname.seen").string() + "'" +
                              (name == std::string("feedlines") ? "; touch '" + Work("prova.tri") + "'" : ""));
    EXPECT_EQ(Run({Work("prova")}, "CalcoliMappeReali\nOK\nfine\n"), 0);
    EXPECT_EQ(ReadAll(root_ / "chain.txt"), "feedlines\ntracemap\n");
    EXPECT_FALSE(fs::exists(work_ / "prova.p")); // invalidated before the chain
    const std::string b = Work("prova");
    EXPECT_EQ(ReadAll(root_ / "temporan.seen"), b + "\r\n 0 \r\n 1 \r\n 0 \r\n");
    EXPECT_EQ(ReadAll(root_ / "orvname.seen"), b + ".tri\r\n" + b + ".tro\r\n" + b + ".p\r\n" + b + ".mr\r\n");
    const auto log = Log();
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log[1][0], "msgbox");
    EXPECT_NE(log[1][2].find("tracemap"), std::string::npos);
}

TEST_F(Orvelt32, PseudoRandomMapsNameTheNewDataSetInTheFolderOfTheOldOne) {
    const fs::path folder = work_ / "dati";
    DataSet(folder / "prova", {".ril", ".FAM", ".PAR", ".RJP"});
    Touch(folder / "mappa.ril");
    FakeProgram("scatgen", "cp temporan '" + (root_ / "temporan.seen").string() + "'; touch '" +
                               (folder / "mappa.tri").string() + "'");
    FakeProgram("tracemap"); // leaves no listing: the page is not drawn, a message names the step
    const std::string dataSet = (folder / "prova").string();
    // The overwrite question is asked about dati/mappa; No refuses.
    EXPECT_EQ(Run({dataSet}, "CalcoliMappePseudoCasuali\nmappa.ril\nNo\nOK\nCalcoliMappePseudoCasuali\n<cancel>\nOK\n"
                             "About\nOK\nfine\n"),
              0);
    EXPECT_EQ(CaptionAt("About"), "ORVELT - prova");
    EXPECT_FALSE(fs::exists(root_ / "chain.txt"));
    fs::remove(folder / "mappa.ril");
    EXPECT_EQ(Run({dataSet}, "CalcoliMappePseudoCasuali\nmappa\nOK\nAbout\nOK\nfine\n"), 0);
    EXPECT_EQ(ReadAll(root_ / "chain.txt"), "scatgen\ntracemap\n");
    EXPECT_EQ(ReadAll(root_ / "temporan.seen"),
              (folder / "prova").string() + "\r\n" + (folder / "mappa").string() + "\r\n 1 \r\n 0 \r\n");
    EXPECT_NE(Log()[2][2].find("tracemap"), std::string::npos);
    EXPECT_EQ(CaptionAt("About"), "ORVELT - prova"); // the chain failed: the old data set stays current
    // prova.1 typed beside prova.1.ril is that data set, asked about as it exists.
    Touch(folder / "prova.1.ril");
    EXPECT_EQ(Run({dataSet}, "CalcoliMappePseudoCasuali\nprova.1\nYes\nOK\nfine\n"), 0);
    EXPECT_EQ(Log()[2][2], "File gi\xC3\xA0 esistente: desiderate che venga sovrascritto?");
    EXPECT_EQ(ReadAll(root_ / "temporan.seen"),
              (folder / "prova").string() + "\r\n" + (folder / "prova.1").string() + "\r\n 1 \r\n 0 \r\n");
}

TEST_F(Orvelt32, FamilyGenerationInvalidatesThePyramidAndRegions) {
    for (const char* ext : {".RJP", ".mr"}) Touch(work_ / ("prova" + std::string(ext)));
    Touch(work_ / "prova.ril");
    FakeProgram("famgen", "printf 'x' > '" + Work("prova.FAM") + "'"); // new families
    EXPECT_EQ(Run({Work("prova")}, "CalcoliGenerazioneFamiglie\nfine\n"), 0);
    EXPECT_EQ(ReadAll(root_ / "chain.txt"), "famgen\n");
    EXPECT_FALSE(fs::exists(work_ / "prova.RJP"));
    EXPECT_FALSE(fs::exists(work_ / "prova.mr"));
}

TEST_F(Orvelt32, ViewCommandsCheckTheirFiles) {
    std::string script = "OK\n";
    const char* commands[] = {"StampaFamiglie", "StampaAnalisi", "StampaBlocchi", "VideoFamiglie",
                              "TabulatiRegioni", "EsportaBlocchi", "espotxtblo"};
    for (const char* c : commands) script += std::string(c) + "\nOK\n";
    EXPECT_EQ(Run({}, script + "fine\n"), 0);
    std::vector<std::string> messages;
    for (const auto& row : Log())
        if (row[0] == "msgbox") messages.push_back(row[2]);
    EXPECT_EQ(messages,
              (std::vector<std::string>{
                  "Occorre definire il nome del file prima di poter eseguire la stampa delle famiglie.",
                  "Occorre definire il nome del file prima di poter eseguire la stampa dei diagrammi dei cinematismi.",
                  "Occorre definire il nome del file prima di poter eseguire la stampa dei blocchi.",
                  "Occorre definire il nome del file prima di poter eseguire la stampa delle famiglie.",
                  "Occorre definire il nome del file prima di poter eseguire la stampa delle mappe delle tracce.",
                  "Occorre definire il nome del file prima di poter eseguire la stampa dei blocchi.",
                  "Occorre definire il nome del file prima di poter eseguire la stampa dei blocchi."}));

    // Families and face but no cluster report; maximum regions but no block calculation on them.
    DataSet(work_ / "prova", {".ril", ".FAM", ".PAR", ".RJP", ".mr"});
    Maps(work_ / "prova");
    EXPECT_EQ(Run({Work("prova")}, "VideoFamiglie\nOK\nVideoBlocchi\nOK\nfine\n"), 0);
    const auto log = Log();
    ASSERT_EQ(log.size(), 5u);
    EXPECT_EQ(log[1][2], "Non \xC3\xA8 ancora stata effettuata la cluster analysis.");
    EXPECT_EQ(log[3][2], "Occorre eseguire il calcolo dei blocchi prima di poter eseguire la stampa dei blocchi.");
}

// After a block calculation that formed no block (regsplit left its convex blocks, blkgeom no wire
// frame), the Blocks view and the report preview say so rather than ask for the maps.
TEST_F(Orvelt32, BlockViewsAfterARunThatFormedNoBlockSaySo) {
    DataSet(work_ / "prova", {".ril", ".FAM", ".PAR", ".RJP", ".mr", ".cvx"});
    Maps(work_ / "prova");
    EXPECT_EQ(Run({Work("prova")}, "StampaBlocchi\nOK\nVideoBlocchi\nOK\nfine\n"), 0);
    std::vector<std::string> messages;
    std::vector<std::string> titles;
    for (const auto& row : Log())
        if (row[0] == "msgbox") {
            messages.push_back(row[2]);
            titles.push_back(row[1]);
        }
    const std::string none = "Il calcolo dei blocchi non ha formato alcun blocco per il cinematismo scelto: non "
                             "c'\xC3\xA8 un rapporto dei blocchi. Scegliere un altro cinematismo e ripetere il "
                             "calcolo dei blocchi.";
    EXPECT_EQ(messages, (std::vector<std::string>{none, none}));
    // That no block forms is information, and titled so.
    EXPECT_EQ(titles, (std::vector<std::string>{"INFORMAZIONE", "INFORMAZIONE"}));

    // Convex blocks that blkgeom did not take, or a regsplit that stopped: no advice on the mechanism.
    const std::string stopped = "Il calcolo dei blocchi non \xC3\xA8 terminato: non c'\xC3\xA8 un rapporto dei blocchi. "
                                "Ripetere il calcolo dei blocchi e correggere la causa che esso indica.";
    WriteAll(work_ / "prova.cvx", "    1\r\n    4\r\n    3\r\n     0.00000000     1.00000000     2.00000000\r\n");
    EXPECT_EQ(Run({Work("prova")}, "VideoBlocchi\nOK\nfine\n"), 0);
    WriteAll(work_ / "prova.cvx", "");
    WriteAll(work_ / "prova.cvo", " Trovati    0 profili di Reg. Max. ->STOP\r\n *** regsplit interrotto: regioni "
                                  "elaborate=    0\r\n");
    const auto first = Log();
    EXPECT_EQ(Run({Work("prova")}, "VideoBlocchi\nOK\nfine\n"), 0);
    messages.clear();
    titles.clear();
    for (const auto& log : {first, Log()})
        for (const auto& row : log)
            if (row[0] == "msgbox") {
                messages.push_back(row[2]);
                titles.push_back(row[1]);
            }
    EXPECT_EQ(messages, (std::vector<std::string>{stopped, stopped}));
    EXPECT_EQ(titles, (std::vector<std::string>{"ATTENZIONE!", "ATTENZIONE!"}));
}

// A block calculation whose regions regsplit did not decompose (their contour touching itself at a
// node) and so formed no block: the report's absence names that, not the mechanism.
TEST_F(Orvelt32, BlockViewsAfterRegionsNotDecomposedSaySo) {
    DataSet(work_ / "prova", {".ril", ".FAM", ".PAR", ".RJP", ".mr", ".cvx"});
    Maps(work_ / "prova");
    const std::string undecomposed = " Regione    2 con contorno che tocca se stesso al nodo     5: non decomposta\r\n";
    const std::string notDecomposed =
        "Il calcolo dei blocchi non ha scomposto le regioni della mappa, perch\xC3\xA9 il loro contorno tocca se stesso "
        "in un nodo: non c'\xC3\xA8 un rapporto dei blocchi. Controllare il listato del calcolo dei blocchi, correggere "
        "la mappa delle tracce e ripetere il calcolo delle mappe e dei blocchi.";
    std::vector<std::string> messages;
    // With the stop for no region left, and with the blocks of no region.
    for (const std::string& listing :
         {undecomposed + " Trovati    0 profili di Reg. Max. ->STOP\r\n *** regsplit interrotto: regioni elaborate=    0\r\n",
          " Regione    1 con    2 lati dopo l'unione: non decomposta\r\n" + undecomposed}) {
        WriteAll(work_ / "prova.cvo", listing);
        EXPECT_EQ(Run({Work("prova")}, "VideoBlocchi\nOK\nfine\n"), 0);
        for (const auto& row : Log())
            if (row[0] == "msgbox") messages.push_back(row[2]);
    }
    EXPECT_EQ(messages, (std::vector<std::string>{notDecomposed, notDecomposed}));
}

TEST_F(Orvelt32, KinematicPageWaitsForItsPlotWindow) {
    for (const char* ext : {".ril", ".FAM", ".PAR", ".RJP", ".tit"})
        fs::copy_file(fs::path(ORVELT_SOURCE_DIR) / "examples/galleria" / ("galleria" + std::string(ext)),
                      work_ / ("galleria" + std::string(ext)));
    EXPECT_EQ(Run({Work("galleria")}, "StampaAnalisi\nclose\nAbout\nOK\nfine\n"), 0);
    const auto log = Log();
    ASSERT_EQ(log.size(), 5u);
    EXPECT_EQ(log[1][0], "wait:GRAFICA");
    EXPECT_EQ(log[1][3], "close");
    EXPECT_EQ(log[2][3], "About"); // the main window takes commands again
}

// A pen table with one line changed: the kinematic page and the pen table editor (Configura
// Grafica) take it alike. A value beyond the editor's range is refused by both, in the same box at
// the same line, and the file stays byte for byte; a number between tabs is read by both.
TEST_F(Orvelt32, ThePageAndThePenTableEditorTakeThePenTableAlike) {
    for (const char* ext : {".ril", ".FAM", ".PAR", ".RJP", ".tit"})
        fs::copy_file(fs::path(ORVELT_SOURCE_DIR) / "examples/galleria" / ("galleria" + std::string(ext)),
                      work_ / ("galleria" + std::string(ext)));
    const fs::path pens = program_ / "module47ita.CFG";
    const std::string shipped = ReadAll(pens);
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < shipped.size();) {
        const std::size_t end = shipped.find("\r\n", at);
        lines.push_back(shipped.substr(at, end - at));
        at = end + 2;
    }
    ASSERT_EQ(lines.size(), 152u);
    const std::string width = "lo spessore della penna deve essere da 0 a 10 mm";
    const std::string index = "l'indice del colore deve essere da 0 a 15";
    const struct {
        std::size_t line; // from 1: pen p's palette index is line 4p - 2, its width line 4p - 1
        std::string text;
        std::string reason; // empty: read
    } cases[] = {
        {3, "-0.5", width}, {7, "10.5", width},  {3, "1E308", width},
        {2, "16", index},   {118, "30", index},  {7, "\t0.3\t", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::string bytes;
        for (std::size_t i = 0; i < lines.size(); ++i) bytes += (i + 1 == c.line ? c.text : lines[i]) + "\r\n";
        WriteAll(pens, bytes);
        const bool refused = !c.reason.empty();
        ASSERT_EQ(Run({Work("galleria")}, std::string("StampaAnalisi\n") + (refused ? "OK\n" : "") + "close\n" +
                                              "ConfiguraStampa\n" + (refused ? "OK\n" : "annulla\n") + "fine\n"),
                  0)
            << folder_.Log();
        std::vector<std::string> boxes;
        for (const auto& row : Log())
            if (row[0] == "msgbox") boxes.push_back(row[2]);
        if (refused) {
            ASSERT_EQ(boxes.size(), 2u) << folder_.Log();
            EXPECT_EQ(boxes[0], boxes[1]); // the page's box and the editor's
            EXPECT_EQ(boxes[0], "Impossibile leggere la tabella delle penne\\nDato non valido nel file: " +
                                    pens.string() + " (riga " + std::to_string(c.line) + ": \"" + c.text + "\" " +
                                    c.reason + ")");
        } else {
            EXPECT_TRUE(boxes.empty()) << folder_.Log();
        }
        EXPECT_EQ(ReadAll(pens), bytes);
    }
}

TEST_F(Orvelt32, StabilityReportPreviewAndTextExport) {
    DataSet(work_ / "prova", {".ril", ".FAM", ".PAR", ".RJP", ".mr"});
    const fs::path report = fs::path(ORVELT_SOURCE_DIR) / "reports/tests/fixtures/blksafe_planar_tetrahedron.FOS";
    fs::copy_file(report, work_ / "prova.FOS");
    WriteAll(program_ / "editor.cfg", "/bin/true\r\n/bin/true\r\n"); // editors that open nothing
    EXPECT_EQ(Run({Work("prova")}, "VideoBlocchi\nclose\nespotxtblo\nfine\n"), 0);
    const auto log = Log();
    ASSERT_GE(log.size(), 3u);
    EXPECT_EQ(log[1][0], "wait:Form1");
    EXPECT_EQ(log[1][3], "close");
    // The text export renders the report as the text renderer does.
    EXPECT_EQ(ReadAll(work_ / "prova.txt"),
              ReadAll(fs::path(ORVELT_SOURCE_DIR) / "reports/tests/fixtures/blksafe_planar_tetrahedron.txt"));
}

TEST_F(Orvelt32, EditMenuWritesTitlesAndFaceParameters) {
    EXPECT_EQ(Run({}, "OK\nAperturaFile\n" + Work("nuovo") + "\nEditTit\n0|Galleria, tratta 2|\"A\"|C|D\n"
                      "EdizioneParametri\n1\nfine\n"),
              0);
    EXPECT_EQ(ReadAll(work_ / "nuovo.tit"), "Galleria, tratta 2\r\n\"A\"\r\nC\r\nD\r\n");
    // A cancelled face dialog writes nothing: no face is made up for the new data set.
    EXPECT_FALSE(fs::exists(work_ / "nuovo.PAR"));
}

// The example opened first, then a data set of a survey alone: every editor cancelled leaves both
// data sets byte for byte as they were; confirmed, the editors show and write only what the
// second data set holds (nothing of the example's face, families or titles).
TEST_F(Orvelt32, EditorsOfAnotherDataSetStartFromItsOwnFiles) {
    const fs::path example = work_ / "esempio";
    const fs::path other = work_ / "altro";
    testing_support::CopyExampleDataSet(example);
    fs::create_directories(other);
    fs::copy_file(example / "galleria.ril", other / "solo.ril");
    const auto exampleFiles = FilesOf(example);
    const auto otherFiles = FilesOf(other);
    const std::string open = "OK\nAperturaFile\n" + (example / "galleria.ril").string() + "\nAperturaFile\n" +
                             (other / "solo.ril").string() + "\n";
    EXPECT_EQ(Run({}, open + "EdizioneParametri\n1\nEdizioneFamiglie\n1\nEditTit\n1\nEdizioneRilievo\n1\nfine\n"), 0);
    EXPECT_EQ(FilesOf(example), exampleFiles);
    EXPECT_EQ(FilesOf(other), otherFiles);

    // Confirmed as shown (the unit weight and the face's size typed, as the face check asks):
    // no dip of the example's face, no family, empty titles.
    EXPECT_EQ(Run({}, open + "EdizioneParametri\n0|27|0|0|30|12\nEdizioneFamiglie\n0\nEditTit\n0\nfine\n"), 0);
    EXPECT_EQ(FilesOf(example), exampleFiles);
    EXPECT_EQ(ReadAll(other / "solo.PAR"), "2.7\r\n0\r\n0\r\n0\r\n30\r\n12\r\n");
    EXPECT_EQ(ReadAll(other / "solo.tit"), "\r\n\r\n\r\n\r\n");
    const std::string families = ReadAll(other / "solo.FAM");
    EXPECT_EQ(families.find(ReadAll(example / "galleria.FAM").substr(0, 40)), std::string::npos);
    std::vector<std::string> lines;
    for (std::size_t at = 0, end; at < families.size(); at = end + 2) {
        end = families.find("\r\n", at);
        lines.push_back(families.substr(at, end - at));
    }
    ASSERT_GE(lines.size(), 11u) << families;
    EXPECT_EQ(lines[9], "0");  // no row
    EXPECT_EQ(lines[10], "0"); // no family
}

// Names as the file system compares them: Copia beside copia is a data set of its own, made
// without a question, and copia's files stay as they were.
TEST_F(Orvelt32, DuplicaToANameDifferingInCase) {
    DataSet(work_ / "prova", {".ril", ".FAM", ".PAR", ".tit"});
    for (const char* ext : {".ril", ".FAM", ".PAR", ".RJP"}) Touch(work_ / ("copia" + std::string(ext)), "old");
    EXPECT_EQ(Run({Work("prova")}, "FileDuplica\n" + Work("Copia.ril") + "\nAbout\nOK\nfine\n"), 0);
    for (const auto& row : Log()) EXPECT_NE(row[0], "msgbox") << row[2];
    for (const char* ext : {".ril", ".FAM", ".PAR", ".tit"})
        EXPECT_EQ(ReadAll(work_ / ("Copia" + std::string(ext))), ReadAll(work_ / ("prova" + std::string(ext))))
            << ext;
    for (const char* ext : {".ril", ".FAM", ".PAR", ".RJP"})
        EXPECT_EQ(ReadAll(work_ / ("copia" + std::string(ext))), "old") << ext;
    EXPECT_FALSE(fs::exists(work_ / "Copia.RJP"));
    EXPECT_EQ(CaptionAt("About"), "ORVELT - copia"); // the caption is lower case
}

// A text export given the survey's name in the save dialog writes prova.txt (asked about, as it
// exists), never the survey.
TEST_F(Orvelt32, TextExportTypedAsTheSurveysNameWritesTxt) {
    DataSet(work_ / "prova", {".ril", ".FAM", ".PAR", ".RJP", ".mr"});
    const fs::path report = fs::path(ORVELT_SOURCE_DIR) / "reports/tests/fixtures/blksafe_planar_tetrahedron.FOS";
    fs::copy_file(report, work_ / "prova.FOS");
    Touch(work_ / "prova.txt", "old");
    const std::string survey = ReadAll(work_ / "prova.ril");
    WriteAll(program_ / "editor.cfg", "/bin/true\r\n/bin/true\r\n");
    EXPECT_EQ(Run({Work("prova")}, "espotxtblo\nNo\n" + Work("prova.ril") + "\nYes\nfine\n"), 0);
    EXPECT_EQ(ReadAll(work_ / "prova.ril"), survey);
    EXPECT_EQ(ReadAll(work_ / "prova.txt"),
              ReadAll(fs::path(ORVELT_SOURCE_DIR) / "reports/tests/fixtures/blksafe_planar_tetrahedron.txt"));
    int questions = 0;
    for (const auto& row : Log())
        if (row[0] == "msgbox") {
            ++questions;
            EXPECT_EQ(row[2], "Volete sovrascrivere il file\\n" + Work("prova.txt") + "?"); // the log's "\\n"
        }
    EXPECT_EQ(questions, 2);
}

// Without an editor in editor.cfg the desktop's application opens the export: one that opens it
// gives no message; when none can, one box names the file.
TEST_F(Orvelt32, ExportOpenedByTheDesktopSaysNothing) {
    DataSet(work_ / "prova", {".ril", ".FAM", ".PAR", ".RJP", ".mr"});
    fs::copy_file(fs::path(ORVELT_SOURCE_DIR) / "reports/tests/fixtures/blksafe_planar_tetrahedron.FOS",
                  work_ / "prova.FOS");
    const fs::path desktop = root_ / "desktop";
    fs::create_directories(desktop);
    const fs::path opened = root_ / "opened.txt";
    WriteAll(desktop / "xdg-open", "#!/bin/sh\necho \"$1\" >> '" + opened.string() + "'\n");
    fs::permissions(desktop / "xdg-open", fs::perms::owner_all);
    folder_.SetEnvironment("PATH", desktop.string());
    folder_.SetEnvironment("XDG_CURRENT_DESKTOP", "");
    folder_.SetEnvironment("DEFAULT_BROWSER", "");
    EXPECT_EQ(Run({Work("prova")}, "espotxtblo\nfine\n"), 0);
    for (const auto& row : Log()) EXPECT_NE(row[0], "msgbox") << row[2];
    EXPECT_TRUE(fs::exists(work_ / "prova.txt"));
    for (int i = 0; i < 100 && !fs::exists(opened); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_NE(ReadAll(opened).find("prova.txt"), std::string::npos);

    // No application on the desktop: one box, with the file.
    fs::remove(desktop / "xdg-open");
    fs::remove(work_ / "prova.txt");
    EXPECT_EQ(Run({Work("prova")}, "espotxtblo\nOK\nfine\n"), 0);
    std::vector<std::string> boxes;
    for (const auto& row : Log())
        if (row[0] == "msgbox") boxes.push_back(row[2]);
    EXPECT_EQ(boxes, std::vector<std::string>({"Non \xC3\xA8 stato trovato un editor di testi per il formato TXT. Il "
                                               "programma ha comunque creato il file:\\n" +
                                               Work("prova.txt")}));
}

// famgen that writes no families (a refused survey, a closed form) leaves the code and the maps;
// new families make both go.
TEST_F(Orvelt32, FamiliesCommandInvalidatesOnlyWhenTheFamiliesChange) {
    DataSet(work_ / "prova", {".ril", ".FAM", ".PAR", ".RJP", ".mr"});
    const std::string code = ReadAll(work_ / "prova.RJP");
    const std::string maps = ReadAll(work_ / "prova.mr");
    FakeProgram("famgen");
    EXPECT_EQ(Run({Work("prova")}, "CalcoliGenerazioneFamiglie\nfine\n"), 0);
    EXPECT_EQ(ReadAll(work_ / "prova.RJP"), code);
    EXPECT_EQ(ReadAll(work_ / "prova.mr"), maps);
    FakeProgram("famgen", "printf '\\n' >> '" + Work("prova.FAM") + "'");
    EXPECT_EQ(Run({Work("prova")}, "CalcoliGenerazioneFamiglie\nfine\n"), 0);
    EXPECT_FALSE(fs::exists(work_ / "prova.RJP"));
    EXPECT_FALSE(fs::exists(work_ / "prova.mr"));
}

} // namespace
} // namespace orvelt::shell
