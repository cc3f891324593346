/*
 * Tests the text-file helpers. These include line splitting and CR LF writing; file lookup that
 * tries the exact name and then any letter case; path parts; and WriteFileAtomic, which replaces a
 * file whole through a temporary named from TemporaryStem and removes temporaries left by dead
 * saves. It also tests FileSetReplacement, which stages files and puts them all in place only on
 * Commit. Every test works in its own TestFolder. FullDisk limits file sizes to force a write
 * failure.
 */
#include "base/textfile.h"

#include "test_folder.h"
#include "tests/support/full_disk.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>

namespace orvelt {
namespace {

using testing::TestFolder;

std::string RawBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Binary mode, so the bytes land unchanged, CRs included.
void PutBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

TEST(SplitLines, CrLfLfCrAndMissingLastEnd) {
    // CR LF, a lone LF and a lone CR each end a line, and a final line end adds no empty line.
    // "a\n\r" is two line ends, because LF followed by CR is not taken as a pair.
    const std::pair<std::string, std::vector<std::string>> cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"a\r\n", {"a"}},
        {"a\n", {"a"}},
        {"a\r\nb", {"a", "b"}},
        {"a\nb\r\nc\n", {"a", "b", "c"}},
        {"a\r\n\r\n", {"a", ""}},
        {"\r\n", {""}},
        {"a\rb\n", {"a", "b"}}, // a lone CR ends a line as well
        {"a\rb\rc", {"a", "b", "c"}},
        {"a\r", {"a"}},
        {"a\r\r", {"a", ""}},
        {"a\r\r\n", {"a", ""}},
        {"a\n\r", {"a", ""}},
        {"a\r\n\rb\n\nc", {"a", "", "b", "", "c"}},
        {"\r", {""}},
        {"\n\n", {"", ""}},
    };
    for (const auto& [bytes, lines] : cases)
        EXPECT_EQ(SplitLines(bytes), lines) << bytes;
}

TEST(TextLines, Windows1252BytesRoundTripWithCrLf) {
    TestFolder folder;
    std::string high;
    // Every byte from 0x80 to 0xFF sits in one line, so any changed high byte shows in the round
    // trip.
    for (int c = 0x80; c <= 0xFF; ++c)
        high.push_back(static_cast<char>(c));
    const std::vector<std::string> lines = {"perch\xe8 \x80 \x9f", high, "", "  blanks kept  "};
    const std::string path = folder.file("t.tit");
    ASSERT_TRUE(WriteTextLines(path, lines));
    // Every line is written with CR LF, including the last one.
    EXPECT_EQ(RawBytes(path), lines[0] + "\r\n" + high + "\r\n\r\n  blanks kept  \r\n");
    std::vector<std::string> back;
    ASSERT_TRUE(ReadTextLines(path, back));
    EXPECT_EQ(back, lines);
}

TEST(FindFile, ExactNameFirstThenAnyCase) {
    TestFolder folder;
    PutBytes(folder.file("Prova.RIL"), "x");
    PutBytes(folder.file("g.PAR"), "upper");
    // Two names that differ only in the case of the extension, to test which one lookup picks.
    PutBytes(folder.file("g.par"), "lower");

    EXPECT_EQ(FindFile(folder.file("Prova.RIL")), folder.file("Prova.RIL"));
    // A name in the wrong case finds the single file that matches it.
    EXPECT_EQ(FindFile(folder.file("prova.ril")), folder.file("Prova.RIL"));
    // When the exact name exists it wins over other case variants.
    EXPECT_EQ(FindFile(folder.file("g.par")), folder.file("g.par"));
    EXPECT_EQ(FindFile(folder.file("g.PAR")), folder.file("g.PAR"));
    // A name that is only a prefix of a file's name does not match, and neither does a name in a
    // missing folder.
    EXPECT_FALSE(FindFile(folder.file("prova.ri")));
    EXPECT_FALSE(FindFile(folder.file("none/prova.ril")));
    EXPECT_TRUE(FileExists(folder.file("PROVA.ril")));
    EXPECT_FALSE(FileExists(folder.path())); // a folder is no file

    std::string bytes;
    // "G.Par" has no exact match. Of the two case matches, "g.PAR" comes first in byte order
    // because 'P' sorts before 'p'.
    ASSERT_TRUE(ReadFileBytes(folder.file("G.Par"), bytes));
    EXPECT_EQ(bytes, "upper"); // first match in name order
    EXPECT_EQ(ReadFileBytes(folder.file("missing.ril"), bytes).code, StatusCode::NotFound);

    // Removal finds the file in any case, and removing an absent file still succeeds.
    EXPECT_TRUE(RemoveFileIfPresent(folder.file("PROVA.RIL")));
    EXPECT_FALSE(FileExists(folder.file("Prova.RIL")));
    EXPECT_TRUE(RemoveFileIfPresent(folder.file("PROVA.RIL")));
}

TEST(FindFile, BareNameInCurrentFolder) {
    TestFolder folder;
    const auto old = std::filesystem::current_path();
    // The current folder is changed for this test and put back after the check.
    std::filesystem::current_path(folder.path());
    PutBytes("TEMPORAN", "x");
    // A bare name is looked up in the current folder, and the found name comes back without a
    // folder.
    EXPECT_EQ(FindFile("temporan"), "TEMPORAN");
    std::filesystem::current_path(old);
}

TEST(PathParts, FolderNameJoin) {
    EXPECT_EQ(FolderOf("/dati/prova"), "/dati");
    // A bare name has "." as its folder, and a name at the root has "/". Joining to "." gives the
    // bare name, and a trailing slash is not doubled.
    EXPECT_EQ(FolderOf("prova"), ".");
    EXPECT_EQ(FolderOf("/prova"), "/");
    EXPECT_EQ(NameOf("/dati/prova.ril"), "prova.ril");
    EXPECT_EQ(JoinPath(".", "temporan"), "temporan");
    EXPECT_EQ(JoinPath("/a/", "b"), "/a/b");
    EXPECT_EQ(JoinPath("/a", "b"), "/a/b");
}

TEST(WriteFileAtomic, ReplacesWholeAndLeavesNoTemporary) {
    TestFolder folder;
    const std::string path = folder.file("g.FAM");
    // Longer old content is replaced by shorter new content, so any leftover tail would show.
    ASSERT_TRUE(WriteFileAtomic(path, "old content that is longer\r\n"));
    ASSERT_TRUE(WriteFileAtomic(path, "new\r\n"));
    EXPECT_EQ(RawBytes(path), "new\r\n");
    ASSERT_TRUE(WriteFileAtomic(path, ""));
    EXPECT_EQ(RawBytes(path), "");
    // Only g.FAM may remain, which shows no temporary file was left behind.
    int entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder.path()))
        ++entries;
    EXPECT_EQ(entries, 1);
}

TEST(WriteFileAtomic, PartsAreWrittenOneAfterTheOther) {
    TestFolder folder;
    const std::string path = folder.file("g.cvo");
    const std::string big(3000, 'x');
    // Parts are joined in order, including an empty part and a 3000-byte one.
    ASSERT_TRUE(WriteFileAtomic(path, std::vector<std::string_view>{"a\r\n", "", big, "b\r\n"}));
    EXPECT_EQ(RawBytes(path), "a\r\n" + big + "b\r\n");
    // An empty list of parts gives an empty file.
    ASSERT_TRUE(WriteFileAtomic(path, std::vector<std::string_view>{}));
    EXPECT_EQ(RawBytes(path), "");
}

TEST(WriteFileAtomic, ASaveRemovesTheTemporariesAnInterruptedSaveLeft) {
    TestFolder folder;
    const std::string path = folder.file("galleria.tit");
    const std::string dead = "2147483646"; // no process has this id
    // The parent process exists while the test runs, so its id counts as a save that may still be
    // running.
    const std::string alive = std::to_string(::getppid());
    struct Left {
        std::string name;
        bool stays;
    };
    // Names are TemporaryStem plus "pid-n-n". Ones with a dead or the own pid are removed. Kept
    // are those with a live pid, another file's stem, a non-numeric pid, only two numbers, or no
    // leading dot.
    const Left left[] = {
        {".galleria.tit.tmp" + dead + "-12345-0", false},
        {".galleria.tit.tmp" + dead + "-1-17", false},
        {".galleria.tit.tmp" + std::to_string(::getpid()) + "-9-3", false},
        {".galleria.tit.tmp" + alive + "-5-1", true}, // a save that may still run
        {".galleria.ril.tmp" + dead + "-1-1", true},  // another file's
        {".galleria.tit.tmpx-1-1", true},             // not one of ours
        {".galleria.tit.tmp" + dead + "-1", true},
        {"galleria.tit.tmp" + dead + "-1-1", true},
    };
    for (const Left& l : left)
        PutBytes(folder.file(l.name), "half");
    ASSERT_TRUE(WriteFileAtomic(path, "a\r\n"));
    for (const Left& l : left)
        EXPECT_EQ(std::filesystem::exists(folder.file(l.name)), l.stays) << l.name;
    EXPECT_EQ(RawBytes(path), "a\r\n");
}

// Every legal name can be saved: up to 255 bytes, in ASCII or with two-byte letters cut anywhere.
// The temporary name of a long name stays within the limit and is its own.
TEST(WriteFileAtomic, EveryLegalNameLengthSaves) {
    TestFolder folder;
    for (const char* unit : {"a", "\xC3\xA8"}) {
        // Names of 200 to 255 bytes built from 'a' or from two-byte units, padded with 'x' where a
        // whole unit no longer fits.
        for (std::size_t length = 200; length <= 255; ++length) {
            std::string name;
            while (name.size() + std::strlen(unit) <= length)
                name += unit;
            name.resize(length, 'x');
            SCOPED_TRACE(length);
            // The stem must leave at least 42 of the 255 bytes free.
            EXPECT_LE(TemporaryStem(name).size() + 42, 255u);
            ASSERT_TRUE(WriteFileAtomic(folder.file(name), "x\r\n"));
            EXPECT_EQ(RawBytes(folder.file(name)), "x\r\n");
            // Each file is removed after its check, so the folder must end up empty, which shows
            // no temporary stayed.
            std::filesystem::remove(folder.file(name));
        }
    }
    EXPECT_TRUE(std::filesystem::is_empty(folder.path()));

    // Two long names alike in their first 200 bytes: a dead save of one is removed by the next
    // save of that one, and not by a save of the other.
    const std::string common(200, 'b');
    const std::string one = common + std::string(51, '1') + ".ril";
    const std::string two = common + std::string(51, '2') + ".ril";
    // The two names agree in their first 200 bytes, yet their stems must differ.
    ASSERT_NE(TemporaryStem(one), TemporaryStem(two));
    // A leftover temporary of the first name, with the dead pid.
    const std::string stale = TemporaryStem(one) + "2147483646-1-1";
    PutBytes(folder.file(stale), "half");
    // Saving the other name must not remove it. Saving the first name does.
    ASSERT_TRUE(WriteFileAtomic(folder.file(two), "2"));
    EXPECT_TRUE(std::filesystem::exists(folder.file(stale)));
    ASSERT_TRUE(WriteFileAtomic(folder.file(one), "1"));
    EXPECT_FALSE(std::filesystem::exists(folder.file(stale)));
    // A short name's stem is a dot, the name, and ".tmp".
    EXPECT_EQ(TemporaryStem("galleria.tit"), ".galleria.tit.tmp");
}

TEST(WriteFileAtomic, FailureIsAnErrorAndKeepsTheOldFile) {
    TestFolder folder;
    // A missing folder gives WriteError, and the status names the target path.
    Status missingFolder = WriteFileAtomic(folder.file("none/g.FAM"), "x");
    EXPECT_EQ(missingFolder.code, StatusCode::WriteError);
    EXPECT_EQ(missingFolder.path, folder.file("none/g.FAM"));

    std::filesystem::create_directory(folder.file("sub"));
    PutBytes(folder.file("sub/keep"), "k");
    // The target is a folder. The write fails and the folder's contents are left alone.
    EXPECT_EQ(WriteFileAtomic(folder.file("sub"), "x").code, StatusCode::WriteError);
    EXPECT_EQ(RawBytes(folder.file("sub/keep")), "k");
    EXPECT_FALSE(WriteFileAtomic("", "x"));
}

// The files of a folder, name and bytes.
std::map<std::string, std::string> FilesIn(const TestFolder& folder) {
    // Maps each file name in the folder to its bytes, so whole folder states can be compared.
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
        files[entry.path().filename().string()] = RawBytes(entry.path().string());
    return files;
}

// Files replaced as one: a commit puts every staged file in place and removes the files given;
// a file that cannot be written whole leaves every file as it was and no temporary file.
TEST(FileSetReplacement, AllOrNothing) {
    TestFolder folder;
    PutBytes(folder.file("a.ril"), "old a");
    PutBytes(folder.file("c.FOS"), "old c");
    PutBytes(folder.file("d.pdf"), "kept");
    {
        // Staging writes nothing in place. The commit writes a and b, removes c, and leaves d
        // untouched.
        FileSetReplacement set;
        ASSERT_TRUE(set.Stage(folder.file("a.ril"), "new a").ok());
        ASSERT_TRUE(set.Stage(folder.file("b.FAM"), "new b").ok());
        set.Remove(folder.file("c.FOS"));
        EXPECT_EQ(RawBytes(folder.file("a.ril")), "old a"); // nothing in place before the commit
        ASSERT_TRUE(set.Commit().ok());
    }
    const std::map<std::string, std::string> committed{{"a.ril", "new a"}, {"b.FAM", "new b"}, {"d.pdf", "kept"}};
    EXPECT_EQ(FilesIn(folder), committed);

    // A set not committed leaves nothing; a file beyond the file-size limit fails with its reason.
    {
        // Dropping the set without Commit leaves every file unchanged.
        FileSetReplacement set;
        ASSERT_TRUE(set.Stage(folder.file("a.ril"), "newer").ok());
    }
    EXPECT_EQ(FilesIn(folder), committed);
    {
        // Five bytes fit under the limit, but 64 do not, so the second Stage fails with the
        // file-size reason.
        testing_support::FullDisk full; // files of at most 8 bytes
        FileSetReplacement set;
        ASSERT_TRUE(set.Stage(folder.file("a.ril"), "newer").ok());
        const Status status = set.Stage(folder.file("b.FAM"), std::string(64, 'b'));
        EXPECT_EQ(status.code, StatusCode::WriteError);
        EXPECT_EQ(status.path, folder.file("b.FAM"));
        EXPECT_EQ(status.reason, kEndedByFileSizeLimit);
    }
    // After the failed set is dropped, the folder is exactly as it was after the first commit.
    EXPECT_EQ(FilesIn(folder), committed);
}

} // namespace
} // namespace orvelt
