// orvelt32's block calculation with the real programs, each step failing in turn on files damaged
// by hand, under the system's file-size limit, on a full disk, crashing, or on a value blksafe
// refuses: one box each, with the step, what ended it and what to do, never the advice to choose
// another mechanism. Maps that found no region: one information box before any step. And the
// exports, whose failure is told in one box.
#include "tests/support/program_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace orvelt::e2e {
namespace {

namespace fs = std::filesystem;
using testing_support::ReadAll;
using testing_support::ReadLines;
using testing_support::WriteAll;

class StepReasons : public ::testing::Test {
protected:
    void SetUp() override {
        folder_.InstallWhere([](const fs::path& path) { return path.filename() != "language.cfg"; });
        folder_.SetLanguage(1);
        base_ = testing_support::CopyExampleDataSet(data_);
    }

    int Run(const std::string& answers) {
        const int status = folder_.Run("orvelt32", answers, {base_});
        log_ = folder_.Log();
        return status;
    }
    std::vector<std::vector<std::string>> Messages() const { return folder_.MessageBoxes(); }
    // The program `name` replaced by a script; the real program stays beside it as name.real.
    void Replace(const std::string& name, const std::string& script) const {
        const fs::path path = folder_.Program() / name;
        fs::rename(path, folder_.Program() / (name + ".real"));
        WriteAll(path, "#!/bin/sh\n" + script + "\n");
        fs::permissions(path, fs::perms::owner_all);
    }
    // The program `name` runs with its files limited to `bytes`: under the system's file-size limit
    // (a write beyond it ends the program with SIGXFSZ), or, with `writeFails`, as on a disk that
    // fills up (the write fails and the program goes on).
    void LimitFiles(const std::string& name, std::size_t bytes, bool writeFails = false) const {
        Replace(name, std::string("exec '") + FSIZE_LIMIT + "' " + (writeFails ? "--write-fails " : "") +
                          std::to_string(bytes) + " '" + (folder_.Program() / (name + ".real")).string() + "'");
    }
    // The program `name` crashes at once: it ends itself with SIGSEGV.
    void Crash(const std::string& name) const { Replace(name, "kill -SEGV $$"); }
    void Restore(const std::string& name) const {
        const fs::path real = folder_.Program() / (name + ".real");
        if (fs::exists(real)) fs::rename(real, folder_.Program() / name);
    }
    // Every file of the data set's folder, by name, with its bytes.
    std::map<std::string, std::string> Snapshot() const {
        std::map<std::string, std::string> files;
        for (const auto& entry : fs::directory_iterator(data_))
            if (entry.is_regular_file()) files[entry.path().filename().string()] = ReadAll(entry.path());
        return files;
    }
    // Line `number` (from 1) of a data-set file replaced.
    void ReplaceLine(const std::string& extension, std::size_t number, const std::string& text) const {
        std::vector<std::string> lines = ReadLines(base_ + extension);
        ASSERT_GT(lines.size(), number - 1) << extension;
        lines[number - 1] = text + "\r";
        std::string bytes;
        for (const std::string& line : lines) bytes += line + "\n";
        WriteAll(base_ + extension, bytes);
    }

    // The texts of the boxes that each menu command of the last run showed, in order.
    std::map<std::string, std::vector<std::string>> BoxesByCommand() const {
        std::map<std::string, std::vector<std::string>> boxes;
        std::string command;
        for (auto& row : folder_.Rows()) {
            if (row.size() == 4 && row[0] == "menu") command = row[3];
            if (row.size() == 4 && row[0] == "msgbox") boxes[command].push_back(row[2]);
        }
        return boxes;
    }
    // The data set's folder made to hold exactly `files` again.
    void Put(const std::map<std::string, std::string>& files) const {
        for (const auto& entry : fs::directory_iterator(data_)) fs::remove_all(entry.path());
        for (const auto& [name, bytes] : files) WriteAll(data_ / name, bytes);
    }

    testing_support::ProgramFolder folder_;
    const fs::path data_ = folder_.Root() / "dati";
    std::string base_;
    std::string log_;
};

// Each step's failure in the block calculation: exactly one box, naming the step, with what ended
// it and what to do about that, and no advice to change the mechanism; no file of the steps after it.
TEST_F(StepReasons, EachFailureOfTheBlockChainIsToldOnceWithItsOwnReason) {
    ASSERT_EQ(Run("CalcoliMappeReali\nclose\nfine\n"), 0) << log_;
    ASSERT_TRUE(Messages().empty()) << log_;
    std::vector<std::pair<std::string, std::string>> kept;
    for (const char* ext : {".p", ".mr", ".FAM"}) kept.emplace_back(ext, ReadAll(base_ + ext));
    // The sizes of what a whole run writes, for limits that let the smaller files through.
    ASSERT_EQ(Run("CalcoloBlocchi\nfine\n"), 0) << log_;
    ASSERT_TRUE(Messages().empty()) << log_;
    const std::size_t wireFrame = fs::file_size(base_ + ".FAC");
    const std::size_t report = fs::file_size(base_ + ".FOS");
    ASSERT_GT(wireFrame, 4096u);
    ASSERT_GT(report, 4096u);

    struct Case {
        const char* name;
        std::function<void()> damage;
        std::string step;   // how the box begins, naming the step
        std::string reason; // what ended it, as the box gives it
        std::string advice; // what to do, on a line of its own
        std::vector<const char*> absent; // files no later step may have left
    };
    const std::string stopped = "Il calcolo dei blocchi si \xC3\xA8 fermato nel programma ";
    const std::string stability = "Il calcolo della stabilit\xC3\xA0 dei blocchi non \xC3\xA8 stato eseguito.";
    const std::string limit = "il file supera la dimensione massima ammessa";
    const std::string limitEnded = "Il programma \xC3\xA8 stato interrotto: SIGXFSZ (" + limit + ")";
    const std::string correct = "Correggere la causa indicata e ripetere il calcolo dei blocchi.";
    const std::string freeFolder = "Rendere scrivibile la cartella del file indicato o liberare spazio sul disco, poi "
                                   "ripetere il calcolo dei blocchi.";
    const std::string liftLimit = "Togliere il limite che il sistema pone ai programmi (dimensione dei file o tempo di "
                                  "calcolo), o chiedere all'amministratore del sistema di alzarlo, poi ripetere il "
                                  "calcolo dei blocchi.";
    const std::string crashed = "Ripetere il calcolo dei blocchi; se il programma si interrompe di nuovo, conservare "
                                "i file del gruppo di dati e segnalare il problema.";
    const std::string mapsAgain =
        "Eseguire di nuovo il calcolo delle mappe delle tracce, poi ripetere il calcolo dei blocchi.";
    const std::string exitStatus =
        "Il programma non ha detto perch\xC3\xA9 si \xC3\xA8 fermato: ripetere il calcolo dei blocchi; se termina di "
        "nuovo con questo stato, installare di nuovo i programmi, conservare i file del gruppo di dati e segnalare il "
        "problema.";
    const Case cases[] = {
        // A folder in place of a file the command clears before its programs.
        {"a file the command cannot clear", [&] { fs::create_directories(base_ + ".cvi/inside"); },
         "Il calcolo dei blocchi si \xC3\xA8 fermato nella preparazione dei file per i suoi programmi.",
         "Errore di scrittura del file: " + base_ + ".cvi (il file non pu\xC3\xB2 essere rimosso)", freeFolder, {}},
        {"a full disk for regsplit", [&] { LimitFiles("regsplit", 2048, true); }, stopped + "regsplit.", limit,
         freeFolder, {".FAC", ".FOS"}},
        {"a full disk for blkgeom", [&] { LimitFiles("blkgeom", wireFrame / 2, true); }, stopped + "blkgeom.",
         "Errore di scrittura del file: " + base_ + ".FAC (" + limit + ")", freeFolder, {".FAC", ".FOS"}},
        {"a full disk for blksafe", [&] { LimitFiles("blksafe", report / 2, true); }, stability, limit, freeFolder,
         {".FOS"}},
        // The system's file-size limit ends the program with SIGXFSZ: the chain tells it.
        {"the file-size limit for regsplit", [&] { LimitFiles("regsplit", 2048); }, stopped + "regsplit.", limitEnded,
         liftLimit, {".cvx", ".FAC", ".FOS"}},
        {"the file-size limit for blkgeom", [&] { LimitFiles("blkgeom", wireFrame / 2); }, stopped + "blkgeom.",
         limitEnded, liftLimit, {".FAC", ".FOS"}},
        {"the file-size limit for blksafe", [&] { LimitFiles("blksafe", report / 2); }, stopped + "blksafe.",
         limitEnded, liftLimit, {".FOS"}},
        {"a crash of blkgeom", [&] { Crash("blkgeom"); }, stopped + "blkgeom.",
         "Il programma \xC3\xA8 stato interrotto: SIGSEGV (errore interno del programma)", crashed, {".FAC", ".FOS"}},
        {"a crash of blksafe", [&] { Crash("blksafe"); }, stopped + "blksafe.",
         "Il programma \xC3\xA8 stato interrotto: SIGSEGV (errore interno del programma)", crashed, {".FOS"}},
        // A step that ends with a status, leaving neither its output nor a reason.
        {"blksafe ending with status 1", [&] { Replace("blksafe", "exit 1"); }, stopped + "blksafe.",
         "Il programma \xC3\xA8 terminato con lo stato di uscita: " + (folder_.Program() / "blksafe").string() +
             " (1)\\nIl programma non ha prodotto il file atteso: " + base_ + ".FOS",
         exitStatus, {".FOS"}},
        {"polyfeed ending with status 1", [&] { Replace("polyfeed", "exit 1"); }, stopped + "polyfeed.",
         "Il programma \xC3\xA8 terminato con lo stato di uscita: " + (folder_.Program() / "polyfeed").string() +
             " (1)\\nIl programma non ha prodotto il file atteso: " + base_ + ".cvi",
         exitStatus, {".cvx", ".FAC", ".FOS"}},
        // A convex blocks file left empty after regsplit, as by a write cut short.
        {"an empty convex blocks file", [&] {
             Replace("regsplit", "'" + (folder_.Program() / "regsplit.real").string() + "' && : > '" + base_ + ".cvx'");
         },
         stopped + "regsplit.",
         "Il file dei blocchi convessi \xC3\xA8 vuoto: la sua scrittura \xC3\xA8 stata interrotta prima della fine: " +
             base_ + ".cvx",
         "Ripetere il calcolo dei blocchi; se il file resta vuoto, liberare spazio sul disco.", {".FAC", ".FOS"}},
        // Stopped from outside (a kill, a shutdown): no fault to mend, no memory to free.
        {"blkgeom stopped from outside", [&] { Replace("blkgeom", "kill -TERM $$"); }, stopped + "blkgeom.",
         "Il programma \xC3\xA8 stato interrotto: SIGTERM (fermato dall'esterno: una persona o un altro programma ne "
         "ha chiesto la fine)",
         "Il programma non si \xC3\xA8 fermato per un suo errore: ripetere il calcolo dei blocchi e lasciarlo arrivare "
         "alla fine.",
         {".FAC", ".FOS"}},
        {"a cohesion of 1e300", [&] { ReplaceLine(".FAM", 16, "1e300"); }, stability,
         "La coesione supera il limite dell'editor delle famiglie (100000)",
         "Correggere il valore in Edizione, Parametri Famiglie, poi ripetere il calcolo dei blocchi.", {".FOS"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& [ext, bytes] : kept) WriteAll(base_ + ext, bytes);
        for (const char* program : {"polyfeed", "regsplit", "blkgeom", "blksafe"}) Restore(program);
        fs::remove_all(base_ + ".cvi");
        c.damage();
        ASSERT_EQ(Run("CalcoloBlocchi\nOK\nfine\n"), 0) << log_;
        const auto boxes = Messages();
        ASSERT_EQ(boxes.size(), 1u) << log_;
        const std::string& text = boxes[0][2];
        EXPECT_EQ(boxes[0][1], "ATTENZIONE!");
        EXPECT_EQ(text.rfind(c.step, 0), 0u) << text;
        EXPECT_NE(text.find(c.reason), std::string::npos) << text << "\n" << c.reason;
        EXPECT_NE(text.find("\\n" + c.advice), std::string::npos) << text << "\n" << c.advice;
        EXPECT_EQ(text.find("cinematismo"), std::string::npos) << text;
        // The output it did not leave is no cause, but beside the status that is one.
        if (c.reason.find("stato di uscita") == std::string::npos) {
            EXPECT_EQ(text.find("Il programma non ha prodotto"), std::string::npos) << text;
        }
        EXPECT_EQ(text.find("sconosciuto"), std::string::npos) << text;
        EXPECT_EQ(text.find("memoria"), std::string::npos) << text;
        for (const char* ext : c.absent) EXPECT_FALSE(fs::exists(base_ + ext)) << ext;
    }
}

// A data set with an earlier run's block files. A survey or families value that polyfeed refuses:
// one box naming the file, and every file of the data set as it was. Traces made so short that the
// maps hold no region: the information box, and no block file of the earlier run is left to pass
// for the answer.
TEST_F(StepReasons, EarlierBlocksStayAfterARefusalAndGoWhenNoBlockCanForm) {
    const std::vector<const char*> blockFiles = {".cvi", ".cvo", ".cvx", ".FAC", ".FOS", ".FOR"};
    ASSERT_EQ(Run("CalcoliMappeReali\nclose\nCalcoloBlocchi\nfine\n"), 0) << log_;
    ASSERT_TRUE(Messages().empty()) << log_;
    for (const char* ext : blockFiles) ASSERT_TRUE(fs::exists(base_ + ext)) << ext;
    const auto ran = Snapshot();
    const std::string survey = ReadAll(base_ + ".ril");
    const std::string families = ReadAll(base_ + ".FAM");

    // Line 11 of the survey: its first record's dip; line 11 of the families: a value of its first row.
    ASSERT_EQ(ReadLines(base_ + ".ril")[10].rfind("59.7 ", 0), 0u);
    ASSERT_EQ(ReadLines(base_ + ".FAM")[10], "0.2722714\r");
    // Opening the data set tells a families file it refuses already: that box is answered first.
    const struct {
        const char* ext;
        std::size_t line;
        std::string text;
        std::string answers;
    } refused[] = {
        {".ril", 11, "59.7x" + ReadLines(base_ + ".ril")[10].substr(4, ReadLines(base_ + ".ril")[10].size() - 5),
         "CalcoloBlocchi\nOK\nfine\n"},
        {".FAM", 11, "0,2722714", "OK\nCalcoloBlocchi\nOK\nfine\n"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.ext);
        WriteAll(base_ + ".ril", survey);
        WriteAll(base_ + ".FAM", families);
        ReplaceLine(c.ext, c.line, c.text);
        const auto before = Snapshot();
        ASSERT_EQ(Run(c.answers), 0) << log_;
        // The boxes of the block command.
        std::vector<std::vector<std::string>> boxes;
        bool command = false;
        for (auto& row : folder_.Rows()) {
            if (row.size() == 4 && row[0] == "menu") command = row[3] == "CalcoloBlocchi";
            if (command && row.size() == 4 && row[0] == "msgbox") boxes.push_back(row);
        }
        ASSERT_EQ(boxes.size(), 1u) << log_;
        EXPECT_EQ(boxes[0][1], "ATTENZIONE!");
        EXPECT_EQ(
            boxes[0][2].rfind("Il calcolo dei blocchi non \xC3\xA8 stato eseguito: correggere il file indicato", 0),
            0u)
            << boxes[0][2];
        EXPECT_NE(boxes[0][2].find(base_ + c.ext), std::string::npos) << boxes[0][2];
        EXPECT_TRUE(Snapshot() == before);
    }

    // Every trace 5 cm long: no two meet, and no region closes.
    WriteAll(base_ + ".FAM", families);
    std::istringstream lines(survey);
    std::string shortened;
    for (std::string line; std::getline(lines, line);) {
        std::istringstream fields(line);
        std::vector<std::string> values;
        for (std::string value; fields >> value;) values.push_back(value);
        if (values.size() == 7 && std::isdigit(static_cast<unsigned char>(values[0][0]))) {
            values[4] = "0.05";
            line.clear();
            for (const std::string& value : values) line += value + std::string(14 - value.size(), ' ');
            line += "\r";
        }
        shortened += line + "\n";
    }
    WriteAll(base_ + ".ril", shortened);
    ASSERT_EQ(Run("CalcoliMappeReali\nclose\nCalcoloBlocchi\nOK\nfine\n"), 0) << log_;
    const auto boxes = Messages();
    ASSERT_EQ(boxes.size(), 1u) << log_;
    EXPECT_EQ(boxes[0][1], "INFORMAZIONE");
    EXPECT_EQ(boxes[0][2].rfind("Le mappe delle tracce non hanno trovato alcuna regione massima", 0), 0u)
        << boxes[0][2];
    for (const char* ext : blockFiles) EXPECT_FALSE(fs::exists(base_ + ext)) << ext;
    EXPECT_NE(ReadAll(base_ + ".mr"), ran.at("galleria.mr"));
}

// A data set with an earlier run's block files, and maps made by tracemap with one value edited so
// that regsplit's reader refuses them: one box naming the file and its line, with the advice to
// compute the maps again; no program of the chain runs and every file stays as it was.
TEST_F(StepReasons, MapsTheBlockProgramsCannotReadLeaveTheEarlierBlocks) {
    ASSERT_EQ(Run("CalcoliMappeReali\nclose\nCalcoloBlocchi\nfine\n"), 0) << log_;
    ASSERT_TRUE(Messages().empty()) << log_;
    for (const char* ext : {".cvi", ".cvo", ".cvx", ".FAC", ".FOS", ".FOR"})
        ASSERT_TRUE(fs::exists(base_ + ext)) << ext;
    const std::string points = ReadAll(base_ + ".p");
    const std::string regions = ReadAll(base_ + ".mr");
    const std::vector<std::string> pointLines = ReadLines(base_ + ".p");
    const std::vector<std::string> regionLines = ReadLines(base_ + ".mr");
    // B.p: title, family count, code, point count, then a point a line (number I5, x F10.4, y F10.4).
    // B.mr: title, family count, code, the first region's header, then its nodes in fields of five.
    ASSERT_GT(pointLines.size(), 6u);
    ASSERT_GT(regionLines.size(), 5u);
    const std::string point = pointLines[5];
    ASSERT_GE(point.size(), 25u);
    ASSERT_NE(point.substr(5, 10).find('.'), std::string::npos) << point;
    const int pointCount = std::stoi(pointLines[3]);
    ASSERT_LT(pointCount, 99999);
    ASSERT_GE(std::stoi(regionLines[4].substr(0, 5)), 1);
    const std::size_t familiesLine = 4 + (static_cast<std::size_t>(std::stoi(regionLines[3].substr(5, 5))) + 15) / 16;
    ASSERT_GT(regionLines.size(), familiesLine);
    ASSERT_LT(std::stoi(regionLines[1]), 99);

    // The programs of the chain leave a mark when they start.
    const fs::path marks = folder_.Root() / "ran";
    fs::create_directories(marks);
    for (const char* program : {"polyfeed", "regsplit", "blkgeom", "blksafe"})
        Replace(program, "touch '" + (marks / program).string() + "'; exec '" +
                             (folder_.Program() / (std::string(program) + ".real")).string() + "'");

    const struct {
        const char* name;
        const char* ext;
        std::size_t line;
        std::string text;
        std::string says; // the reader's reason, as the box quotes it
    } cases[] = {
        // The last digit of the x of the second point made a letter.
        {"a point whose x is no number", ".p", 6,
         point.substr(0, 14) + "x" + point.substr(15, point.size() - 16),
         "Errore di lettura nel file " + base_ + ".p alla riga     6"},
        // The first node of the first region.
        {"a node naming no point", ".mr", 5, "99999" + regionLines[4].substr(5, regionLines[4].size() - 6),
         "Nodo 99999 della regione"},
        // The family of its first side, on the line after its nodes (16 to a line): regsplit checks
        // it against the families once the file is read, so the box names the file as a whole.
        {"a side of no family", ".mr", 0,
         "   99" + regionLines[familiesLine].substr(5, regionLines[familiesLine].size() - 6),
         "Famiglia   99 di un lato della regione    1 fuori da 1 -"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteAll(base_ + ".p", points);
        WriteAll(base_ + ".mr", regions);
        ReplaceLine(c.ext, c.line > 0 ? c.line : familiesLine + 1, c.text);
        const auto before = Snapshot();
        ASSERT_EQ(Run("CalcoloBlocchi\nOK\nfine\n"), 0) << log_;
        const auto boxes = Messages();
        ASSERT_EQ(boxes.size(), 1u) << log_;
        const std::string& text = boxes[0][2];
        EXPECT_EQ(boxes[0][1], "ATTENZIONE!");
        EXPECT_EQ(text.rfind("Il calcolo dei blocchi non \xC3\xA8 stato eseguito: le mappe delle tracce non si "
                             "possono leggere. I blocchi precedenti restano come erano.",
                             0),
                  0u)
            << text;
        const std::string place = c.line > 0 ? ", riga " + std::to_string(c.line) : std::string();
        EXPECT_NE(text.find("\\n" + base_ + c.ext + place + ": "), std::string::npos) << text;
        EXPECT_NE(text.find(c.says), std::string::npos) << text;
        EXPECT_NE(text.find("\\nEseguire di nuovo il calcolo delle mappe delle tracce, poi ripetere il calcolo dei "
                            "blocchi."),
                  std::string::npos)
            << text;
        EXPECT_TRUE(Snapshot() == before);
        EXPECT_TRUE(fs::is_empty(marks));
    }
}

// A region that overflows a table of regsplit (its table of convex polygons made to hold one) is
// left out: one box names it with the table, the blocks of the other regions go on to the report,
// and the convex blocks file holds every group of the whole run but that region's.
TEST_F(StepReasons, ARegionLeftOutIsNamedBesideTheBlocksThatFormed) {
    ASSERT_EQ(Run("CalcoliMappeReali\nclose\nCalcoloBlocchi\nfine\n"), 0) << log_;
    ASSERT_TRUE(Messages().empty()) << log_;
    // The groups of the convex blocks file, one a region in the order of the regions file; each
    // ends with its record "-1000000 formed expected".
    const auto groups = [](const std::string& path) {
        std::vector<std::string> found(1);
        for (const std::string& line : ReadLines(path)) {
            found.back() += line + "\n";
            if (line.rfind("  -1000000", 0) == 0) found.emplace_back();
        }
        found.pop_back();
        return found;
    };
    const std::vector<std::string> whole = groups(base_ + ".cvx");
    ASSERT_GT(whole.size(), 1u);
    // The first region of more than one convex polygon.
    std::size_t left = whole.size();
    for (std::size_t k = 0; k < whole.size() && left == whole.size(); ++k) {
        const std::string end = whole[k].substr(whole[k].rfind("  -1000000"));
        if (std::stoi(end.substr(20, 10)) > 1) left = k;
    }
    ASSERT_LT(left, whole.size());
    const int region = static_cast<int>(left) + 1;

    Replace("regsplit", std::string("exec '") + REGSPLIT_TABLES + "' " + std::to_string(region) + " 1");
    ASSERT_EQ(Run("CalcoloBlocchi\nOK\nfine\n"), 0) << log_;
    const auto boxes = Messages();
    ASSERT_EQ(boxes.size(), 1u) << log_;
    const std::string& text = boxes[0][2];
    EXPECT_EQ(boxes[0][1], "ATTENZIONE!");
    EXPECT_EQ(text.rfind("Il calcolo dei blocchi ha lasciato fuori queste regioni della mappa, perch\xC3\xA9 superano "
                         "una tabella del programma:\\nRegione " +
                             std::to_string(region) + " (SUPERATO N. MAX POLIGONI CONVESSI=     1)\\n",
                         0),
              0u)
        << text;
    EXPECT_NE(text.find("Listato: " + base_ + ".cvo"), std::string::npos) << text;
    std::vector<std::string> rest = whole;
    rest.erase(rest.begin() + static_cast<std::ptrdiff_t>(left));
    EXPECT_EQ(groups(base_ + ".cvx"), rest);
    EXPECT_TRUE(fs::exists(base_ + ".FOS"));
}

// A program of the other commands that crashes: one box naming it, what ended it and what to do;
// the families command keeps the code and the maps, and a map step leaves no output behind.
TEST_F(StepReasons, AProgramThatCrashesInTheOtherCommandsIsToldOnce) {
    ASSERT_EQ(Run("CalcoliMappeReali\nclose\nCalcoloBlocchi\nfine\n"), 0) << log_;
    ASSERT_TRUE(Messages().empty()) << log_;
    std::vector<std::pair<std::string, std::string>> kept;
    for (const char* ext : {".FAM", ".RJP", ".mr", ".FOS"}) kept.emplace_back(ext, ReadAll(base_ + ext));
    const std::string crashed = "Il programma \xC3\xA8 stato interrotto: SIGSEGV (errore interno del programma)\\n"
                                "Ripetere il comando; se il programma si interrompe di nuovo, conservare i file del "
                                "gruppo di dati e segnalare il problema.";
    const struct {
        const char* program;
        const char* command;
        std::vector<const char*> absent; // outputs of the step, not left half written
    } cases[] = {
        {"famgen", "CalcoliGenerazioneFamiglie", {}},
        {"famgen", "StampaFamiglie", {}},
        {"solidview", "StampaBlocchi", {}},
        {"tracemap", "CalcoliMappeReali", {".tro", ".p", ".mr"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        for (const auto& [ext, bytes] : kept) WriteAll(base_ + ext, bytes);
        Crash(c.program);
        ASSERT_EQ(Run(std::string(c.command) + "\nOK\nfine\n"), 0) << log_;
        Restore(c.program);
        const auto boxes = Messages();
        ASSERT_EQ(boxes.size(), 1u) << log_;
        EXPECT_EQ(boxes[0][1], "ATTENZIONE!");
        EXPECT_EQ(boxes[0][2], "Il programma si \xC3\xA8 fermato prima della fine: " + std::string(c.program) + "\\n" +
                                   crashed);
        for (const char* ext : c.absent) EXPECT_FALSE(fs::exists(base_ + ext)) << ext;
        if (c.absent.empty()) {
            for (const auto& [ext, bytes] : kept) EXPECT_EQ(ReadAll(base_ + ext), bytes) << ext;
        }
    }
}

// The map steps stopped from outside or ending with a status: the box says what ended the step and,
// on its last line, what to do about that cause.
TEST_F(StepReasons, AMapStepStoppedOrEndingWithAStatusSaysWhatToDo) {
    const struct {
        const char* name;
        const char* program;
        const char* script;
        std::string ended;  // what the box says ended it
        std::string advice; // its last line
    } cases[] = {
        {"tracemap stopped from outside", "tracemap", "kill -TERM $$",
         "Il programma \xC3\xA8 stato interrotto: SIGTERM (fermato dall'esterno: una persona o un altro programma ne "
         "ha chiesto la fine)",
         "Il programma non si \xC3\xA8 fermato per un suo errore: ripetere il comando e lasciarlo arrivare alla fine."},
        {"feedlines ending with status 2", "feedlines", "exit 2",
         "Il programma \xC3\xA8 terminato con lo stato di uscita: " + (folder_.Program() / "feedlines").string() +
             " (2)",
         "Il programma non ha detto perch\xC3\xA9 si \xC3\xA8 fermato: ripetere il comando; se termina di nuovo con "
         "questo stato, installare di nuovo i programmi, conservare i file del gruppo di dati e segnalare il "
         "problema."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Replace(c.program, c.script);
        ASSERT_EQ(Run("CalcoliMappeReali\nOK\nfine\n"), 0) << log_;
        Restore(c.program);
        const auto boxes = Messages();
        ASSERT_EQ(boxes.size(), 1u) << log_;
        const std::string& text = boxes[0][2];
        EXPECT_EQ(boxes[0][1], "ATTENZIONE!");
        EXPECT_NE(text.find(c.ended), std::string::npos) << text;
        ASSERT_GE(text.size(), c.advice.size() + 2) << text;
        EXPECT_EQ(text.substr(text.size() - c.advice.size() - 2), "\\n" + c.advice) << text;
        EXPECT_EQ(text.find("memoria"), std::string::npos) << text;
        for (const char* ext : {".tro", ".p", ".mr"}) EXPECT_FALSE(fs::exists(base_ + ext)) << ext;
    }
    // In French the box built from its parts (texts, the program, the signal) has French spacing
    // throughout: a blank before every ':' that ends a word, in its title too.
    folder_.SetLanguage(3);
    Replace("tracemap", "kill -TERM $$");
    ASSERT_EQ(Run("CalcoliMappeReali\nOK\nfine\n"), 0) << log_;
    Restore("tracemap");
    const auto boxes = Messages();
    ASSERT_EQ(boxes.size(), 1u) << log_;
    EXPECT_EQ(boxes[0][1], "ATTENTION !");
    const std::string& text = boxes[0][2];
    EXPECT_NE(text.find(" : SIGTERM ("), std::string::npos) << text;
    EXPECT_FALSE(std::regex_search(text, std::regex("[^ ]:( |\\\\n|$)"))) << text;
}

// Maps on which tracemap itself finds no region for the chosen pyramid (its regions file holds its
// block headers and no region): the block command says so in one information box, with what the
// user may do, and starts no step.
TEST_F(StepReasons, MapsWithoutARegionAreToldOnceBeforeAnyStep) {
    for (const auto& entry : fs::directory_iterator(fs::path(ORVELT_SOURCE_DIR) / "tests/e2e/data/no-region"))
        fs::copy_file(entry.path(), data_ / entry.path().filename());
    base_ = (data_ / "s").string();
    ASSERT_EQ(Run("CalcoliMappeReali\nclose\nfine\n"), 0) << log_;
    ASSERT_TRUE(Messages().empty()) << log_;
    // What tracemap wrote: the lines of one block header (title, family count, code), repeated
    // once per pass, and nothing else.
    const std::vector<std::string> regions = ReadLines(base_ + ".mr");
    ASSERT_GE(regions.size(), 3u);
    ASSERT_EQ(regions.size() % 3, 0u);
    for (std::size_t k = 0; k < regions.size(); ++k) EXPECT_EQ(regions[k], regions[k % 3]) << k;
    EXPECT_EQ(regions[1], "    5\r");
    EXPECT_EQ(ReadAll(base_ + ".tro").find("STOP"), std::string::npos);

    // The box informs: its title says so in every language.
    const char* const titles[] = {"INFORMAZIONE", "HINWEIS", "INFORMATION", "INFORMACI\xC3\x93N", "INFORMATION",
                                  "INFORMA\xC3\x87\xC3\x83O"};
    for (int language = 1; language <= 6; ++language) {
        SCOPED_TRACE(language);
        folder_.SetLanguage(language);
        ASSERT_EQ(Run("CalcoloBlocchi\nOK\nfine\n"), 0) << log_;
        const auto boxes = Messages();
        ASSERT_EQ(boxes.size(), 1u) << log_;
        EXPECT_EQ(boxes[0][1], titles[language - 1]);
        const std::string& text = boxes[0][2];
        if (language != 1 && language != 5) continue;
        EXPECT_EQ(text.rfind(language == 1 ? "Le mappe delle tracce non hanno trovato alcuna regione massima per il "
                                             "cinematismo selezionato: con questa piramide non si forma alcun blocco"
                                           : "The trace maps found no maximum region for the selected mechanism: no "
                                             "block forms on these maps with this pyramid.",
                             0),
                  0u)
            << text;
        EXPECT_NE(text.find(language == 1 ? "scegliere un diverso cinematismo" : "choose a different mechanism"),
                  std::string::npos)
            << text;
        EXPECT_EQ(text.find("STOP"), std::string::npos) << text;
        for (const char* ext : {".cvi", ".cvo", ".cvx", ".FAC", ".FOS", ".FOR"})
            EXPECT_FALSE(fs::exists(base_ + ext)) << ext;
        EXPECT_TRUE(fs::exists(base_ + ".mr"));
    }
    // The block views say the same: no block forms with this pyramid.
    folder_.SetLanguage(1);
    ASSERT_EQ(Run("VideoBlocchi\nOK\nStampaBlocchi\nOK\nfine\n"), 0) << log_;
    const auto boxes = Messages();
    ASSERT_EQ(boxes.size(), 2u) << log_;
    for (const auto& box : boxes) {
        EXPECT_EQ(box[1], "INFORMAZIONE");
        EXPECT_EQ(box[2].rfind("Le mappe delle tracce non hanno trovato alcuna regione massima", 0), 0u) << box[2];
    }
}

// The commands of the block report and the 3D view, each answered with OK.
const std::string kBlockViews = "VideoBlocchi\nOK\nespotxtblo\nOK\nStampaBlocchi\nOK\n";
const std::vector<const char*> kBlockFiles = {".cvi", ".cvo", ".cvx", ".FAC", ".FOS", ".FOR", ".BLK"};

// A data set after a whole earlier run (families, code, maps, blocks). Each command that writes what
// the blocks rest on: families generated again, a new code (one that forms other blocks) and its
// maps, the maps again after the survey was changed, pseudo-random maps made onto it. After it the
// block preview, the text export and the 3D view each say that the blocks must be calculated, no
// file of the earlier blocks is left for solidview or a report to open, and every input the user
// typed is as it was.
TEST_F(StepReasons, NoEarlierBlockPassesForTheAnswerOnceItsInputsChange) {
    ASSERT_EQ(Run("CalcoliGenerazioneFamiglie\n3\n3\nok\nok\n30\nconferma\nCalcoloAnalisiBlocchi\n0111\n"
                  "CalcoliMappeReali\nclose\nCalcoloBlocchi\nfine\n"),
              0)
        << log_;
    ASSERT_TRUE(Messages().empty()) << log_;
    const auto full = Snapshot();
    for (const char* name : {"galleria.TBF", "galleria.MPT", "galleria.FOS", "galleria.FAC", "galleria.cvx"})
        ASSERT_EQ(full.count(name), 1u) << name;
    const std::string other = (data_ / "altro").string();
    const std::string calculate = "Occorre eseguire il calcolo dei blocchi prima di poter eseguire la stampa dei blocchi.";
    // After new families the code is gone first: the first step to run again.
    const std::string choose =
        "Occorre eseguire la selezione del cinematismo prima di poter eseguire la stampa dei blocchi.";

    struct Case {
        const char* name;
        std::function<void()> change; // what the user did before the command
        std::string dataSet;          // where the command runs
        std::string answers;
        std::vector<const char*> typed; // the inputs of `dataSet` the command must leave as they are
        std::string views;              // what the block views then say
    };
    const Case cases[] = {
        {"families again", {}, base_, "CalcoliGenerazioneFamiglie\n3\n4\nok\nok\n30\nconferma\n",
         {".ril", ".PAR", ".tit"}, choose},
        // With four families the example forms blocks with codes 01101 and 00101: a whole run with
        // the first, then the second and its maps.
        {"a new code and its maps",
         [&] {
             ASSERT_EQ(Run("CalcoliGenerazioneFamiglie\n3\n4\nok\nok\n30\nconferma\nCalcoloAnalisiBlocchi\n01101\n"
                           "CalcoliMappeReali\nclose\nCalcoloBlocchi\nfine\n"),
                       0)
                 << log_;
             ASSERT_TRUE(Messages().empty()) << log_;
             ASSERT_EQ(ReadLines(base_ + ".RJP").at(0), "01101\r");
             ASSERT_TRUE(fs::exists(base_ + ".FOS"));
         },
         base_, "CalcoloAnalisiBlocchi\n00101\nCalcoliMappeReali\nclose\n", {".ril", ".FAM", ".PAR", ".tit"},
         calculate},
        // The X of the survey's second record moved by 10 m, as in the survey editor.
        {"the maps again after a survey change",
         [&] {
             std::istringstream fields(ReadLines(base_ + ".ril")[10]);
             std::string line;
             int k = 0;
             for (std::string value; fields >> value; ++k) {
                 if (k == 2) {
                     char moved[32];
                     std::snprintf(moved, sizeof moved, "%.2f", std::stod(value) + 10.0);
                     value = moved;
                 }
                 line += value + std::string(14 - std::min<std::size_t>(value.size(), 13), ' ');
             }
             ReplaceLine(".ril", 11, line);
         },
         base_, "CalcoliMappeReali\nclose\n", {".ril", ".FAM", ".PAR", ".tit"}, calculate},
        {"pseudo-random maps onto it",
         [&] {
             for (const char* ext : {".ril", ".FAM", ".PAR", ".RJP", ".tit"})
                 fs::copy_file(base_ + ext, other + ext);
         },
         other, "CalcoliMappePseudoCasuali\ngalleria\nYes\nclose\n", {".ril", ".FAM", ".PAR", ".RJP", ".tit"},
         calculate},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Put(full);
        if (c.change) c.change();
        const auto before = Snapshot();
        ASSERT_EQ(folder_.Run("orvelt32", c.answers + kBlockViews + "fine\n", {c.dataSet}), 0) << folder_.Log();
        log_ = folder_.Log();
        const auto boxes = BoxesByCommand();
        for (const char* view : {"VideoBlocchi", "espotxtblo", "StampaBlocchi"}) {
            ASSERT_EQ(boxes.count(view), 1u) << view << "\n" << log_;
            EXPECT_EQ(boxes.at(view), std::vector<std::string>{c.views}) << view;
        }
        for (const char* ext : kBlockFiles) EXPECT_FALSE(fs::exists(base_ + ext)) << ext;
        EXPECT_FALSE(fs::exists(base_ + ".txt"));
        const std::string name = fs::path(c.dataSet).filename().string();
        for (const char* ext : c.typed) EXPECT_EQ(ReadAll(c.dataSet + ext), before.at(name + ext)) << ext;
        // The maps left are this command's own; the families command leaves none, nor a code.
        if (std::string(c.name) == "families again") {
            EXPECT_NE(ReadAll(base_ + ".FAM"), full.at("galleria.FAM"));
            for (const char* ext : {".RJP", ".mr", ".MPT"}) EXPECT_FALSE(fs::exists(base_ + ext)) << ext;
        } else if (c.change) {
            // Made from the new code, the changed survey, or the new data set's.
            EXPECT_TRUE(ReadAll(base_ + ".mr") != before.at("galleria.mr"));
            EXPECT_TRUE(ReadAll(base_ + ".MPT") != before.at("galleria.MPT"));
        }
        // The blocks then calculated are the new code's: neither the earlier code's convex blocks
        // nor its report.
        if (std::string(c.name) == "a new code and its maps") {
            EXPECT_EQ(ReadLines(base_ + ".RJP").at(0), "00101\r");
            ASSERT_EQ(Run("CalcoloBlocchi\nfine\n"), 0) << log_;
            EXPECT_TRUE(Messages().empty()) << log_;
            for (const char* ext : {".cvx", ".FAC", ".FOS"})
                EXPECT_TRUE(ReadAll(base_ + ext) != before.at(std::string("galleria") + ext)) << ext;
        }
        // A cluster report rests on the survey it was made from: the new data set has none.
        if (c.dataSet == other) {
            EXPECT_FALSE(fs::exists(base_ + ".TBF"));
        }
    }
}

// Each program of the block calculation ended, after it wrote its output, by a signal or with exit
// status 1: one box naming it and what ended it, none of its outputs (nor any later step's) left to
// pass for a result. The block preview, the text export and the 3D view then each say that the
// calculation did not finish, with that box; and so, with no box to tell, once its record is damaged.
TEST_F(StepReasons, AStepEndedAfterItWroteLeavesNothingToShowAndTheViewsSayWhy) {
    ASSERT_EQ(Run("CalcoliMappeReali\nclose\nCalcoloBlocchi\nfine\n"), 0) << log_;
    ASSERT_TRUE(Messages().empty()) << log_;
    const auto ran = Snapshot();
    const struct {
        const char* program;
        std::vector<const char*> outputs; // its own and the later steps'
    } steps[] = {
        {"polyfeed", {".cvi", ".cvo", ".cvx", ".FAC", ".FOS"}},
        {"regsplit", {".cvo", ".cvx", ".FAC", ".FOS"}},
        {"blkgeom", {".FAC", ".FOS"}},
        {"blksafe", {".FOS"}},
    };
    const struct {
        const char* name;
        const char* then; // after the real program
        std::string says;
    } ends[] = {
        {"a signal", "kill -SEGV $$", "Il programma \xC3\xA8 stato interrotto: SIGSEGV"},
        {"status 1", "exit 1", "Il programma \xC3\xA8 terminato con lo stato di uscita: "},
    };
    const std::string notFinished = "Il calcolo dei blocchi non \xC3\xA8 terminato: non c'\xC3\xA8 un rapporto dei "
                                    "blocchi.";
    for (const auto& step : steps)
        for (const auto& end : ends) {
            SCOPED_TRACE(std::string(step.program) + ", " + end.name);
            Put(ran);
            Replace(step.program,
                    "'" + (folder_.Program() / (std::string(step.program) + ".real")).string() + "'\n" + end.then);
            ASSERT_EQ(Run("CalcoloBlocchi\nOK\n" + kBlockViews + "fine\n"), 0) << log_;
            Restore(step.program);
            const auto boxes = BoxesByCommand();
            ASSERT_EQ(boxes.count("CalcoloBlocchi"), 1u) << log_;
            ASSERT_EQ(boxes.at("CalcoloBlocchi").size(), 1u) << log_;
            const std::string& told = boxes.at("CalcoloBlocchi")[0];
            const std::string stopped = "Il calcolo dei blocchi si \xC3\xA8 fermato nel programma " +
                                        std::string(step.program) + ".";
            EXPECT_EQ(told.rfind(stopped, 0), 0u) << told;
            EXPECT_NE(told.find(end.says), std::string::npos) << told;
            // Its output was there: the status is the cause, and no missing file.
            EXPECT_EQ(told.find("non ha prodotto"), std::string::npos) << told;
            for (const char* ext : step.outputs) EXPECT_FALSE(fs::exists(base_ + ext)) << ext;
            for (const char* view : {"VideoBlocchi", "espotxtblo", "StampaBlocchi"}) {
                ASSERT_EQ(boxes.count(view), 1u) << view << "\n" << log_;
                ASSERT_EQ(boxes.at(view).size(), 1u) << view;
                const std::string& text = boxes.at(view)[0];
                EXPECT_EQ(text.rfind(notFinished, 0), 0u) << text;
                EXPECT_NE(text.find(told), std::string::npos) << text;
            }
            EXPECT_FALSE(fs::exists(base_ + ".txt"));
        }
    // The record of a run that stopped at its first step (no block file left) damaged as a user may
    // leave it: the views still say that the calculation did not finish, with nothing more to tell.
    Put(ran);
    Replace("polyfeed", "exit 1");
    ASSERT_EQ(Run("CalcoloBlocchi\nOK\nfine\n"), 0) << log_;
    Restore("polyfeed");
    ASSERT_TRUE(fs::exists(base_ + ".BLK"));
    for (const char* ext : {".cvi", ".cvx", ".FAC"}) ASSERT_FALSE(fs::exists(base_ + ext)) << ext;
    const std::string repeat = notFinished + " Ripetere il calcolo dei blocchi e correggere la causa che esso indica.";
    const struct {
        const char* name;
        std::string bytes;
    } damaged[] = {
        {"emptied", ""},
        {"binary", std::string("\0\x01\xFF\xFEnessun blocco\n\x1A", 19)},
        {"an end it does not know", "finito\r\nnessun blocco\r\n"},
    };
    for (const auto& d : damaged) {
        SCOPED_TRACE(d.name);
        WriteAll(base_ + ".BLK", d.bytes);
        ASSERT_EQ(Run(kBlockViews + "fine\n"), 0) << log_;
        const auto boxes = BoxesByCommand();
        for (const char* view : {"VideoBlocchi", "espotxtblo", "StampaBlocchi"}) {
            ASSERT_EQ(boxes.count(view), 1u) << view << "\n" << log_;
            EXPECT_EQ(boxes.at(view), std::vector<std::string>{repeat}) << view;
        }
        EXPECT_FALSE(fs::exists(base_ + ".txt"));
    }
}

// famgen ended by a signal after it wrote new families and their report: one box, and neither the
// report (famgen might have stopped before writing it) nor what rests on the families is left.
TEST_F(StepReasons, FamiliesWrittenByAFamgenThatASignalEndedTakeWhatRestsOnThem) {
    ASSERT_EQ(Run("CalcoliGenerazioneFamiglie\n3\n3\nok\nok\n30\nconferma\nCalcoloAnalisiBlocchi\n0111\n"
                  "CalcoliMappeReali\nclose\nCalcoloBlocchi\nfine\n"),
              0)
        << log_;
    ASSERT_TRUE(Messages().empty()) << log_;
    const std::string families = ReadAll(base_ + ".FAM");
    Replace("famgen", "'" + (folder_.Program() / "famgen.real").string() + "'\nkill -SEGV $$");
    ASSERT_EQ(Run("CalcoliGenerazioneFamiglie\n3\n4\nok\nok\n30\nconferma\nOK\nfine\n"), 0) << log_;
    Restore("famgen");
    const auto boxes = Messages();
    ASSERT_EQ(boxes.size(), 1u) << log_;
    EXPECT_NE(boxes[0][2].find("SIGSEGV"), std::string::npos) << boxes[0][2];
    EXPECT_TRUE(ReadAll(base_ + ".FAM") != families);
    for (const char* ext : {".TBF", ".RJP", ".mr", ".MPT", ".cvx", ".FAC", ".FOS"})
        EXPECT_FALSE(fs::exists(base_ + ext)) << ext;
}

// famgen ending with status 1, without writing and after it wrote new families and their report:
// one box naming famgen, its status and what to do. A run that wrote nothing leaves every file of
// the data set as it was; families written by a run that failed take their report and what rests
// on them, and the user's other inputs stay byte for byte.
TEST_F(StepReasons, FamgenEndingWithAStatusIsToldOnceAndLeavesNothingStale) {
    ASSERT_EQ(Run("CalcoliGenerazioneFamiglie\n3\n3\nok\nok\n30\nconferma\nCalcoloAnalisiBlocchi\n0111\n"
                  "CalcoliMappeReali\nclose\nCalcoloBlocchi\nfine\n"),
              0)
        << log_;
    ASSERT_TRUE(Messages().empty()) << log_;
    // The data set's own files (the folder also holds the hand-over files of the runs).
    const auto dataSet = [this] {
        std::map<std::string, std::string> files = Snapshot();
        std::erase_if(files, [](const auto& entry) { return entry.first.rfind("galleria.", 0) != 0; });
        return files;
    };
    const auto earlier = dataSet();
    for (const char* ext : {".TBF", ".RJP", ".mr", ".cvx", ".FAC", ".FOS"})
        ASSERT_TRUE(earlier.count("galleria" + std::string(ext))) << ext;
    // The views that start a program: its status is told alike, and nothing is removed.
    for (const auto& [program, command] : {std::pair{"famgen", "StampaFamiglie"}, {"solidview", "StampaBlocchi"}}) {
        SCOPED_TRACE(program);
        Replace(program, "exit 1");
        ASSERT_EQ(Run(std::string(command) + "\nOK\nfine\n"), 0) << log_;
        Restore(program);
        const auto boxes = Messages();
        ASSERT_EQ(boxes.size(), 1u) << log_;
        EXPECT_EQ(boxes[0][2].rfind("Il programma si \xC3\xA8 fermato prima della fine: " + std::string(program), 0),
                  0u)
            << boxes[0][2];
        EXPECT_NE(boxes[0][2].find("\\nIl programma non ha detto perch"), std::string::npos) << boxes[0][2];
        EXPECT_EQ(dataSet(), earlier);
    }
    const std::string real = (folder_.Program() / "famgen.real").string();
    struct Case {
        const char* name;
        std::string script;
        std::string answers;
        bool wrote;
    };
    const Case cases[] = {
        {"status 1 without writing", "exit 1", "CalcoliGenerazioneFamiglie\nOK\nfine\n", false},
        {"status 1 after writing", "'" + real + "'\nexit 1",
         "CalcoliGenerazioneFamiglie\n3\n4\nok\nok\n30\nconferma\nOK\nfine\n", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Put(earlier);
        Replace("famgen", c.script);
        ASSERT_EQ(Run(c.answers), 0) << log_;
        Restore("famgen");
        const auto boxes = Messages();
        ASSERT_EQ(boxes.size(), 1u) << log_;
        const std::string& text = boxes[0][2];
        EXPECT_EQ(boxes[0][1], "ATTENZIONE!");
        EXPECT_EQ(text.rfind("Il programma si \xC3\xA8 fermato prima della fine: famgen\\n", 0), 0u) << text;
        EXPECT_NE(text.find("Il programma \xC3\xA8 terminato con lo stato di uscita"), std::string::npos) << text;
        EXPECT_NE(text.find("famgen (1)"), std::string::npos) << text;
        EXPECT_NE(text.find("\\nIl programma non ha detto perch\xC3\xA9 si \xC3\xA8 fermato: ripetere il comando;"),
                  std::string::npos)
            << text;
        const auto after = dataSet();
        if (!c.wrote) {
            EXPECT_EQ(after, earlier);
            continue;
        }
        ASSERT_TRUE(after.count("galleria.FAM"));
        EXPECT_NE(after.at("galleria.FAM"), earlier.at("galleria.FAM"));
        for (const char* ext : {".TBF", ".RJP", ".mr", ".MPT", ".cvx", ".FAC", ".FOS"})
            EXPECT_FALSE(fs::exists(base_ + ext)) << ext;
        for (const char* ext : {".ril", ".PAR", ".tit"}) {
            const std::string name = "galleria" + std::string(ext);
            if (earlier.count(name)) {
                EXPECT_EQ(after.at(name), earlier.at(name)) << ext;
            }
        }
    }
}

// A families value refused, by the chain's reader or by the block calculation, is quoted with its
// line as the file holds it, never as the program would write it again; a file cut short names
// its last line.
TEST_F(StepReasons, RefusedFamiliesValuesAreQuotedAsTheFileHoldsThem) {
    ASSERT_EQ(Run("CalcoliMappeReali\nclose\nfine\n"), 0) << log_;
    ASSERT_TRUE(Messages().empty()) << log_;
    const std::string families = ReadAll(base_ + ".FAM");
    struct Case {
        std::size_t line; // the line of the families file replaced
        const char* text;
        std::string told;      // in the box: the line and the value as written
        const char* rewritten; // the value as the program would write it
    };
    const Case cases[] = {
        {10, "74.50", "riga 10: \"74.50\"", "\"74.5\""},          // the row count
        {11, "1e301", "riga 11: \"1e301\"", "1e+301"},             // beyond every value of the file
        {15, "-0.10", "riga 15: \"-0.10\"", "\"-0.1\""},          // a friction below 0
        {16, "1e300", "riga 16: \"1e300\"", "1e+300"},             // a cohesion beyond the editor's
        {16, "100000.50", "riga 16: \"100000.50\"", "100000.5\""}, // ... just beyond
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        WriteAll(base_ + ".FAM", families);
        ReplaceLine(".FAM", c.line, c.text);
        ASSERT_EQ(Run("CalcoloBlocchi\nOK\nfine\n"), 0) << log_;
        const auto boxes = Messages();
        ASSERT_EQ(boxes.size(), 1u) << log_;
        EXPECT_NE(boxes[0][2].find(c.told), std::string::npos) << boxes[0][2];
        EXPECT_EQ(boxes[0][2].find(c.rewritten), std::string::npos) << boxes[0][2];
    }

    // Cut after its 300th line: that line is named, with the reason.
    std::size_t end = 0;
    for (int line = 0; line < 300; ++line) end = families.find('\n', end) + 1;
    WriteAll(base_ + ".FAM", families.substr(0, end));
    ASSERT_EQ(Run("CalcoloBlocchi\nOK\nfine\n"), 0) << log_;
    const auto boxes = Messages();
    ASSERT_EQ(boxes.size(), 1u) << log_;
    EXPECT_NE(boxes[0][2].find("riga 300: il file finisce prima di un numero"), std::string::npos) << boxes[0][2];
    EXPECT_EQ(boxes[0][2].find("riga 301"), std::string::npos) << boxes[0][2];
    WriteAll(base_ + ".FAM", families);
}

// The block preview, the text export and the 3D view after each other kind of stop: the box names
// its cause (the system's file-size limit, a full disk, a program missing, every region left out,
// the maps missing).
TEST_F(StepReasons, TheBlockViewsNameWhyThereIsNoReport) {
    ASSERT_EQ(Run("CalcoliMappeReali\nclose\nCalcoloBlocchi\nfine\n"), 0) << log_;
    ASSERT_TRUE(Messages().empty()) << log_;
    const auto ran = Snapshot();
    const std::size_t report = fs::file_size(base_ + ".FOS");
    const std::string notFinished = "Il calcolo dei blocchi non \xC3\xA8 terminato: non c'\xC3\xA8 un rapporto dei "
                                    "blocchi.";
    const struct {
        const char* name;
        std::function<void()> stop;
        std::string answers;
        std::string begins; // how the views' box begins
        std::string says;   // and what it says of the cause
    } cases[] = {
        {"the file-size limit for regsplit", [&] { LimitFiles("regsplit", 2048); }, "CalcoloBlocchi\nOK\n",
         notFinished, "SIGXFSZ"},
        {"a full disk for blksafe", [&] { LimitFiles("blksafe", report / 2, true); }, "CalcoloBlocchi\nOK\n",
         notFinished, "il file supera la dimensione massima ammessa"},
        {"blksafe missing",
         [&] { fs::rename(folder_.Program() / "blksafe", folder_.Program() / "blksafe.real"); },
         "CalcoloBlocchi\nOK\n", notFinished, "Impossibile avviare il programma"},
        {"every region left out",
         [&] { Replace("regsplit", std::string("exec '") + REGSPLIT_TABLES + "' 0 0"); }, "CalcoloBlocchi\nOK\n",
         "Il calcolo dei blocchi ha lasciato fuori le regioni della mappa", "superano una tabella"},
        {"the maps missing", [&] { fs::remove(base_ + ".mr"); }, "",
         "Occorre eseguire il calcolo delle mappe delle tracce prima di poter eseguire la stampa dei blocchi.", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Put(ran);
        c.stop();
        ASSERT_EQ(Run(c.answers + kBlockViews + "fine\n"), 0) << log_;
        for (const char* program : {"regsplit", "blksafe"}) Restore(program);
        const auto boxes = BoxesByCommand();
        if (!c.answers.empty()) {
            ASSERT_EQ(boxes.count("CalcoloBlocchi"), 1u) << log_;
            EXPECT_EQ(boxes.at("CalcoloBlocchi").size(), 1u) << log_;
        }
        for (const char* view : {"VideoBlocchi", "espotxtblo", "StampaBlocchi"}) {
            ASSERT_EQ(boxes.count(view), 1u) << view << "\n" << log_;
            ASSERT_EQ(boxes.at(view).size(), 1u) << view;
            const std::string& text = boxes.at(view)[0];
            EXPECT_EQ(text.rfind(c.begins, 0), 0u) << text;
            EXPECT_NE(text.find(c.says), std::string::npos) << text;
        }
        if (!c.answers.empty()) {
            EXPECT_FALSE(fs::exists(base_ + ".FOS"));
        }
    }
}

// A desktop opener that fails counts as no opener: one box with the file written; pagesmith that
// cannot start: one box naming the document and why.
TEST_F(StepReasons, ExportsThatFailAreToldOnce) {
    ASSERT_EQ(Run("CalcoliMappeReali\nclose\nfine\n"), 0) << log_;
    ASSERT_TRUE(Messages().empty()) << log_;
    const fs::path bin = folder_.Root() / "bin";
    fs::create_directories(bin);
    WriteAll(bin / "xdg-open", "#!/bin/sh\nexit 4\n");
    fs::permissions(bin / "xdg-open", fs::perms::owner_all);
    folder_.SetEnvironment("PATH", bin.string() + ":" + std::getenv("PATH"));
    ASSERT_EQ(Run("espotxtreg\nOK\nfine\n"), 0) << log_;
    auto boxes = Messages();
    ASSERT_EQ(boxes.size(), 1u) << log_;
    EXPECT_NE(boxes[0][2].find(base_ + ".txt"), std::string::npos) << boxes[0][2];
    EXPECT_TRUE(fs::exists(base_ + ".txt"));

    fs::remove(folder_.Program() / "pagesmith");
    ASSERT_EQ(Run("EsportaRegioni\nOK\nfine\n"), 0) << log_;
    boxes = Messages();
    ASSERT_EQ(boxes.size(), 1u) << log_;
    EXPECT_EQ(boxes[0][2].rfind("Il documento non \xC3\xA8 stato creato:\\n" + base_ + ".doc\\n", 0), 0u)
        << boxes[0][2];
    EXPECT_NE(boxes[0][2].find("Impossibile avviare il programma " + (folder_.Program() / "pagesmith").string()),
              std::string::npos)
        << boxes[0][2];
    EXPECT_FALSE(fs::exists(base_ + ".doc"));
}

} // namespace
} // namespace orvelt::e2e
