// The RTF document of pagesmith: a small report written out by hand, and the program on a report
// of blksafe.
#include "reports/rtf_document.h"

#include "reports/tests/rtf_reader.h"
#include "reports/tests/test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace {

using namespace reports_test;
using orvelt::reports::RtfDocumentFromMarkup;
using orvelt::reports::RtfEscape;

// The blocks of a report as the mark-up gives them, read here without the renderers' code.
struct MarkupBlock {
    bool list = false;
    std::vector<std::vector<std::string>> rows; // cells, trimmed
    std::string heading;                        // the last text line before the block, if any
    bool afterNewParagraph = false;             // a "#NEWPARAGRAPH" since the last block
};

std::string Trim(const std::string& text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

std::vector<MarkupBlock> BlocksOf(const std::vector<std::string>& lines) {
    std::vector<MarkupBlock> blocks;
    MarkupBlock current;
    bool inBlock = false;
    bool active = false;
    for (const std::string& raw : lines) {
        const std::string line = Trim(raw);
        std::string key = line.substr(0, line.find(' '));
        for (char& c : key) {
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        }
        if (key == "#RESET") {
            active = true;
            continue;
        }
        if (!active) {
            continue;
        }
        if (line.empty() || line[0] != '#') {
            if (inBlock) {
                std::vector<std::string> cells;
                std::string rest = line + "\t";
                for (auto tab = rest.find('\t'); tab != std::string::npos; tab = rest.find('\t')) {
                    cells.push_back(Trim(rest.substr(0, tab)));
                    rest.erase(0, tab + 1);
                }
                current.rows.push_back(cells);
            } else if (!line.empty()) {
                current.heading = line;
            }
        } else if (key == "#NEWPARAGRAPH") {
            current.afterNewParagraph = true;
        } else if (key == "#STARTTABLE" || key == "#STARTLIST") {
            inBlock = true;
            current.rows.clear();
        } else if (key == "#ENDTABLE" || key == "#ENDLIST") {
            current.list = key == "#ENDLIST";
            if (!current.rows.empty()) {
                blocks.push_back(current);
            }
            current = MarkupBlock();
            inBlock = false;
        } else if (key == "#ENDDOCUMENT") {
            active = false;
        }
    }
    return blocks;
}

// The document follows the mark-up: every block with its rows and cells, table heading rows
// repeated on each page and kept with the next rows, lists with dot leaders, headings kept with
// their block, and column edges from the block's own widths.
void ExpectDocumentFollowsTheMarkup(const std::vector<std::string>& lines) {
    const auto rtf = RtfDocumentFromMarkup(lines);
    ASSERT_TRUE(rtf.has_value());
    const RtfReading reading = ReadStrictRtf(*rtf);
    ASSERT_EQ(reading.error, "") << *rtf;
    const std::vector<MarkupBlock> blocks = BlocksOf(lines);
    ASSERT_FALSE(blocks.empty());
    std::size_t b = 0;
    for (std::size_t e = 0; e < reading.body.size(); ++e) {
        if (!reading.body[e].block) {
            continue;
        }
        ASSERT_LT(b, blocks.size());
        const MarkupBlock& expected = blocks[b++];
        const auto& rows = reading.body[e].rows;
        SCOPED_TRACE("block " + std::to_string(b) + " after \"" + expected.heading + "\"");
        ASSERT_EQ(rows.size(), expected.rows.size());
        const std::size_t columns = expected.rows.back().size();
        const std::size_t kept = std::min<std::size_t>(rows.size(), expected.list ? 2 : 3);
        for (std::size_t r = 0; r < rows.size(); ++r) {
            ASSERT_EQ(rows[r].cells.size(), std::min(columns, expected.rows[r].size())) << "row " << r;
            EXPECT_EQ(rows[r].words.count("trhdr"), !expected.list && r == 0 ? 1u : 0u) << "row " << r;
            for (std::size_t c = 0; c < rows[r].cells.size(); ++c) {
                const RtfParagraph& cell = rows[r].cells[c];
                EXPECT_EQ(cell.words.count("keepn"), r + 1 < kept ? 1u : 0u) << "row " << r << " cell " << c;
                std::string text = cell.text;
                while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
                    text.pop_back();
                }
                if (expected.list && c == 0) {
                    EXPECT_EQ(cell.words.count("tldot"), 1u);
                    EXPECT_EQ(cell.tabStops.size(), 1u);
                    EXPECT_EQ(cell.text.back(), '\t'); // the leader fills to the tab stop
                }
                if (c == 0 || (r == 0 && !expected.list)) {
                    EXPECT_EQ(Trim(text), expected.rows[r][c]);
                }
            }
            for (std::size_t c = 1; c < rows[r].edges.size(); ++c) {
                EXPECT_GT(rows[r].edges[c] - rows[r].edges[c - 1], 283) << "row " << r;
            }
        }
        // The heading before the block, and every paragraph from it to the block, keep with it.
        if (!expected.heading.empty()) {
            std::size_t h = e;
            while (h > 0 && !(!reading.body[h - 1].block && !reading.body[h - 1].paragraph.text.empty())) {
                --h;
                ASSERT_FALSE(reading.body[h].block) << "no heading before the block";
                EXPECT_EQ(reading.body[h].paragraph.words.count("keepn"), 1u);
            }
            ASSERT_GT(h, 0u);
            EXPECT_EQ(reading.body[h - 1].paragraph.text, expected.heading);
            EXPECT_EQ(reading.body[h - 1].paragraph.words.count("keepn"), 1u);
        }
    }
    EXPECT_EQ(b, blocks.size());
}

TEST(RtfDocument, SmallReportByHand) {
    const std::vector<std::string> lines = {
        "before", "#RESET 2,2,2,2,2,2,12,Arial", "#HEADER Head", "#FOOTER Foot {1}", "#CENTER", "#FONTSIZE 14",
        "Titolo \xE8", "#LEFT", "#FONTSIZE 10", "#STARTTABLE", "n\tX", "1\t2.5", "#ENDTABLE", "#NEWPAGE",
        "#STARTLIST", "Volume\t8", "Dip\t36.87", "#ENDLIST", "#ENDDOCUMENT", "after"};
    const auto rtf = RtfDocumentFromMarkup(lines);
    ASSERT_TRUE(rtf.has_value());
    EXPECT_NE(rtf->find("{\\header\\pard\\plain\\qc\\f0\\fs24 Head\\par}"), std::string::npos);
    EXPECT_NE(rtf->find("{\\footer\\pard\\plain\\qc\\f0\\fs24 Foot \\{1\\}\\par}"), std::string::npos);
    EXPECT_EQ(rtf->find("before"), std::string::npos);
    EXPECT_EQ(rtf->find("after"), std::string::npos);
    const RtfReading reading = ReadStrictRtf(*rtf);
    ASSERT_EQ(reading.error, "") << *rtf;
    ASSERT_EQ(reading.body.size(), 4u); // title, table, the empty paragraph of the page break, list
    EXPECT_EQ(reading.body[0].paragraph.text, "Titolo \xE8");
    EXPECT_EQ(reading.body[0].paragraph.words.count("qc"), 1u);
    EXPECT_EQ(reading.body[0].paragraph.words.count("keepn"), 1u); // a heading before its table
    // The table: 10-point Arial, 1.05 times the face's widths. "n" bold is 0.611 em, "X" bold
    // 0.667 em, "2.5" 1.39 em; each column its width plus 0.5 cm, the text 0.25 cm inside.
    const auto& table = reading.body[1].rows;
    ASSERT_EQ(table.size(), 2u);
    const double w1 = 0.611 * 10 * 1.05 * 20, w2 = 1.39 * 10 * 1.05 * 20;
    ASSERT_EQ(table[0].edges.size(), 2u);
    EXPECT_NEAR(table[0].edges[0], -142 + w1 + 283.5, 1.5);
    EXPECT_NEAR(table[0].edges[1], -142 + w1 + w2 + 567, 2);
    EXPECT_EQ(table[0].words.count("trhdr"), 1u);
    EXPECT_EQ(table[1].cells[1].text, "2.5");
    EXPECT_EQ(table[1].cells[1].words.count("qr"), 1u);
    // The list after the page break: labels with dot leaders to the widened first column.
    EXPECT_EQ(reading.pageBreaks, 1);
    EXPECT_EQ(reading.body[2].paragraph.words.count("pagebb"), 1u);
    const auto& list = reading.body[3].rows;
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].cells[0].text, "Volume \t");
    EXPECT_EQ(list[1].cells[1].text, "36.87");
    EXPECT_EQ(list[1].cells[0].words.count("pagebb"), 0u);
    EXPECT_EQ(list[0].cells[0].tabStops, list[1].cells[0].tabStops);
    ExpectDocumentFollowsTheMarkup(lines);
}

// The three reports of the example data set (families, maximum regions, block stability).
TEST(RtfDocument, ExampleReportsReadStrictly) {
    for (const char* name : {"galleria.TBF", "galleria.MPT", "galleria.FOS"}) {
        SCOPED_TRACE(name);
        ExpectDocumentFollowsTheMarkup(FixtureLines(name));
    }
    ExpectDocumentFollowsTheMarkup(FixtureLines("blksafe_planar_tetrahedron.FOS"));
}

// A block of many one-cell rows and a last row of many cells: each row keeps only its own cells.
TEST(RtfDocument, RowsAreNotPaddedToTheLastRow) {
    std::vector<std::string> lines = {"#RESET 2,2,2,2,2,2,12,Arial", "#STARTTABLE"};
    std::string last;
    for (int i = 0; i < 2000; ++i) {
        lines.push_back("1");
        last += (i > 0 ? "\t" : "") + std::string("2");
    }
    lines.push_back(last);
    lines.push_back("#ENDTABLE");
    lines.push_back("#ENDDOCUMENT");
    std::size_t input = 0;
    for (const auto& line : lines) {
        input += line.size() + 2;
    }
    const auto rtf = RtfDocumentFromMarkup(lines);
    ASSERT_TRUE(rtf.has_value());
    EXPECT_LT(rtf->size(), 400 * input); // about 200 bytes a cell, never a cell for each missing one
    const RtfReading reading = ReadStrictRtf(*rtf);
    ASSERT_EQ(reading.error, "");
    ASSERT_EQ(reading.body.size(), 1u);
    EXPECT_EQ(reading.body[0].rows.front().cells.size(), 1u);
    EXPECT_EQ(reading.body[0].rows.back().cells.size(), 2000u);
}

// The number after the first control word `word` of the document ("margb" in "\margb1134"), or
// an empty text when the word is missing.
std::string ControlValue(const std::string& rtf, const std::string& word) {
    const auto at = rtf.find("\\" + word);
    if (at == std::string::npos) {
        return {};
    }
    auto end = at + 1 + word.size();
    while (end < rtf.size() && (rtf[end] == '-' || std::isdigit(static_cast<unsigned char>(rtf[end])))) {
        ++end;
    }
    return rtf.substr(at + 1 + word.size(), end - at - 1 - word.size());
}

// Margins, zones and font sizes from outside at the edge of a double: one that no A4 page or
// word processor can take reads as a missing field (margins 0, base size 12) or leaves the size
// as it was; the document stays readable and holds no overflowed number.
TEST(RtfDocument, ExtremeMarginsAndFontSizesKeepTheDocumentSound) {
    struct Case {
        std::string reset;    // "#RESET" argument
        std::string fontSize; // "#FONTSIZE" argument before the text, empty: none
        std::string margl, margb, fs; // expected: left margin, bottom margin + footer zone, text size
    };
    const Case cases[] = {
        {"2,2,2,2,2,2,12,Arial", "", "1134", "2268", "24"},
        {"2,2,2,2,2,2,12,Arial", "1638", "1134", "2268", "3276"},
        {"1e300,2,2,1e300,2,2,1e300,Arial", "", "0", "1134", "24"},
        {"-1e300,2,2,-1E308,2,1E308,-1e300,Arial", "", "0", "0", "24"},
        {"22,2,2,20,2,2,12,Arial", "", "0", "12474", "24"}, // 22 cm is wider than A4
        {"2,2,2,2,2,2,12,Arial", "1e300", "1134", "2268", "24"},
        {"2,2,2,2,2,2,12,Arial", "1E308", "1134", "2268", "24"},
        {"2,2,2,2,2,2,12,Arial", "-1e300", "1134", "2268", "24"},
        {"2,2,2,2,2,2,12,Arial", "NaN", "1134", "2268", "24"},
        {"2,2,2,2,2,2,12,Arial", "1639", "1134", "2268", "24"},
        {"NaN,2,2,2,2,2,NaN,Arial", "14", "0", "2268", "28"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reset + " / " + c.fontSize);
        std::vector<std::string> lines = {"#RESET " + c.reset, "#FOOTER f"};
        if (!c.fontSize.empty()) {
            lines.push_back("#FONTSIZE " + c.fontSize);
        }
        lines.push_back("Testo");
        lines.push_back("#ENDDOCUMENT");
        const auto rtf = RtfDocumentFromMarkup(lines);
        ASSERT_TRUE(rtf.has_value());
        EXPECT_EQ(ReadStrictRtf(*rtf).error, "");
        EXPECT_EQ(ControlValue(*rtf, "margl"), c.margl);
        EXPECT_EQ(ControlValue(*rtf, "margb"), c.margb);
        EXPECT_NE(rtf->find("\\fs" + c.fs + " Testo"), std::string::npos) << *rtf;
        EXPECT_EQ(rtf->find("\\fs-"), std::string::npos);
        for (const char* word : {"margl", "margr", "margt", "margb", "headery", "footery"}) {
            const std::string value = ControlValue(*rtf, word);
            EXPECT_TRUE(!value.empty() && value[0] != '-') << word << value;
        }
    }
}

TEST(RtfDocument, NoResetNoDocument) {
    EXPECT_FALSE(RtfDocumentFromMarkup({"text", "#RESETX", "#ENDDOCUMENT"}).has_value());
}

TEST(RtfEscape, SpecialCharacters) {
    EXPECT_EQ(RtfEscape("a\\b{c}\td\x01\xB0"), "a\\\\b\\{c\\}\\tab d\\'b0");
}

TEST(Pagesmith, WritesTheDocumentBesideTheReport) {
    TempFolder folder("pagesmith");
    folder.CopyFixture("blksafe_planar_tetrahedron.FOS", "my set.FOS");
    const std::string command =
        std::string("'") + ORVELT_BIN_DIR + "/pagesmith' '" + folder.File("my set.FOS") + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    const std::string doc = FileBytes(folder.File("my set.doc"));
    EXPECT_EQ(doc.rfind("{\\rtf1\\ansi\\ansicpg1252", 0), 0u);
    EXPECT_NE(doc.find("{\\header\\pard\\plain\\qc\\f0\\fs24 Program ORVELT 32\\par}"), std::string::npos);
    EXPECT_EQ(ReadStrictRtf(doc).error, "");
    EXPECT_NE(doc.find("Volume [m\\'b3]"), std::string::npos);
    EXPECT_NE(doc.find("\\'a0#RESET 9,9"), std::string::npos); // a text line, not a directive
    EXPECT_EQ(doc.substr(doc.size() - 2), "}\n");

    // A report without a document: no file, a failure status.
    folder.Write("empty.TBF", "nothing\r\n");
    const std::string empty =
        std::string("'") + ORVELT_BIN_DIR + "/pagesmith' '" + folder.File("empty.TBF") + "'";
    EXPECT_NE(std::system(empty.c_str()), 0);
    EXPECT_FALSE(fs::exists(folder.File("empty.doc")));
}

} // namespace
