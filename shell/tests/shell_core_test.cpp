#include "shell/shell_core.h"

#include "base/textfile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <unistd.h>

namespace orvelt::shell {
namespace {

namespace fs = std::filesystem;

class TempFolder : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("shell_core_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    std::string Path(const std::string& name) const { return (dir_ / name).string(); }
    void Write(const std::string& name, const std::string& text) {
        ASSERT_TRUE(WriteFileAtomic(Path(name), text).ok());
    }
    fs::path dir_;
};

TEST(DataSetNames, Caption) {
    EXPECT_EQ(DataSetCaption("/home/ann.lee/rocks/Face1"), "ORVELT - face1");
    EXPECT_EQ(DataSetCaption("/dati/prova.old"), "ORVELT - prova.old");
    EXPECT_EQ(DataSetCaption("prova"), "ORVELT - prova");
}

TEST(DataSetNames, OpenDialogNames) {
    struct Case {
        const char* dialog;
        std::optional<std::string> expected;
    };
    const Case cases[] = {
        {"/dati/prova.ril", "/dati/prova.ril"},
        {"/dati/prova", "/dati/prova.ril"},
        {"/dati/prova.RIL", "/dati/prova.ril"},
        {"/dati/prova.dat.ril", "/dati/prova.dat.ril"},
        {"/dati/pro.va", "/dati/pro.ril"},
        {"/home/ann.lee/face", "/home/ann.lee/face.ril"}, // a dotted folder stays whole
        {"/home/a.b/c", "/home/a.b/c.ril"},
        {"", std::nullopt},
        {"/dati/*.ril", std::nullopt},
        {"/dati/*", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(OpenedSurveyName(c.dialog), c.expected) << c.dialog;
}

TEST(DataSetNames, DuplicateAndBaseNames) {
    EXPECT_EQ(DuplicateSurveyName("/nuovi/copia"), "/nuovi/copia.ril");
    EXPECT_EQ(DuplicateSurveyName("/nuovi/copia.dat"), "/nuovi/copia.ril");
    EXPECT_EQ(DuplicateSurveyName("/nuovi/copia.a.b"), "/nuovi/copia.ril");
    EXPECT_EQ(DuplicateSurveyName("/nuovi/copia.1.ril"), "/nuovi/copia.1.ril"); // the data set copia.1
    EXPECT_EQ(DuplicateSurveyName("/nuovi/copia.1.RIL"), "/nuovi/copia.1.ril");
    EXPECT_EQ(DuplicateSurveyName("/home/ann.lee/copia"), "/home/ann.lee/copia.ril");
    EXPECT_EQ(BasePathOf("/nuovi/copia.RIL"), "/nuovi/copia");
    EXPECT_EQ(BasePathOf("/nuovi/copia"), "/nuovi/copia");
}

TEST(DataSetNames, PseudoRandomNames) {
    struct Case {
        const char* text;
        const char* dataSet;
        std::optional<std::string> expected;
    };
    const Case cases[] = {
        {"mappa", "/dati/prova", "/dati/mappa"},
        {"mappa.ril", "/dati/prova", "/dati/mappa"},
        {"abcdefghij.klmno", "/dati/prova", "/dati/abcdefghij"},
        {"ab.cdefghij", "/dati/prova", "/dati/ab.cdefghij"},
        {"mappa", "prova", "mappa"},
        {"", "/dati/prova", std::nullopt},
        {"    ", "/dati/prova", std::nullopt},
        {".ril", "/dati/prova", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(PseudoRandomBase(c.text, c.dataSet), c.expected) << c.text;
}

TEST_F(TempFolder, HelpIdMapPairs) {
    std::string text;
    for (int i = 1; i <= 200; ++i) text += "voce " + std::to_string(i) + "\r\n" + std::to_string(1000 + i) + "\r\n";
    Write("idmap.txt", text);
    std::vector<int> ids;
    ASSERT_TRUE(ReadHelpIdMap(Path("idmap.txt"), ids).ok());
    ASSERT_EQ(ids.size(), 201u);
    EXPECT_EQ(ids[0], 0);
    EXPECT_EQ(ids[1], 1001);
    EXPECT_EQ(ids[200], 1200);

    // The details are Italian keys of the text table, so a window shows them in the chosen language.
    Write("idmap201.txt", text + "voce 201\r\n1201\r\n");
    const Status tooMany = ReadHelpIdMap(Path("idmap201.txt"), ids);
    EXPECT_EQ(tooMany.code, StatusCode::LimitExceeded);
    EXPECT_EQ(tooMany.reason, "pi\xF9 di 200 contesti di aiuto");
    Write("idmapcut.txt", "voce 1\r\n7\r\nvoce 2\r\n");
    const Status cut = ReadHelpIdMap(Path("idmapcut.txt"), ids);
    EXPECT_EQ(cut.code, StatusCode::EndOfFile);
    EXPECT_FALSE(cut.reason.empty()) << cut.detail;
    EXPECT_EQ(ReadHelpIdMap(Path("none.txt"), ids).code, StatusCode::NotFound);
}

TEST_F(TempFolder, DuplicateCopiesEveryFileOfTheDataSet) {
    for (const char* name : {"prova.ril", "prova.FAM", "prova.PAR", "prova.tit", "prova2.ril", "provax",
                             "prova.1.ril", "prova.1.FAM", "prova.", "prova..x"})
        Write(name, "x\r\n");
    const auto copies = DuplicateCopies(Path("prova"), "/nuovi/copia");
    std::vector<std::string> targets;
    for (const auto& c : copies) targets.push_back(c.to);
    EXPECT_EQ(targets, (std::vector<std::string>{"/nuovi/copia.FAM", "/nuovi/copia.PAR", "/nuovi/copia.ril",
                                                 "/nuovi/copia.tit"}));
}

TEST_F(TempFolder, InvalidateLeavesNoFileInAnyCase) {
    Write("prova.MR", "old\r\n");
    ASSERT_TRUE(Invalidate(Path("prova.mr"), "W").ok());
    EXPECT_FALSE(FileExists(Path("prova.mr")));
    ASSERT_TRUE(Invalidate(Path("prova.mr"), "W").ok()); // nothing there: still fine
    EXPECT_FALSE(fs::exists(Path("prova.mr")));
}

TEST_F(TempFolder, PrerequisitesInTheirFixedOrder) {
    using P = Prerequisite;
    const std::vector<P> all{P::Name, P::Families, P::FaceParameters, P::BlockPyramid, P::MaximumRegions};
    const std::string b = Path("prova");
    EXPECT_EQ(FirstMissing("", all), P::Name);
    EXPECT_EQ(FirstMissing(b, all), P::Families);
    Write("prova.PAR", "1\r\n");
    EXPECT_EQ(FirstMissing(b, all), P::Families);
    Write("prova.fam", "1\r\n"); // letter case is not significant
    // A face the chain refuses (cut short, or out of its limits) is there but cannot serve.
    EXPECT_EQ(FirstMissing(b, all), P::FaceRefused);
    Write("prova.PAR", "2.7\r\n0\r\n100\r\n120\r\n40\r\n20\r\n");
    EXPECT_EQ(FirstMissing(b, all), P::FaceRefused);
    EXPECT_EQ(FirstMissing(b, {P::Name, P::Families}), std::nullopt);
    Write("prova.PAR", "2.7\r\n0\r\n80\r\n120\r\n40\r\n20\r\n");
    EXPECT_EQ(FirstMissing(b, all), P::BlockPyramid);
    EXPECT_EQ(FirstMissing(b, {P::Name, P::Families, P::FaceParameters}), std::nullopt);
    // A block-pyramid file without a code the chain can run counts as missing.
    for (const char* file : {"\r\n 0 \r\n", "   \r\n 0 \r\n", "", "1\r\n 0 \r\n", "01a1\r\n 0 \r\n",
                             "011 1\r\n 0 \r\n", "0113\r\n 0 \r\n"}) {
        Write("prova.RJP", file);
        EXPECT_EQ(FirstMissing(b, all), P::BlockPyramid) << '"' << file << '"';
    }
    for (const char* file : {"0101\r\n 3 \r\n", " 2221 \r\n 0 \r\n", "01\n 1 \n", "0111"}) {
        Write("prova.RJP", file);
        EXPECT_EQ(FirstMissing(b, all), P::MaximumRegions) << '"' << file << '"';
    }
    Write("prova.mr", "1\r\n");
    EXPECT_EQ(FirstMissing(b, all), std::nullopt);
}

// The code must hold one digit for each family of the data set and the face digit: a code left
// from before the families were edited counts as missing.
TEST_F(TempFolder, ABlockPyramidCodeCountsTheFamilies) {
    using P = Prerequisite;
    const std::vector<P> blocks{P::Name, P::Families, P::FaceParameters, P::BlockPyramid};
    const std::string b = Path("prova");
    Write("prova.PAR", "2.7\r\n0\r\n80\r\n120\r\n40\r\n20\r\n");
    // Nine header lines, three rows, three families, no refinement angle.
    std::string families(9, '\n');
    families += "3\n";
    for (int row = 0; row < 3; ++row)
        families += "0.5\n1\n0.5\n1\n0.5\n0\n";
    Write("prova.FAM", families + "3\n0\n");
    EXPECT_EQ(FamilyCountOf(b + ".FAM"), 3);
    for (const char* code : {"01\r\n 1 \r\n", "011\r\n 1 \r\n", "01111\r\n 1 \r\n"}) {
        Write("prova.RJP", code);
        EXPECT_EQ(FirstMissing(b, blocks), P::BlockPyramid) << code;
    }
    Write("prova.RJP", "0111\r\n 1 \r\n");
    EXPECT_EQ(FirstMissing(b, blocks), std::nullopt);
    // Two families now: the same code no longer fits.
    Write("prova.FAM", families + "2\n0\n");
    EXPECT_EQ(FirstMissing(b, blocks), P::BlockPyramid);
}

// Maps that stopped (tracemap's listing ends with a STOP record) or left an empty maximum-regions
// file cannot give blocks; maps whose regions file holds tracemap's block headers and no region
// found no region for the pyramid (an answer, no failure); maps with a region can give blocks.
TEST_F(TempFolder, FailedMapsAreToldWithTheirReason) {
    const std::string b = Path("prova");
    EXPECT_FALSE(FailedMaps(b).has_value()); // nothing there: the prerequisite check tells
    Write("prova.tro", " * JPCOD 0111\r\n AREA MAX. TRA LE REG. MAX. 0.00000000E+00 DEL MAPCOD=  0111\r\n");
    // Block headers as tracemap writes them: title (80 columns), family count (I5), code digits.
    const std::string header = " Dati delle regioni massime" + std::string(53, ' ') + "\r\n    3\r\n0111\r\n";
    const std::string region = "    1    4    12.500     2.000     3.000\r\n    1    2    3    1\r\n    1    2    3\r\n";
    const struct {
        const char* name;
        std::string regions;
        bool failed;
        bool noRegion;
    } cases[] = {
        {"one region", header + region, false, false},
        {"a region in the second pass", header + header + region + header, false, false},
        {"one empty pass", header, true, true},
        {"three empty passes, then another code's region",
         header + header + header + " Dati delle regioni massime\r\n    3\r\n1011\r\n" + region, true, true},
        {"blank", " \r\n\r\n", true, false},
        {"empty", "", true, false},
        // Damaged by hand: regsplit reads it and tells what it finds.
        {"a header cut short", header.substr(0, header.size() - 6), false, false},
        {"a count that is no number", " Dati delle regioni massime\r\n    x\r\n0111\r\n", false, false},
        {"one line", "x\r\n", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Write("prova.mr", c.regions);
        const auto failed = FailedMaps(b);
        ASSERT_EQ(failed.has_value(), c.failed);
        if (!failed) continue;
        EXPECT_EQ(failed->noRegion, c.noRegion);
        EXPECT_EQ(failed->file, b + ".mr");
        if (!c.noRegion) {
            EXPECT_STREQ(failed->reason, kMapsNoRegion);
        }
    }
    // A region phase cut short (no "AREA MAX" record for the code) found nothing yet: no answer.
    Write("prova.mr", header);
    for (const char* listing : {" * JPCOD 0111\r\n SUPERATO N. MAX NODI A BLOCCO= 5000 IN COSTRUZ. REG. MAX\r\n",
                                " * JPCOD 0111\r\n AREA MAX. TRA LE REG. MAX. 0.00000000E+00 DEL MAPCOD=  1011\r\n"}) {
        Write("prova.tro", listing);
        const auto cut = FailedMaps(b);
        ASSERT_TRUE(cut.has_value()) << listing;
        EXPECT_FALSE(cut->noRegion) << listing;
        EXPECT_STREQ(cut->reason, kMapsStopped);
        EXPECT_EQ(cut->file, b + ".tro");
    }
    Write("prova.tro", " DATI\r\n TRACCIA N.    3 CON COORDINATA= 0.1E+07 FUORI DAI LIMITI -99999.0000 - 99999.0000"
                       " --> STOP\r\n tracemap: riportare le coordinate\r\n\r\n SOMMARIO\r\n");
    auto failed = FailedMaps(b);
    ASSERT_TRUE(failed.has_value());
    EXPECT_STREQ(failed->reason, kMapsStopped);
    EXPECT_FALSE(failed->noRegion);
    EXPECT_EQ(failed->file, b + ".tro");
    EXPECT_EQ(failed->record, "TRACCIA N.    3 CON COORDINATA= 0.1E+07 FUORI DAI LIMITI -99999.0000 - 99999.0000"
                              " --> STOP / tracemap: riportare le coordinate");
    // A notice whose "--> STOP" stands on a line of its own names the record before it.
    Write("prova.tro", " *** # tracce concorrenti in NP=   12 >mxtrpn=   25\r\n --> STOP\r\n");
    failed = FailedMaps(b);
    ASSERT_TRUE(failed.has_value());
    EXPECT_EQ(failed->record, "*** # tracce concorrenti in NP=   12 >mxtrpn=   25 --> STOP");
}

// The block calculation's record, as the views take it: written records give their own reason; a
// damaged one (emptied, binary, an end it does not know) says the run did not finish, and nothing
// else; no record, no reason from it.
TEST_F(TempFolder, ABlockRunRecordGivesTheViewsTheirReason) {
    const std::string base = Path("s");
    const std::string noBlock = "nessun blocco si forma";
    const std::string notFinished = "non terminato";
    EXPECT_FALSE(ReadBlockRunRecord(base).has_value());
    const struct {
        const char* name;
        std::optional<BlockRunRecord> written; // or the bytes below, as a user may leave the file
        std::string bytes;
        std::string reason;
    } cases[] = {
        {"no block", BlockRunRecord{BlockRunEnd::NoBlock, "Nessun blocco."}, "", noBlock},
        {"stopped", BlockRunRecord{BlockRunEnd::Stopped, "Il programma regsplit\nRipetere."}, "",
         notFinished + "\n\nIl programma regsplit\nRipetere."},
        {"started", BlockRunRecord{}, "", notFinished},
        {"emptied", std::nullopt, "", notFinished},
        {"an end it does not know", std::nullopt, "finito\r\nnessun blocco\r\n", notFinished},
        {"binary", std::nullopt, std::string("\0\x01\xFF\xFEnessun blocco\n\x1A", 19), notFinished},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.written)
            ASSERT_TRUE(WriteBlockRunRecord(base, *c.written).ok());
        else
            Write("s.BLK", c.bytes);
        const auto record = ReadBlockRunRecord(base);
        ASSERT_TRUE(record.has_value());
        EXPECT_EQ(BlockRunReason(*record, noBlock, notFinished), c.reason);
    }
}

TEST_F(TempFolder, LastFolderFileKeepsCommas) {
    ASSERT_TRUE(WriteLastFolder(dir_.string(), "/dati/a,b").ok());
    EXPECT_EQ(ReadLastFolder(dir_.string()), "/dati/a,b");
}

TEST(DataSetMemoryTest, ClearDataSetEmptiesTheDataSetValues) {
    DataSetMemory m;
    m.FaceParameters = {2.6, 1, 70, 120, 30, 20};
    m.TitleLines[1] = "a";
    m.TitleLines[9] = "b";
    m.SurveyCount = 5;
    m.FamilyEditCount = 3;
    ClearDataSet(m);
    for (double v : m.FaceParameters) EXPECT_EQ(v, 0.0);
    for (const auto& t : m.TitleLines) EXPECT_TRUE(t.empty());
    EXPECT_EQ(m.SurveyCount, 0);
    EXPECT_EQ(m.FamilyEditCount, 0);
}

} // namespace
} // namespace orvelt::shell
