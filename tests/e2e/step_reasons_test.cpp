// orvelt32's block calculation with the real programs, each step failing in turn on files damaged
// by hand, a file-size limit standing for a full disk, or a value blksafe refuses: one box each,
// with the step's own reason and what to do, never the advice to choose another mechanism. And the
// exports, whose failure is told in one box.
#include "tests/support/program_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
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
    // The program `name` runs with its files limited to `bytes`, as on a disk that fills up.
    void LimitFiles(const std::string& name, std::size_t bytes) const {
        const fs::path path = folder_.Program() / name;
        fs::rename(path, folder_.Program() / (name + ".real"));
        WriteAll(path, std::string("#!/bin/sh\nexec '") + FSIZE_LIMIT + "' " + std::to_string(bytes) + " '" +
                           (folder_.Program() / (name + ".real")).string() + "' \"$@\"\n");
        fs::permissions(path, fs::perms::owner_all);
    }
    void Unlimit(const std::string& name) const {
        const fs::path real = folder_.Program() / (name + ".real");
        if (fs::exists(real)) fs::rename(real, folder_.Program() / name);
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

    testing_support::ProgramFolder folder_;
    const fs::path data_ = folder_.Root() / "dati";
    std::string base_;
    std::string log_;
};

// Each step's failure in the block calculation: exactly one box, naming the step, with its own
// reason, what to do, and no advice to change the mechanism; no file of the steps after it.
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
        std::string step;   // named in the box
        std::string reason; // the step's own reason, as the box gives it
        std::vector<const char*> absent; // files no later step may have left
    };
    const std::string limit = "il file supera la dimensione massima ammessa";
    const Case cases[] = {
        {"a point of the maps made NaN", [&] { ReplaceLine(".p", 6, "    2       NaN    1.0000"); },
         "Il calcolo dei blocchi si \xC3\xA8 fermato nel programma regsplit.",
         "\\nErrore di lettura nel file " + base_ + ".p alla riga     6 -> STOP\\n", {".FAC", ".FOS"}},
        {"a node out of range", [&] {
             // The first node of the first region: the first line of fields after its header.
             std::vector<std::string> lines = ReadLines(base_ + ".mr");
             ReplaceLine(".mr", 5, "99999" + lines[4].substr(5));
         },
         "Il calcolo dei blocchi si \xC3\xA8 fermato nel programma regsplit.", "99999 della regione",
         {".FAC", ".FOS"}},
        {"maps with no region", [&] {
             const std::vector<std::string> lines = ReadLines(base_ + ".mr");
             WriteAll(base_ + ".mr", lines[0] + "\n" + lines[1] + "\n" + lines[2] + "\n");
         },
         "Il calcolo dei blocchi si \xC3\xA8 fermato nel programma regsplit.",
         "Trovati    0 profili di Reg. Max. ->STOP", {".FAC", ".FOS"}},
        {"a full disk for regsplit", [&] { LimitFiles("regsplit", 2048); },
         "Il calcolo dei blocchi si \xC3\xA8 fermato nel programma regsplit.", limit, {".FAC", ".FOS"}},
        {"a full disk for blkgeom", [&] { LimitFiles("blkgeom", wireFrame / 2); },
         "Il calcolo dei blocchi si \xC3\xA8 fermato nel programma blkgeom.",
         "Errore di scrittura del file: " + base_ + ".FAC (" + limit + ")", {".FAC", ".FOS"}},
        {"a full disk for blksafe", [&] { LimitFiles("blksafe", report / 2); },
         "Il calcolo della stabilit\xC3\xA0 dei blocchi non \xC3\xA8 stato eseguito.", limit, {".FOS"}},
        {"a cohesion of 1e300", [&] { ReplaceLine(".FAM", 16, "1e300"); },
         "Il calcolo della stabilit\xC3\xA0 dei blocchi non \xC3\xA8 stato eseguito.",
         "La coesione supera il limite dell'editor delle famiglie (100000)", {".FOS"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& [ext, bytes] : kept) WriteAll(base_ + ext, bytes);
        for (const char* program : {"regsplit", "blkgeom", "blksafe"}) Unlimit(program);
        c.damage();
        ASSERT_EQ(Run("CalcoloBlocchi\nOK\nfine\n"), 0) << log_;
        const auto boxes = Messages();
        ASSERT_EQ(boxes.size(), 1u) << log_;
        const std::string& text = boxes[0][2];
        EXPECT_EQ(boxes[0][1], "ATTENZIONE!");
        EXPECT_EQ(text.rfind(c.step, 0), 0u) << text;
        EXPECT_NE(text.find(c.reason), std::string::npos) << text << "\n" << c.reason;
        EXPECT_EQ(text.find("cinematismo"), std::string::npos) << text;
        EXPECT_EQ(text.find("Il programma non ha prodotto"), std::string::npos) << text;
        EXPECT_EQ(text.find("sconosciuto"), std::string::npos) << text;
        if (c.step.find("programma") != std::string::npos) {
            EXPECT_NE(text.find("Correggere la causa indicata e ripetere il calcolo dei blocchi."), std::string::npos)
                << text;
        }
        for (const char* ext : c.absent) EXPECT_FALSE(fs::exists(base_ + ext)) << ext;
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
