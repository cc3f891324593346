// Loader, SortTexts and the bisection search of the text table.
#include "texts/texttable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace orvelt {
namespace {

// A record in the file format: six texts, each followed by an empty separator line.
std::string Record(const std::string& italian, const std::string& english = "x") {
    std::string out;
    // Column 4 carries the English text, which the tests use to tag and follow a record; the other
    // columns are fixed fillers.
    for (const std::string& text :
         {italian, std::string("de"), std::string("fr"), std::string("es"), english, std::string("pt")}) {
        out += text + "\r\n\r\n";
    }
    return out;
}

// One file content given to LoadText, with the record count it must yield, or -1 when LoadText
// must throw TextTableError.
struct LoadCase {
    const char* name;
    std::string bytes;
    int records; // -1: the loader fails
};

class LoaderTest : public ::testing::TestWithParam<LoadCase> {};

TEST_P(LoaderTest, RecordsOrError) {
    TextTable table;
    if (GetParam().records < 0) {
        EXPECT_THROW(table.LoadText(GetParam().bytes, GetParam().name), TextTableError);
    } else {
        table.LoadText(GetParam().bytes, GetParam().name);
        EXPECT_EQ(table.RecordCount(), GetParam().records);
    }
}

// Drops the last count bytes. For one record, 2 removes the final separator line and 4 removes
// both line ends after the Portuguese text.
std::string Without(std::string text, std::size_t count) {
    return text.substr(0, text.size() - count);
}

// A final record loads without its trailing separator or line ends, and LF-only lines load too. A
// stray empty line after a record starts a new record that runs out, and so do a missing
// Portuguese text (8 bytes cut it, its line ends and the line end before it) and a second record
// holding only two texts.
INSTANTIATE_TEST_SUITE_P(
    Files, LoaderTest,
    ::testing::Values(LoadCase{"empty", "", 0}, LoadCase{"one", Record("Apri", "Open"), 1},
                      LoadCase{"two", Record("Apri") + Record("Chiudi"), 2},
                      LoadCase{"last_separator_missing", Without(Record("Apri"), 2), 1},
                      LoadCase{"last_line_end_missing", Without(Record("Apri"), 4), 1},
                      LoadCase{"lf_only", "a\n\nb\n\nc\n\nd\n\ne\n\nf\n", 1},
                      LoadCase{"extra_empty_line", Record("Apri") + "\r\n", -1},
                      LoadCase{"portuguese_missing", Without(Record("Apri"), 8), -1},
                      LoadCase{"cut_after_italian", Record("Apri") + "Chiudi\r\n\r\nSchliessen\r\n", -1}));

// The line after each text is skipped whatever it holds, even "not a separator". Texts keep their
// blanks, an empty line can itself be a text (German here), and the key is the Italian text
// upper-cased with its blanks kept.
TEST(LoaderTest, TextsAreTakenWholeWithTheirBlanks) {
    TextTable table;
    table.LoadText("  Apri \r\n\r\n\r\n\r\nOuvrir\r\nnot a separator\r\n@\r\n\r\nOpen \r\n\r\nAbrir\r\n",
                   "t");
    ASSERT_EQ(table.RecordCount(), 1);
    EXPECT_EQ(table.Record(1).columns[0], "  Apri ");
    EXPECT_EQ(table.Record(1).columns[1], "");
    EXPECT_EQ(table.Record(1).columns[2], "Ouvrir");
    EXPECT_EQ(table.Record(1).columns[3], "@");
    EXPECT_EQ(table.Record(1).columns[4], "Open ");
    EXPECT_EQ(table.Key(1), "  APRI ");
}

// The limit counts records over all LoadText calls on one table: 400 plus 400 reach it, and any
// further record throws whatever the file name.
TEST(LoaderTest, EightHundredRecordsInTwoFilesAndNoMore) {
    std::string block;
    for (int i = 0; i < 400; ++i) {
        block += Record("t" + std::to_string(i));
    }
    TextTable table;
    table.LoadText(block, "texts01.txt");
    table.LoadText(block, "texts47.txt");
    EXPECT_EQ(table.RecordCount(), 800);
    EXPECT_THROW(table.LoadText(Record("one more"), "texts47.txt"), TextTableError);
}

TEST(LoaderTest, MissingFileIsAnError) {
    TextTable table;
    EXPECT_THROW(table.LoadFile("/nonexistent/texts01.txt"), TextTableError);
}

// Deterministic random tables with many equal keys (in different cases): after SortTexts the keys
// ascend by character code, no record is lost, and every key is found by the search.
TEST(SortTextsTest, SortsTablesWithEqualKeys) {
    // The fixed seed 47 makes every run draw the same tables. The words repeat in different cases
    // and include bytes above 0x7F, so keys often compare equal.
    std::mt19937 random(47);
    const std::vector<std::string> words = {"apri", "APRI",     "Chiudi", "zeta",      "\xE8 finito",
                                            "[m]",  "a",        "b",      "Parametri", "parametri fronte",
                                            "z",    "\xC0 capo"};
    for (int round = 0; round < 200; ++round) {
        // Tables of 0 to 59 records, so empty and one-record tables occur too.
        const int count = static_cast<int>(random() % 60);
        std::string bytes;
        std::vector<std::string> italian;
        for (int i = 0; i < count; ++i) {
            const std::string word = words[random() % words.size()];
            italian.push_back(word);
            // The English column holds "e" followed by the record's input position, used below to
            // check that records move whole.
            bytes += Record(word, "e" + std::to_string(i));
        }
        TextTable table;
        table.LoadText(bytes, "random");
        table.SortTexts();
        ASSERT_EQ(table.RecordCount(), count);
        std::vector<std::string> after;
        for (int i = 1; i <= count; ++i) {
            after.push_back(table.Record(i).columns[0]);
            // Keys move with their records: each key is still the upper-case form of its own
            // Italian text.
            EXPECT_EQ(table.Key(i), UpperCp1252(table.Record(i).columns[0]));
            if (i > 1) {
                ASSERT_LE(table.Key(i - 1), table.Key(i)) << "round " << round;
            }
            // With equal keys Find may return an index other than i, so only the key it points at
            // is compared.
            const auto found = table.Find(table.Record(i).columns[0]);
            ASSERT_TRUE(found);
            EXPECT_EQ(table.Key(*found), table.Key(i));
        }
        const std::vector<std::string> origin = italian;
        // Sorting both lists of Italian texts compares them as multisets, so no record may be lost
        // or duplicated.
        std::sort(italian.begin(), italian.end());
        std::sort(after.begin(), after.end());
        EXPECT_EQ(after, italian);
        // The records move whole: each Italian text keeps its own English text.
        for (int i = 1; i <= count; ++i) {
            // substr(1) skips the "e" tag to recover the input position of this record.
            const auto original = static_cast<std::size_t>(std::stoi(table.Record(i).columns[4].substr(1)));
            EXPECT_EQ(table.Record(i).columns[0], origin[original]);
        }
        EXPECT_FALSE(table.Find("not in the table"));
    }
}

TEST(SortTextsTest, RecordsMoveWithAllTheirColumns) {
    TextTable table;
    table.LoadText(Record("Zeta", "Zed") + Record("Alfa", "Alpha") + Record("Mu", "Mu"), "t");
    table.SortTexts();
    EXPECT_EQ(table.Record(1).columns[4], "Alpha");
    EXPECT_EQ(table.Record(2).columns[4], "Mu");
    EXPECT_EQ(table.Record(3).columns[4], "Zed");
}

// Seven keys cover the first and the last, which Find checks before bisecting, and the middle ones
// reached by bisection.
TEST(SearchTest, FirstLastMiddleAndAbsent) {
    TextTable table;
    std::string bytes;
    for (const char* word : {"B", "D", "F", "H", "J", "L", "N"}) {
        bytes += Record(word);
    }
    table.LoadText(bytes, "t");
    table.SortTexts();
    for (int i = 1; i <= 7; ++i) {
        EXPECT_EQ(table.Find(table.Record(i).columns[0]), std::optional<int>(i));
    }
    // "A" and "O" lie outside the key range, "C" and "M" fall between keys, and "b " differs from
    // "B" by its trailing blank, since Find does not trim.
    for (const char* absent : {"A", "C", "M", "O", "b "}) {
        EXPECT_FALSE(table.Find(absent)) << absent;
    }
    // The empty text returns 0, which is not a record index, even though no record is empty.
    EXPECT_EQ(table.Find(""), std::optional<int>(0));
    // Lower-case input is upper-cased before searching, so "d" finds record 2.
    EXPECT_EQ(table.Find("d"), std::optional<int>(2));
    TextTable empty;
    EXPECT_FALSE(empty.Find("B"));
}

TEST(CaseTest, Windows1252Letters) {
    // 0xE0 goes to 0xC0, and 0x9A, 0x9C, 0x9E and 0xFF go to 0x8A, 0x8C, 0x8E and 0x9F, while
    // 0xDF, 0xB5 and 0xF7 stay unchanged.
    EXPECT_EQ(UpperCp1252("citt\xE0 \x9a\x9c\x9e\xFF \xDF\xB5 \xF7"),
              "CITT\xC0 \x8a\x8c\x8e\x9F \xDF\xB5 \xF7");
    EXPECT_EQ(LowerCp1252("CITT\xC0 \x8a\x8c\x8e\x9F \xD7"), "citt\xE0 \x9a\x9c\x9e\xFF \xD7");
}

} // namespace
} // namespace orvelt
