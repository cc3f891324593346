/*
 * Tests ItemReader, which reads number and text items from a list of lines or from a file. Each
 * table case builds one reader and applies its expected reads in order, picking ReadNumber,
 * ReadText or ReadLine from the kind of each entry. Items are split at commas and blanks, with
 * tabs counted as blanks, and a number may be looked for across line ends. ReadLine takes the rest
 * of the current line. Records start on a fresh line and drop what is left of their last line.
 * Failures are never thrown: they show in status() with code, path, line and item.
 */
#include "base/items.h"

#include <gtest/gtest.h>

#include <variant>

namespace orvelt {
namespace {

// One expected read: a number item, a text item or a whole line.
struct Number {
    // Compared with EXPECT_DOUBLE_EQ, so values that differ only in the last bits pass.
    double value;
};
struct Text {
    const char* value;
};
struct Line {
    // The rest of the line as ReadLine returns it, with blanks, commas and quotes kept.
    const char* value;
};
using Read = std::variant<Number, Text, Line>;

// The lines are fed to one reader, and the reads are done on it in order.
struct ItemCase {
    const char* name;
    std::vector<std::string> lines;
    std::vector<Read> reads;
};

TEST(ItemReader, ItemsAcrossLines) {
    // Some results to note: an empty item between commas reads as 0. An unquoted text ends at a
    // comma or line end, with blanks trimmed. A quote without an end runs to the line end. An
    // empty line is an empty text, yet it is passed over when a number is wanted.
    const ItemCase cases[] = {
        {"commas_and_blanks", {"  12, 3.5 ,7"}, {Number{12}, Number{3.5}, Number{7}}},
        {"blank_separated_numbers", {"1 2   3"}, {Number{1}, Number{2}, Number{3}}},
        {"list_directed_forms",
         {"-.5 .5 1E3,2D-1 +4"},
         {Number{-0.5}, Number{0.5}, Number{1000}, Number{0.2}, Number{4}}},
        {"numbers_across_line_ends", {"1", "", "  2", "3,"}, {Number{1}, Number{2}, Number{3}}},
        {"empty_item_between_commas", {"1,,3"}, {Number{1}, Number{0}, Number{3}}},
        {"quoted_text_keeps_commas", {"\"a, b\" , x y ,z"}, {Text{"a, b"}, Text{"x y"}, Text{"z"}}},
        {"text_to_line_end", {"  C:/dati/prova  ", "next"}, {Text{"C:/dati/prova"}, Text{"next"}}},
        {"text_ends_at_comma", {"/dati/a,b"}, {Text{"/dati/a"}, Text{"b"}}},
        {"quote_without_end", {"\"open text"}, {Text{"open text"}}},
        {"empty_line_is_empty_text", {"", "x"}, {Text{""}, Text{"x"}}},
        {"whole_line_after_item", {"5", "  a, \"b\" ", "6"}, {Number{5}, Line{"  a, \"b\" "}, Number{6}}},
        {"line_rest_after_comma", {"5, rest of it"}, {Number{5}, Line{" rest of it"}}},
        {"mixed_number_then_text", {"1 ,MONOTXT"}, {Number{1}, Text{"MONOTXT"}}},
        // Tabs are blanks: alone, repeated, mixed with blanks and commas, at both ends.
        {"tab_separated_numbers", {"1\t2\t3"}, {Number{1}, Number{2}, Number{3}}},
        {"tabs_and_blanks_mixed", {"\t1 \t2\t\t3 ,\t4\t"}, {Number{1}, Number{2}, Number{3}, Number{4}}},
        {"tab_only_line_skipped", {"\t\t", "5"}, {Number{5}}},
        {"tab_inside_a_number_cuts_it", {"1.\t5"}, {Number{1}, Number{5}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ItemReader reader(c.lines);
        for (const auto& read : c.reads) {
            // The variant's kind picks which reader method runs for this expected read.
            if (auto* n = std::get_if<Number>(&read)) {
                auto value = reader.ReadNumber();
                // On failure the reader's own message is printed, so the reason shows in the test
                // log.
                ASSERT_TRUE(value) << reader.status().Message();
                EXPECT_DOUBLE_EQ(*value, n->value);
            } else if (auto* t = std::get_if<Text>(&read)) {
                auto value = reader.ReadText();
                ASSERT_TRUE(value) << reader.status().Message();
                EXPECT_EQ(*value, t->value);
            } else {
                auto value = reader.ReadLine();
                ASSERT_TRUE(value);
                EXPECT_EQ(*value, std::get<Line>(read).value);
            }
        }
        // After all reads the status must still be ok; a trailing comma such as in "3," leaves no
        // error.
        EXPECT_TRUE(reader.status().ok());
    }
}

TEST(ItemReader, FailuresAreReportedNotThrown) {
    // The second argument is the path that the status reports.
    ItemReader notNumber({"1, abc, 3"}, "x.PAR");
    EXPECT_EQ(notNumber.ReadNumber(), 1.0);
    EXPECT_FALSE(notNumber.ReadNumber());
    EXPECT_EQ(notNumber.status().code, StatusCode::Malformed);
    EXPECT_EQ(notNumber.status().path, "x.PAR");
    EXPECT_EQ(notNumber.status().line, 1u);
    EXPECT_EQ(notNumber.status().item, "abc");

    // A decimal comma splits the number in two items.
    ItemReader comma({"12,5"});
    // The comma in "12,5" separates two items, 12 and 5; it is never a decimal point.
    EXPECT_EQ(comma.ReadNumber(), 12.0);
    EXPECT_EQ(comma.ReadNumber(), 5.0);

    // After 1 only a blank line is left, so the next number meets the end: EndOfFile, and a text
    // read fails as well.
    ItemReader ended({"1", "   "});
    EXPECT_EQ(ended.ReadNumber(), 1.0);
    EXPECT_FALSE(ended.ReadNumber());
    EXPECT_EQ(ended.status().code, StatusCode::EndOfFile);
    EXPECT_FALSE(ended.ReadText());

    ItemReader fraction({"2.5"});
    // ReadInteger refuses a fraction as Malformed instead of cutting it.
    EXPECT_FALSE(fraction.ReadInteger());
    EXPECT_EQ(fraction.status().code, StatusCode::Malformed);

    // A missing file gives a reader whose status is NotFound and which is already at its end.
    ItemReader missing = ItemReader::FromFile("/nonexistent-folder/none.FAM");
    EXPECT_EQ(missing.status().code, StatusCode::NotFound);
    EXPECT_TRUE(missing.AtEnd());
}

TEST(ItemReader, RecordsStartOnAFreshLine) {
    ItemReader reader({"3 1.5 ignored", "7,8", "9 10 11", "", "12", "4 rest", "x"});
    // Reads 3 from the first line and drops " 1.5 ignored", because a record ends its line.
    EXPECT_EQ(reader.ReadRecordInteger(), 3);
    // Three numbers: 7 and 8 from the second line, then 9 from the third.
    auto three = reader.ReadRecord(3);
    ASSERT_TRUE(three);
    EXPECT_EQ(*three, (std::vector<double>{7, 8, 9}));
    EXPECT_EQ(reader.ReadRecord(1), std::vector<double>{12}); // "10 11" dropped, empty line skipped
    // An item read part way through a line: the next record read starts on the next line.
    EXPECT_EQ(reader.ReadNumber(), 4.0);
    // A record of zero numbers still moves past " rest", so the following ReadLine gets "x".
    auto text = reader.ReadRecord(0);
    ASSERT_TRUE(text);
    EXPECT_EQ(reader.ReadLine(), "x");
    // No line is left for another record, so the status becomes EndOfFile.
    EXPECT_FALSE(reader.ReadRecord(1));
    EXPECT_EQ(reader.status().code, StatusCode::EndOfFile);
}

// Records of tab-separated numbers read as blank-separated ones; a tab in a text that is no
// number is refused with its line.
TEST(ItemReader, RecordsTakeTabsAsBlanks) {
    // The second line holds 3, 4 and "ignored". The record of four stops after 4 and drops the
    // rest.
    ItemReader reader({"1\t2", "\t3 \t4\tignored", "5\tx\t6"}, "t.FAM");
    EXPECT_EQ(reader.ReadRecord(4), (std::vector<double>{1, 2, 3, 4}));
    // The next record starts on line three and meets "x" between tabs, which makes it Malformed.
    EXPECT_FALSE(reader.ReadRecord(3));
    EXPECT_EQ(reader.status().code, StatusCode::Malformed);
    EXPECT_EQ(reader.status().line, 3u);
    EXPECT_EQ(reader.status().item, "x");
}

TEST(ItemReader, RecordWithBadNumberStops) {
    // The record of four gets 1, 2 and 3, then fails on "x" on line two.
    ItemReader reader({"1 2", "3 x 5"});
    EXPECT_FALSE(reader.ReadRecord(4));
    EXPECT_EQ(reader.status().code, StatusCode::Malformed);
    EXPECT_EQ(reader.status().line, 2u);
    EXPECT_EQ(reader.status().item, "x");
}

TEST(ItemReader, ABadItemIsReportedOnItsOwnLine) {
    struct Case {
        const char* name;
        std::vector<std::string> lines;
        int reads; // numbers read before the bad one (ReadNumber, or ReadInteger for `integer`)
        bool integer;
        std::size_t line;
        const char* item;
    };
    const Case cases[] = {
        {"alone on its line", {"abc", "2"}, 0, false, 1, "abc"},
        {"last of its line", {"1 abc", "2"}, 1, false, 1, "abc"},
        {"last line", {"1", "2, abc"}, 2, false, 2, "abc"},
        {"last of the file without a line end after it", {"1", "abc"}, 1, false, 2, "abc"},
        {"middle of its line", {"1", "2 abc 3"}, 2, false, 2, "abc"},
        {"not whole, ending its line", {"7", "2.5", "3"}, 1, true, 2, "2.5"},
        {"after empty lines", {"1", "", "", "x"}, 1, false, 4, "x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ItemReader reader(c.lines, "f.PAR");
        for (int i = 0; i < c.reads; ++i)
            ASSERT_TRUE(c.integer ? reader.ReadInteger().has_value() : reader.ReadNumber().has_value());
        EXPECT_FALSE(c.integer ? reader.ReadInteger().has_value() : reader.ReadNumber().has_value());
        EXPECT_EQ(reader.status().code, StatusCode::Malformed);
        EXPECT_EQ(reader.status().line, c.line);
        EXPECT_EQ(reader.status().item, c.item);
        // The detail must begin with "riga", the line number and the quoted item; rfind from 0
        // checks this as a prefix.
        EXPECT_EQ(reader.status().detail.rfind("riga " + std::to_string(c.line) + ": \"" + c.item + "\" ", 0), 0u)
            << reader.status().detail;
    }
}

TEST(ItemReader, SkipLinesAndPosition) {
    ItemReader reader({"h1", "h2", "h3", "25"});
    // Three header lines are passed over. LineNumber counts from 1, so it then gives 4.
    EXPECT_TRUE(reader.SkipLines(3));
    EXPECT_EQ(reader.LineNumber(), 4u);
    EXPECT_EQ(reader.ReadInteger(), 25);
    EXPECT_TRUE(reader.AtEnd());
    // Once the last item is read, skipping even one more line fails.
    EXPECT_FALSE(reader.SkipLines(1));
}

} // namespace
} // namespace orvelt
