// A strict reader of the RTF that pagesmith writes, for the tests: it refuses anything outside
// the small set of controls the documents use, unbalanced groups and text after the document, and
// gives back the paragraphs and table rows in order, each with its controls and its text.
#pragma once

#include <cctype>
#include <set>
#include <string>
#include <vector>

namespace reports_test {

struct RtfParagraph {
    std::set<std::string> words; // control words without their numbers ("keepn", "tx")
    std::vector<long> tabStops;  // the numbers of "\tx"
    std::string text;            // Windows-1252 bytes; "\tab" as a TAB
    bool inTable = false;
};

struct RtfRow {
    std::set<std::string> words;
    std::vector<long> edges; // "\cellx"
    std::vector<RtfParagraph> cells;
};

// One element of the body: a paragraph, or a block of consecutive rows (a table or a list).
struct RtfElement {
    bool block = false;
    RtfParagraph paragraph;
    std::vector<RtfRow> rows;
};

struct RtfReading {
    std::string error; // empty when the document is sound
    std::vector<RtfElement> body;
    int pageBreaks = 0; // "\page" and "\pagebb"
};

inline RtfReading ReadStrictRtf(const std::string& rtf) {
    static const std::set<std::string> known = {
        "rtf",   "ansi",  "ansicpg", "deff",  "fonttbl", "f",      "fswiss", "fcharset", "paperw", "paperh",
        "margl", "margr", "margt",   "margb", "headery", "footery", "header", "footer",   "pard",   "plain",
        "qc",    "ql",    "qr",      "fs",    "i",       "b",      "par",    "trowd",    "trgaph", "trleft",
        "trhdr", "trkeep", "cellx",  "intbl", "keepn",   "cell",   "row",    "tab",      "tldot",  "tx",
        "pagebb", "page"};
    RtfReading reading;
    auto fail = [&reading](const std::string& what, std::size_t at) {
        if (reading.error.empty()) {
            reading.error = what + " at byte " + std::to_string(at);
        }
    };
    if (rtf.rfind("{\\rtf1", 0) != 0) {
        fail("no {\\rtf1 at the start", 0);
        return reading;
    }
    int depth = 0;
    bool ended = false;
    // Where the body's text goes: only depth 1 holds the body (the font table, header and footer
    // are groups of their own).
    RtfParagraph current;
    bool open = false;
    RtfRow row;
    bool inRow = false;
    std::vector<RtfRow> rows;
    auto endBlock = [&] {
        if (!rows.empty()) {
            RtfElement element;
            element.block = true;
            element.rows = std::move(rows);
            reading.body.push_back(std::move(element));
            rows.clear();
        }
    };
    for (std::size_t i = 0; i < rtf.size(); ++i) {
        const auto c = static_cast<unsigned char>(rtf[i]);
        if (ended) {
            if (c != '\n' && c != '\r') {
                fail("text after the document", i);
            }
            continue;
        }
        if (c == '{') {
            ++depth;
            continue;
        }
        if (c == '}') {
            if (depth == 0) {
                fail("unbalanced }", i);
                return reading;
            }
            if (--depth == 0) {
                ended = true;
            }
            continue;
        }
        if (c == '\r' || c == '\n') {
            continue;
        }
        if (c < 0x20 || c >= 0x80) {
            fail("raw byte " + std::to_string(c), i);
            continue;
        }
        const bool body = depth == 1;
        if (c != '\\') {
            if (body && open) {
                current.text += static_cast<char>(c);
            } else if (body && c != ' ') {
                fail("text outside a paragraph", i);
            }
            continue;
        }
        if (i + 1 >= rtf.size()) {
            fail("lone backslash", i);
            break;
        }
        const char next = rtf[i + 1];
        if (next == '\\' || next == '{' || next == '}') {
            if (body && open) {
                current.text += next;
            }
            ++i;
            continue;
        }
        if (next == '\'') {
            if (i + 3 >= rtf.size() || !std::isxdigit(static_cast<unsigned char>(rtf[i + 2])) ||
                !std::isxdigit(static_cast<unsigned char>(rtf[i + 3]))) {
                fail("bad \\'hh", i);
                continue;
            }
            if (body && open) {
                current.text += static_cast<char>(std::stoi(rtf.substr(i + 2, 2), nullptr, 16));
            }
            i += 3;
            continue;
        }
        std::size_t j = i + 1;
        while (j < rtf.size() && std::islower(static_cast<unsigned char>(rtf[j]))) {
            ++j;
        }
        const std::string word = rtf.substr(i + 1, j - i - 1);
        if (word.empty()) {
            fail("control symbol", i);
            continue;
        }
        std::size_t k = j;
        if (k < rtf.size() && rtf[k] == '-') {
            ++k;
        }
        while (k < rtf.size() && std::isdigit(static_cast<unsigned char>(rtf[k]))) {
            ++k;
        }
        const std::string number = rtf.substr(j, k - j);
        if (number == "-") {
            fail("sign without a number", j);
        }
        if (known.count(word) == 0) {
            fail("unknown control \\" + word, i);
        }
        i = (k < rtf.size() && rtf[k] == ' ') ? k : k - 1;
        if (!body) {
            continue;
        }
        if (word == "pard") {
            if (open && !current.inTable && !current.text.empty()) {
                fail("paragraph not ended", i);
            }
            current = RtfParagraph();
            open = true;
        } else if (word == "intbl") {
            current.inTable = true;
            if (!inRow) {
                fail("\\intbl outside a row", i);
            }
        } else if (word == "par") {
            if (!open) {
                fail("\\par without \\pard", i);
            }
            endBlock();
            RtfElement element;
            element.paragraph = current;
            reading.body.push_back(std::move(element));
            open = false;
        } else if (word == "trowd") {
            if (inRow) {
                fail("row not ended", i);
            }
            row = RtfRow();
            inRow = true;
            open = false;
        } else if (word == "cellx") {
            row.edges.push_back(std::stol(number));
        } else if (word == "cell") {
            if (!open || !current.inTable) {
                fail("\\cell outside a table paragraph", i);
            }
            row.cells.push_back(current);
            open = false;
        } else if (word == "row") {
            if (!inRow || row.cells.size() != row.edges.size()) {
                fail("row with " + std::to_string(row.cells.size()) + " cells and " +
                         std::to_string(row.edges.size()) + " edges",
                     i);
            }
            rows.push_back(row);
            inRow = false;
        } else if (word == "tab") {
            if (open) {
                current.text += '\t';
            }
        } else if (word == "tx") {
            current.tabStops.push_back(std::stol(number));
            current.words.insert(word);
        } else if (word == "page" || word == "pagebb") {
            ++reading.pageBreaks;
            current.words.insert(word);
        } else if (inRow && !open) {
            row.words.insert(word);
        } else {
            current.words.insert(word);
        }
        if (word == "pard" && !rows.empty() && !inRow) {
            // A paragraph outside the rows ends the block (filled in at its \par or the next row).
            endBlock();
        }
    }
    if (!ended) {
        fail("document not closed", rtf.size());
    }
    if (inRow) {
        fail("row not ended", rtf.size());
    }
    endBlock();
    return reading;
}

} // namespace reports_test
