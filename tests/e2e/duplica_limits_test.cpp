// Duplica of a data set when its copies cannot be written whole: under the system's file-size
// limit (ulimit -f) and on a small file system that fills up. The target data set, or its absence,
// stays byte for byte as it was, no temporary file is left beside it, and one box names the file and
// the reason. Without a limit the copy is whole and the question names what it replaces, removes
// and keeps.
#include "tests/support/program_folder.h"

#include <gtest/gtest.h>

#include <sys/mount.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace orvelt::e2e {
namespace {

namespace fs = std::filesystem;
using testing_support::FilesOf;
using testing_support::WriteAll;

// A small tmpfs mounted at `where` while the object lives; Mounted() is false where the system does
// not let the tests mount one (no root, a container without the right).
class SmallFileSystem {
public:
    SmallFileSystem(const fs::path& where, const std::string& size) : where_(where) {
        fs::create_directories(where_);
        mounted_ = ::mount("tmpfs", where_.c_str(), "tmpfs", 0, ("size=" + size).c_str()) == 0;
    }
    ~SmallFileSystem() {
        if (mounted_) ::umount2(where_.c_str(), MNT_DETACH);
    }
    SmallFileSystem(const SmallFileSystem&) = delete;
    SmallFileSystem& operator=(const SmallFileSystem&) = delete;
    bool Mounted() const { return mounted_; }

private:
    fs::path where_;
    bool mounted_ = false;
};

class DuplicaLimits : public ::testing::Test {
protected:
    void SetUp() override {
        folder_.InstallWithShippedFiles({"orvelt32"});
        folder_.SetLanguage(1);
        folder_.SetTimeout(std::chrono::milliseconds(60000));
        // prova: the example's inputs and a trace-map listing far larger than the limits below, last
        // in the order of the copies (every other file would be copied before it fails).
        src_ = folder_.Work() / "src";
        fs::create_directories(src_);
        for (const char* ext : {".ril", ".FAM", ".PAR", ".RJP", ".tit"})
            fs::copy_file(fs::path(ORVELT_SOURCE_DIR) / "examples/galleria" / ("galleria" + std::string(ext)),
                          src_ / ("prova" + std::string(ext)));
        std::string listing;
        for (int i = 0; listing.size() < 300 * 1024; ++i) listing += " " + std::to_string(i) + " 1.5 2.5 3.5\r\n";
        WriteAll(src_ / "prova.tro", listing);
    }
    // orvelt32 under a file-size limit of `limit` bytes (0: none), its SIGXFSZ at the default action.
    int Run(const std::string& answers, std::size_t limit = 0) {
        folder_.LimitFileSize("orvelt32", limit, FSIZE_LIMIT);
        const int status = folder_.Run("orvelt32", answers, {(src_ / "prova").string()});
        folder_.LimitFileSize("orvelt32", 0, FSIZE_LIMIT);
        return status;
    }
    // copia's own files in `where`: an earlier data set with its results and the user's exports.
    static void EarlierCopia(const fs::path& where) {
        fs::create_directories(where);
        for (const char* ext : {".ril", ".FAM", ".tit", ".FOS", ".cvx", ".pdf", ".DXF", ".doc", ".txt"})
            WriteAll(where / ("copia" + std::string(ext)), std::string("copia's own ") + ext + "\r\n");
        WriteAll(where / "copia.tro", std::string(10223, 'f'));
    }
    // Duplica of prova onto `target`, Yes to the question when there is one, OK to a box that
    // tells a failure: the boxes it showed.
    std::vector<std::vector<std::string>> Duplica(const fs::path& target, bool asked, bool fails,
                                                  std::size_t limit) {
        EXPECT_EQ(Run("FileDuplica\n" + target.string() + "\n" + (asked ? "Yes\n" : "") + (fails ? "OK\n" : "") +
                          "fine\n",
                      limit),
                  0)
            << folder_.Log() << folder_.ErrorOutput();
        return folder_.MessageBoxes();
    }
    // The caption when the main window took its last command.
    std::string CaptionAtTheEnd() const {
        for (const auto& row : folder_.Rows())
            if (row.size() == 4 && row[0] == "menu" && row[3] == "fine") return row[1];
        return "<not found>";
    }

    void ExpectNothingChanged(const fs::path& folder, bool existing, std::size_t limit, const std::string& reason);

    testing_support::ProgramFolder folder_;
    fs::path src_;
};

// Duplica onto copia in `folder` (an earlier copia there when `existing`), under a file-size
// limit of `limit` bytes (0: none): the target folder byte for byte as before, one box naming the
// file with `reason`, and prova still the open data set.
void DuplicaLimits::ExpectNothingChanged(const fs::path& folder, bool existing, std::size_t limit,
                                         const std::string& reason) {
    fs::create_directories(folder);
    if (existing) EarlierCopia(folder);
    const auto before = FilesOf(folder);
    const auto source = FilesOf(src_);
    const auto boxes = Duplica(folder / "copia", existing, true, limit);
    EXPECT_EQ(FilesOf(folder), before); // no file changed, made or left behind
    EXPECT_EQ(FilesOf(src_), source);
    // The question (onto copia), then one box: the file and the reason, and that nothing changed.
    ASSERT_EQ(boxes.size(), existing ? 2u : 1u) << folder_.Log();
    const auto& box = boxes.back();
    EXPECT_EQ(box[2].rfind("Impossibile copiare il file: " + (folder / "copia.tro").string() + " (" + reason +
                               ")\\nNessun file \xC3\xA8 stato copiato",
                           0),
              0u)
        << box[2];
    EXPECT_EQ(CaptionAtTheEnd(), "ORVELT - prova");
}

TEST_F(DuplicaLimits, UnderTheFileSizeLimitNothingChanges) {
    for (const bool existing : {true, false}) {
        SCOPED_TRACE(existing ? "onto copia" : "onto a new name");
        ExpectNothingChanged(folder_.Work() / (existing ? "dst" : "new"), existing, 64 * 1024,
                             "il file supera la dimensione massima ammessa");
    }
}

TEST_F(DuplicaLimits, OnAFullFileSystemNothingChanges) {
    const fs::path small = folder_.Root() / "small";
    SmallFileSystem tmpfs(small, "256k");
    if (!tmpfs.Mounted()) GTEST_SKIP() << "this system lets the tests mount no small file system";
    for (const bool existing : {true, false}) {
        SCOPED_TRACE(existing ? "onto copia" : "onto a new name");
        ExpectNothingChanged(small / (existing ? "dst" : "new"), existing, 0, "spazio su disco esaurito");
    }
}

// Without a limit: Yes to a question that names copia's files the copy replaces, the result it
// removes and the exports it keeps; afterwards copia is prova's copy whole, its earlier results
// are gone and the user's exports are still there.
TEST_F(DuplicaLimits, TheQuestionNamesWhatTheCopyReplacesRemovesAndKeeps) {
    const fs::path dst = folder_.Work() / "dst";
    EarlierCopia(dst);
    const auto before = FilesOf(dst);
    const auto boxes = Duplica(dst / "copia", true, false, 0);
    ASSERT_GE(boxes.size(), 1u);
    EXPECT_EQ(boxes[0][2], "I file indicati esistono gi\xC3\xA0. Volete sovrascriverli?"
                           "\\n\\nSaranno sostituiti dalla copia:\\ncopia.FAM\\ncopia.ril\\ncopia.tit\\ncopia.tro"
                           "\\n\\nSaranno rimossi (risultati del set di dati sostituito):\\ncopia.FOS\\ncopia.cvx"
                           "\\n\\nRestano come sono:\\ncopia.DXF\\ncopia.doc\\ncopia.pdf\\ncopia.txt");
    EXPECT_EQ(boxes.size(), 1u) << folder_.Log(); // the question alone
    std::map<std::string, std::string> expected;
    for (const auto& [name, bytes] : FilesOf(src_)) expected["copia" + name.substr(5)] = bytes;
    for (const char* ext : {".pdf", ".DXF", ".doc", ".txt"})
        expected["copia" + std::string(ext)] = before.at("copia" + std::string(ext));
    EXPECT_EQ(FilesOf(dst), expected);
    EXPECT_EQ(CaptionAtTheEnd(), "ORVELT - copia");
}

} // namespace
} // namespace orvelt::e2e
