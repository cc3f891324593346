/*
 * Tests the hand-over files a run needs. WriteRunRequest writes "temporan" and WriteEngineFileList
 * writes "orvname" into a given folder. The tests compare their raw bytes with expected text and
 * read them back with ReadRunRequest and ReadEngineFileList. Each case works in its own
 * TestFolder, so no file from one case can satisfy a read in another. The cases cover exact bytes
 * for every command, paths with commas, quotes and blanks, very long lines, refusal of paths that
 * could not come back unchanged (the earlier files stay untouched), and the status codes for
 * missing or short files.
 */
#include "base/handover.h"

#include "base/textfile.h"
#include "test_folder.h"

#include <gtest/gtest.h>

#include <fstream>

namespace orvelt {
namespace {

using testing::TestFolder;

// Reads in binary mode so that CR LF pairs are compared exactly as written; a file that cannot be
// opened gives an empty string.
std::string RawBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// One row per command that writes the hand-over files.
struct CommandRow {
    // Used only as the trace label, so a failing row can be told apart.
    const char* command;
    RunRequest request;
    // Empty when the command writes no orvname file; orvname is then nullptr and is never
    // compared.
    std::optional<EngineFileList> list;
    const char* temporan;
    const char* orvname; // nullptr: not written
};

TEST(HandOver, EveryCommandByteExact) {
    const std::string b = "/dati/prova";
    // In both texts the second line is the mode passed to MakeRunRequest. The last two lines, " 1
    // " and " 0 ", are the same in every row.
    const char* zero = "/dati/prova\r\n 0 \r\n 1 \r\n 0 \r\n";
    const char* one = "/dati/prova\r\n 1 \r\n 1 \r\n 0 \r\n";
    const CommandRow rows[] = {
        {"CalcoliGenerazioneFamiglie", MakeRunRequest(b, 0), std::nullopt, zero, nullptr},
        {"CalcoliMappePseudoCasuali", MakePseudoRandomRunRequest(b, "/dati/mappa"),
         MakeTraceMapFileList("/dati/mappa"), "/dati/prova\r\n/dati/mappa\r\n 1 \r\n 0 \r\n",
         "/dati/mappa.tri\r\n/dati/mappa.tro\r\n/dati/mappa.p\r\n/dati/mappa.mr\r\n"},
        {"CalcoliMappeReali", MakeRunRequest(b, 0), MakeTraceMapFileList(b), zero,
         "/dati/prova.tri\r\n/dati/prova.tro\r\n/dati/prova.p\r\n/dati/prova.mr\r\n"},
        {"CalcoloAnalisiBlocchi", MakeRunRequest(b, 0), std::nullopt, zero, nullptr},
        {"CalcoloBlocchi", MakeRunRequest(b, 0), MakeRegionSplitFileList(b), zero,
         "/dati/prova.cvi\r\n/dati/prova.cvo\r\n/dati/prova.cvx\r\n/dati/prova.p\r\n/dati/prova.mr\r\n"},
        {"StampaFamiglie", MakeRunRequest(b, 1), std::nullopt, one, nullptr},
        {"StampaAnalisi", MakeRunRequest(b, 1), std::nullopt, one, nullptr},
        {"StampaBlocchi", MakeRunRequest(b, 0), std::nullopt, zero, nullptr},
    };
    // A fresh folder for each row, so each row's files are checked alone.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.command);
        TestFolder folder;
        ASSERT_TRUE(WriteRunRequest(row.request, folder.path()));
        EXPECT_EQ(RawBytes(folder.file("temporan")), row.temporan);
        // Besides the bytes, the written request must read back with the same dataSet, mode and
        // newDataSet.
        RunRequest back;
        ASSERT_TRUE(ReadRunRequest(back, folder.path()));
        EXPECT_EQ(back.dataSet, row.request.dataSet);
        EXPECT_EQ(back.mode, row.request.mode);
        EXPECT_EQ(back.newDataSet, row.request.newDataSet);
        if (row.list) {
            ASSERT_TRUE(WriteEngineFileList(*row.list, folder.path()));
            EXPECT_EQ(RawBytes(folder.file("orvname")), row.orvname);
            EngineFileList read;
            // The reader is told how many paths to expect. The row's own list size is passed: four
            // paths for trace maps and five for the region split, as the expected bytes show.
            ASSERT_TRUE(ReadEngineFileList(read, row.list->paths.size(), folder.path()));
            EXPECT_EQ(read.paths, row.list->paths);
        }
    }
}

TEST(HandOver, PathsWithCommasQuotesAndBlanksReadWhole) {
    TestFolder folder;
    // Written by hand so the lines carry a leading blank, which WriteRunRequest itself refuses.
    // The reader trims blanks around a path but keeps its quote and commas.
    ASSERT_TRUE(
        WriteTextLines(folder.file("temporan"), {"  \"/dati/a,b c  ", "  /dati/n,uovo  ", " 1 ", " 0 "}));
    RunRequest request;
    ASSERT_TRUE(ReadRunRequest(request, folder.path()));
    EXPECT_EQ(request.dataSet, "\"/dati/a,b c");
    EXPECT_EQ(request.newDataSet, "/dati/n,uovo");
    // A path on the second line in place of a number fills newDataSet and leaves mode at -1.
    EXPECT_EQ(request.mode, -1);

    // LF-only lines and a bare mode without blanks read alike.
    std::ofstream(folder.file("temporan"), std::ios::binary) << "/dati/x\n1\n1\n0";
    // This file has LF-only ends, no final line end, and a mode of "1" without blanks around it.
    ASSERT_TRUE(ReadRunRequest(request, folder.path()));
    EXPECT_EQ(request.dataSet, "/dati/x");
    EXPECT_EQ(request.mode, 1);
    EXPECT_FALSE(request.newDataSet);
}

TEST(HandOver, LongEngineListLinesAreNotCut) {
    TestFolder folder;
    // The base makes every path line over 300 bytes long, and each one must come back whole.
    const std::string longBase = "/" + std::string(300, 'd') + "/prova";
    ASSERT_TRUE(WriteEngineFileList(MakeRegionSplitFileList(longBase), folder.path()));
    EngineFileList list;
    // Only three of the five region-split paths are asked for; the third one is the .cvx path.
    ASSERT_TRUE(ReadEngineFileList(list, 3, folder.path()));
    ASSERT_EQ(list.paths.size(), 3u);
    EXPECT_EQ(list.paths[2], longBase + ".cvx");

    // Trailing blanks are not part of a path; leading ones are.
    ASSERT_TRUE(WriteTextLines(folder.file("orvname"), {" /a.tri   ", "/a.tro", "/a.p", "/a.mr"}));
    // The first line has blanks on both sides. Only the trailing ones are dropped.
    ASSERT_TRUE(ReadEngineFileList(list, 4, folder.path()));
    EXPECT_EQ(list.paths[0], " /a.tri");
}

// A path that would come back as another one (a blank at its end, a line end or a tab inside) is
// refused by the writers, and the files stay as they were: "g " beside "g" is never run as "g".
TEST(HandOver, PathsThatCannotComeBackExactlyAreRefused) {
    TestFolder folder;
    // Good files are written first and their bytes kept, so each refused write below can be shown
    // to leave them unchanged.
    ASSERT_TRUE(WriteRunRequest(MakeRunRequest("/dati/g", 0), folder.path()));
    ASSERT_TRUE(WriteEngineFileList(MakeTraceMapFileList("/dati/g"), folder.path()));
    const std::string temporan = RawBytes(folder.file("temporan"));
    const std::string orvname = RawBytes(folder.file("orvname"));
    // The bad paths are: a trailing blank, an LF, a CR or a tab inside, a leading blank, and the
    // empty path.
    for (const std::string bad : {"/dati/g ", "/dati/a\nb/g", "/dati/a\r/g", "/dati/a\tb/g", " /dati/g", ""}) {
        SCOPED_TRACE(bad);
        Status s = WriteRunRequest(MakeRunRequest(bad, 0), folder.path());
        EXPECT_EQ(s.code, StatusCode::WriteError);
        EXPECT_EQ(s.reason, kPathNotCarried);
        // The status item must hold no CR, LF or tab.
        EXPECT_EQ(s.item.find_first_of("\r\n\t"), std::string::npos);
        // The same paths are refused when given as the second path of a pseudo-random request.
        EXPECT_EQ(WriteRunRequest(MakePseudoRandomRunRequest("/dati/g", bad), folder.path()).code,
                  StatusCode::WriteError);
        // In the engine list a blank at the base's end is inside the path, before its extension.
        if (!bad.empty() && bad.back() != ' ') {
            // This runs for the LF, CR, tab and leading-blank bases, and each must fail with the
            // same reason as in temporan.
            s = WriteEngineFileList(MakeRegionSplitFileList(bad), folder.path());
            EXPECT_EQ(s.code, StatusCode::WriteError);
            EXPECT_EQ(s.reason, kPathNotCarried);
        }
        // Checked after every bad path, so no refused write may change either file.
        EXPECT_EQ(RawBytes(folder.file("temporan")), temporan);
        EXPECT_EQ(RawBytes(folder.file("orvname")), orvname);
    }
    // Blanks inside a name and other bytes come back whole.
    for (const std::string good : {"/dati/a b/g h", "/dati/\xC3\xA8/g", "/d/,\"x"}) {
        // Blanks inside names, bytes above ASCII, a comma and a quote must all read back equal.
        ASSERT_TRUE(WriteRunRequest(MakeRunRequest(good, 0), folder.path()));
        RunRequest back;
        ASSERT_TRUE(ReadRunRequest(back, folder.path()));
        EXPECT_EQ(back.dataSet, good);
    }
}

TEST(HandOver, MissingOrShortFilesAreErrors) {
    TestFolder folder;
    RunRequest request;
    // No temporan has been written yet in this folder.
    EXPECT_EQ(ReadRunRequest(request, folder.path()).code, StatusCode::NotFound);
    ASSERT_TRUE(WriteTextLines(folder.file("temporan"), {"/dati/x", " 0 "}));
    // Two lines where four are read give EndOfFile, not Malformed.
    EXPECT_EQ(ReadRunRequest(request, folder.path()).code, StatusCode::EndOfFile);
    ASSERT_TRUE(WriteTextLines(folder.file("temporan"), {"   ", " 0 ", " 1 ", " 0 "}));
    // A first line of blanks only leaves no data set and is Malformed.
    EXPECT_EQ(ReadRunRequest(request, folder.path()).code, StatusCode::Malformed);

    EngineFileList list;
    EXPECT_EQ(ReadEngineFileList(list, 4, folder.path()).code, StatusCode::NotFound);
    // Written under an upper-case name. The reader still finds it, so the error is EndOfFile
    // (three paths for four) and not NotFound.
    ASSERT_TRUE(WriteTextLines(folder.file("ORVNAME"), {"/a.tri", "/a.tro", "/a.p"}));
    EXPECT_EQ(ReadEngineFileList(list, 4, folder.path()).code, StatusCode::EndOfFile);
}

} // namespace
} // namespace orvelt
