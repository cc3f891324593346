// Every Italian text that blksafe passes to Translate has a record, with all six languages, in the
// program's text-table fragment.
#include "texts/texttable.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The bytes of a C++ string literal body: \xHH escapes decoded.
std::string Unescape(const std::string& body) {
    std::string out;
    for (std::size_t i = 0; i < body.size(); ++i) {
        if (body[i] == '\\' && i + 3 < body.size() + 1 && body[i + 1] == 'x') {
            out += static_cast<char>(std::stoi(body.substr(i + 2, 2), nullptr, 16));
            i += 3;
        } else {
            out += body[i];
        }
    }
    return out;
}

TEST(BlksafeTexts, EveryTranslatedTextHasARecord) {
    const fs::path root(ORVELT_SOURCE_DIR);
    orvelt::TextTable table;
    const std::string fragment = ReadAll(root / "share/texts47/blksafe.txt");
    ASSERT_NO_THROW(table.LoadText(fragment, "blksafe.txt"));
    table.SortTexts();
    // The fragment ends exactly at the end of a record.
    EXPECT_EQ(static_cast<std::size_t>(table.RecordCount()) * 12,
              static_cast<std::size_t>(std::count(fragment.begin(), fragment.end(), '\n')));
    for (int r = 1; r <= table.RecordCount(); ++r) {
        for (const std::string& text : table.Record(r).columns) {
            EXPECT_FALSE(text.empty()) << table.Record(r).columns[0];
        }
    }
    std::set<std::string> texts;
    const std::regex literal("Translate\\(\"([^\"]*)\"\\)");
    for (const auto& entry : fs::directory_iterator(root / "blocks/blksafe")) {
        if (entry.path().extension() != ".cpp") {
            continue;
        }
        const std::string source = ReadAll(entry.path());
        for (std::sregex_iterator it(source.begin(), source.end(), literal), end; it != end; ++it) {
            texts.insert(Unescape((*it)[1].str()));
        }
    }
    EXPECT_GE(texts.size(), 25u);
    texts.erase("ATTENZIONE"); // the suite's common table holds it
    texts.erase("riga");       // the line word of the readers' reasons, in the editors' table
    for (const std::string& text : texts) {
        EXPECT_TRUE(table.Find(text).has_value()) << text;
    }
}

} // namespace
