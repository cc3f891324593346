// The shipped files: text tables (and every literal passed to Translate in the code has a record),
// pen tables, idmap.txt and the help pages.
#include "texts/language.h"
#include "texts/texttable.h"

#include "base/handover.h"
#include "base/items.h"
#include "base/numbers.h"
#include "base/textfile.h"
#include "dataset/faceparametersfile.h"
#include "dataset/familiesfile.h"
#include "dataset/surveyfile.h"
#include "pages/tracemap_page.h"
#include "platform/charset.h"
#include "shell/shell_core.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cerrno>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace orvelt {
namespace {

namespace fs = std::filesystem;

const std::string kBin = ORVELT_BIN_DIR;
const std::string kSource = ORVELT_SOURCE_DIR;

std::string Bytes(const std::string& path) {
    std::string bytes;
    EXPECT_TRUE(ReadFileBytes(path, bytes).ok()) << path;
    return bytes;
}

TextTable ShippedTable() {
    TextTable table;
    table.LoadFile(kBin + "/texts01.txt");
    table.LoadFile(kBin + "/texts47.txt");
    table.SortTexts();
    return table;
}

TEST(ShippedTextsTest, TablesLoadWithinTheLimitAndEveryTextIsTranslated) {
    TextTable table;
    ASSERT_NO_THROW(table = ShippedTable());
    EXPECT_LE(table.RecordCount(), kMaxTextRecords);
    if (table.RecordCount() > 700) {
        ADD_FAILURE() << "The text tables hold " << table.RecordCount()
                      << " of at most 800 records: time to raise the limit";
    }
    for (int i = 1; i <= table.RecordCount(); ++i) {
        const TextRecord& record = table.Record(i);
        EXPECT_FALSE(std::string(TrimBlanks(record.columns[0])).empty()) << "record " << i;
        EXPECT_EQ(record.columns[0], std::string(TrimBlanks(record.columns[0])))
            << "key with blanks: " << record.columns[0];
        EXPECT_FALSE(record.columns[4].empty() || record.columns[4][0] == '@')
            << "no English text for " << record.columns[0];
    }
}

// The reasons of failed file operations, system errors included, are in every language.
TEST(ShippedTextsTest, ReasonsOfFailedFileOperationsAreInEveryLanguage) {
    const TextTable table = ShippedTable();
    std::set<std::string> reasons = {kIsAFolder, kFolderHasTheName, kNoFileName};
    for (int errnum : {ENOENT, EACCES, EPERM, ENOSPC, EDQUOT, EROFS, EFBIG, ENOTDIR, EISDIR, ENAMETOOLONG, EMFILE,
                       ENFILE, EBUSY, ETXTBSY, EIO, EINVAL, 0})
        reasons.insert(SystemErrorText(errnum));
    EXPECT_EQ(reasons.size(), 14u); // one text for each kind, one for all others
    for (const std::string& reason : reasons) {
        const auto found = table.Find(reason);
        ASSERT_TRUE(found.has_value()) << reason;
        for (const std::string& text : table.Record(*found).columns)
            EXPECT_FALSE(text.empty() || text[0] == '@') << reason;
    }
}

// Texts kept in named constants and passed to Translate by name are in every language: the
// reasons why a value of a data-set file is refused, and the named messages.
TEST(ShippedTextsTest, NamedReasonsAndMessagesAreInEveryLanguage) {
    const TextTable table = ShippedTable();
    for (const std::string text : {kNotANumber, kDecimalCommaNumber, kNumberTooLarge, dataset::kFaceExtraValue,
                                   kPathNotCarried, dataset::kUnitWeightNotPositive, shell::kUnusableDataSetName,
                                   dataset::kFamiliesEmptyLine, dataset::kFamiliesSeveralValues,
                                   dataset::kFamiliesValueAfterEnd, dataset::kFamiliesAngleOutOfRange,
                                   dataset::kFamilyFrictionOutOfRange, dataset::kFamilyCohesionNegative,
                                   dataset::kFamilyCohesionTooLarge, dataset::kFamiliesRowCountDisagrees,
                                   dataset::kFamiliesFamilyCountDisagrees, dataset::kFamiliesMemberCountDisagrees,
                                   dataset::kSurveyValueOutOfLimits, dataset::kTraceStartOutOfMapRange,
                                   pages::kTraceEndOutOfMapRange}) {
        const auto found = table.Find(text);
        ASSERT_TRUE(found.has_value()) << text;
        for (const std::string& column : table.Record(*found).columns)
            EXPECT_FALSE(column.empty() || column[0] == '@') << text;
    }
}

// Each fragment of texts47.txt, and texts01.txt, ends exactly at the end of a record.
TEST(ShippedTextsTest, FilesEndAtTheEndOfARecord) {
    std::vector<std::string> files = {kSource + "/share/texts01.txt"};
    for (const auto& entry : fs::directory_iterator(kSource + "/share/texts47")) {
        if (entry.path().extension() == ".txt") {
            files.push_back(entry.path().string());
        }
    }
    for (const std::string& file : files) {
        const std::string bytes = Bytes(file);
        const std::vector<std::string> lines = SplitLines(bytes);
        EXPECT_EQ(lines.size() % 12, 0u) << file;
        EXPECT_TRUE(bytes.size() >= 4 && bytes.substr(bytes.size() - 4) == "\r\n\r\n") << file;
        for (std::size_t i = 1; i < lines.size(); i += 2) {
            EXPECT_EQ(lines[i], "") << file << " line " << i + 1 << " is not an empty separator";
        }
        EXPECT_EQ(bytes.find('\n') == std::string::npos || bytes.find("\r\n") != std::string::npos, true);
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            if (bytes[i] == '\n') {
                ASSERT_TRUE(i > 0 && bytes[i - 1] == '\r') << file << ": a line ends without CR LF";
            }
        }
    }
}

// The program folder's texts47.txt is the fragments joined byte for byte, in name order.
TEST(ShippedTextsTest, JoinedTableIsTheFragmentsInNameOrder) {
    std::vector<std::string> fragments;
    for (const auto& entry : fs::directory_iterator(kSource + "/share/texts47")) {
        if (entry.path().extension() == ".txt") {
            fragments.push_back(entry.path().string());
        }
    }
    std::sort(fragments.begin(), fragments.end());
    std::string joined;
    for (const std::string& fragment : fragments) {
        joined += Bytes(fragment);
    }
    EXPECT_TRUE(Bytes(kBin + "/texts47.txt") == joined);
}

// ---- every literal passed to Translate( (or to the platform layer's PlatformText() has a record
// -----------------------------------

struct Literal {
    std::string file;
    int line = 0;
    std::string text; // the literal's bytes (escapes resolved)
};

// Reads a C++ string literal starting at text[pos] == '"'; resolves the usual escapes.
bool ReadLiteral(const std::string& text, std::size_t& pos, std::string& out) {
    ++pos;
    while (pos < text.size() && text[pos] != '"') {
        char c = text[pos++];
        if (c == '\n') {
            return false;
        }
        if (c != '\\') {
            out += c;
            continue;
        }
        if (pos >= text.size()) {
            return false;
        }
        const char e = text[pos++];
        switch (e) {
        case 'n':
            out += '\n';
            break;
        case 'r':
            out += '\r';
            break;
        case 't':
            out += '\t';
            break;
        case 'x': {
            int value = 0;
            while (pos < text.size() && std::isxdigit(static_cast<unsigned char>(text[pos]))) {
                value = value * 16 + std::stoi(std::string(1, text[pos++]), nullptr, 16);
            }
            out += static_cast<char>(value);
            break;
        }
        default:
            out += e;
            break; // \" \\ \'
        }
    }
    ++pos;
    return true;
}

void SkipSpace(const std::string& text, std::size_t& pos) {
    while (pos < text.size() && std::isspace(static_cast<unsigned char>(text[pos]))) {
        ++pos;
    }
}

std::vector<Literal> TranslateLiterals(const fs::path& file) {
    std::vector<Literal> found;
    std::ifstream in(file, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    const std::string text = buffer.str();
    for (const std::string call : {"Translate(", "PlatformText("}) {
        for (std::size_t at = text.find(call); at != std::string::npos; at = text.find(call, at + 1)) {
            if (at > 0 && (std::isalnum(static_cast<unsigned char>(text[at - 1])) || text[at - 1] == '_')) {
                continue; // another name ending in Translate
            }
            std::size_t pos = at + call.size();
            SkipSpace(text, pos);
            if (pos >= text.size() || text[pos] != '"') {
                continue; // not a literal
            }
            std::string literal;
            bool ok = true;
            while (ok && pos < text.size() && text[pos] == '"') {
                ok = ReadLiteral(text, pos, literal);
                SkipSpace(text, pos);
            }
            if (!ok || pos >= text.size() || text[pos] != ')') {
                continue; // an expression that merely starts with a literal
            }
            const int line =
                1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<long>(at), '\n'));
            found.push_back({file.string(), line, literal});
        }
    }
    return found;
}

bool Skipped(const fs::path& folder) {
    const std::string name = folder.filename().string();
    return name == "tests" || name.rfind("build", 0) == 0 || (!name.empty() && name[0] == '.');
}

TEST(ShippedTextsTest, EveryLiteralPassedToTranslateHasARecord) {
    const TextTable table = ShippedTable();
    std::vector<Literal> literals;
    for (auto it = fs::recursive_directory_iterator(kSource); it != fs::recursive_directory_iterator();
         ++it) {
        if (it->is_directory() && Skipped(it->path())) {
            it.disable_recursion_pending();
            continue;
        }
        const std::string extension = it->path().extension().string();
        if (it->is_regular_file() && (extension == ".cpp" || extension == ".h")) {
            for (Literal& literal : TranslateLiterals(it->path())) {
                literals.push_back(std::move(literal));
            }
        }
    }
    EXPECT_FALSE(literals.empty());
    for (const Literal& literal : literals) {
        const std::string trimmed(TrimBlanks(literal.text));
        const bool bracketed =
            !literal.text.empty() && literal.text.front() == '[' && literal.text.back() == ']';
        if (bracketed || trimmed.empty()) {
            continue;
        }
        EXPECT_TRUE(table.Find(trimmed))
            << literal.file << ":" << literal.line << ": no record for \"" << literal.text << "\"";
    }
}

// ---- pen tables, idmap.txt and help pages ------------------------------------------------

std::size_t Occurrences(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

// One word for each thing and each language's own spelling, in the tables (Windows-1252) and the
// help pages (UTF-8): Portuguese says "arquivo" for every "file" of the Italian text and keeps to
// one variety of the language; German names the face parameters "Wandparameter" as its menu does;
// Italian writes "né … né"; Spanish opens every "!" and "?" with its inverted mark (the warning
// title's "!" is added by the programs).
TEST(ShippedTextsTest, OneWordForFileAndEachLanguagesOwnSpelling) {
    const TextTable table = ShippedTable();
    // Portugal's words where Brazil's "arquivo" has its own: controle, caractere, digite, tela ...
    const std::vector<std::string> otherVariety = {
        "ficheiro", "registo", "ecr\xE3", "sec\xE7\xE3o", "tirante", "controlo", "car\xE1" "cter", "introduz",
        "demasiad", "vol\xFAmico", "tro\xE7o", "abcissa", " gerir", "pregagem", "guarda", " prime ",
        "\xE0 escala", "folha de c\xE1lculo", "aplica\xE7\xE3o padr\xE3o"};
    for (int i = 1; i <= table.RecordCount(); ++i) {
        const auto& c = table.Record(i).columns;
        const std::string italian = ToLowerAscii(c[0]), portuguese = ToLowerAscii(c[5]);
        std::istringstream words(italian);
        for (std::string word; words >> word;)
            if (word.rfind("file", 0) == 0 && (word.size() == 4 || !std::isalpha(static_cast<unsigned char>(word[4])))) {
                EXPECT_NE(portuguese.find("arquivo"), std::string::npos) << c[0] << " | " << c[5];
            }
        for (const std::string& word : otherVariety)
            EXPECT_EQ(portuguese.find(word), std::string::npos) << c[5];
        EXPECT_EQ(italian.find("n\xE8 "), std::string::npos) << c[0];
        for (const char* name : {"Frontparameter", "Ortsbrust", "Parameter der Wand", "Front "})
            EXPECT_EQ(c[1].find(name), std::string::npos) << c[1];
        // A question the programs close after a file name has its "?" added in the code too.
        const std::string spanish = c[3] + (c[0] == "ATTENZIONE" ? "!" : "");
        for (const auto& [open, close] : {std::pair<std::string, std::string>{"\xA1", "!"}, {"\xBF", "?"}}) {
            const std::size_t opened = Occurrences(spanish, open), closed = Occurrences(spanish, close);
            EXPECT_GE(opened, closed) << spanish;
            EXPECT_LE(opened, closed + (c[0].empty() || c[0].back() != close[0] ? 1 : 0)) << spanish;
        }
    }
    const std::string portuguese = ToLowerAscii(Bytes(kSource + "/share/" + HelpFileName(47, "por")));
    EXPECT_NE(portuguese.find("arquivo"), std::string::npos);
    for (const std::string& word : otherVariety)
        EXPECT_EQ(portuguese.find(platform::Cp1252ToUtf8(word)), std::string::npos) << word;
    EXPECT_EQ(Bytes(kSource + "/share/" + HelpFileName(47, "ita")).find("n\xC3\xA8 "), std::string::npos);
    for (const char* name : {"Frontparameter", "Ortsbrust", "Parameter der Wand", "Front "})
        EXPECT_EQ(Bytes(kSource + "/share/" + HelpFileName(47, "deu")).find(name), std::string::npos) << name;
    const std::string spanish = Bytes(kSource + "/share/" + HelpFileName(47, "esp"));
    EXPECT_EQ(Occurrences(spanish, "!") - Occurrences(spanish, "<!"), Occurrences(spanish, "\xC2\xA1"));
    EXPECT_EQ(Occurrences(spanish, "?"), Occurrences(spanish, "\xC2\xBF"));
}

TEST(ShippedPenTablesTest, SixTablesInTheFormat) {
    for (const char* suffix : {"ita", "deu", "fra", "esp", "eng", "por"}) {
        const std::string path = kBin + "/" + PenTableFileName(47, suffix);
        std::vector<std::string> lines;
        ASSERT_TRUE(ReadTextLines(path, lines).ok()) << path;
        ASSERT_EQ(lines.size(), 152u) << path;
        for (int p = 0; p < 30; ++p) {
            const auto at = static_cast<std::size_t>(4 * p);
            EXPECT_FALSE(lines[at].empty()) << path << " pen " << p + 1;
            const auto index = ParseInteger(lines[at + 1]);
            ASSERT_TRUE(index) << path << " pen " << p + 1;
            EXPECT_GE(*index, 1); // every shipped pen draws
            EXPECT_LE(*index, 15);
            const auto width = ParseNumber(lines[at + 2]);
            ASSERT_TRUE(width);
            EXPECT_GT(*width, 0.0);
            EXPECT_LE(*width, 1.0);
            EXPECT_FALSE(std::string(TrimBlanks(lines[at + 3])).empty());
        }
        std::set<long long> colours;
        for (int c = 0; c < 15; ++c) {
            const auto at = static_cast<std::size_t>(120 + 2 * c);
            EXPECT_FALSE(lines[at].empty());
            const auto value = ParseInteger(lines[at + 1]);
            ASSERT_TRUE(value) << path << " colour " << c + 1;
            // 0 would draw nothing and white would be drawn black.
            EXPECT_GT(*value, 0);
            EXPECT_LT(*value, 0xFFFFFF);
            colours.insert(*value);
        }
        EXPECT_EQ(colours.size(), 15u);
        EXPECT_EQ(ParseNumber(lines[150]), std::optional<double>(0));
        EXPECT_EQ(ParseNumber(lines[151]), std::optional<double>(0));
    }
}

TEST(ShippedHelpTest, EveryContextOfTheMenusAndMasksHasATopicInEveryLanguage) {
    ItemReader reader = ItemReader::FromFile(kBin + "/idmap.txt");
    ASSERT_TRUE(reader.status().ok());
    std::vector<int> contexts(201, 0);
    int n = 0;
    while (!reader.AtEnd()) {
        ASSERT_TRUE(reader.ReadLine());
        ++n;
        ASSERT_LE(n, 200);
        const auto value = reader.ReadInteger();
        ASSERT_TRUE(value) << "pair " << n;
        contexts[static_cast<std::size_t>(n)] = *value;
    }
    // Menu items, the four Help items, the text exports and the four entry masks.
    const std::vector<int> used = {7,  8,  9,  10, 11, 12, 14, 15, 16, 17, 18, 20, 25, 26,
                                   27, 28, 29, 30, 31, 35, 36, 37, 38, 39, 40, 41, 42, 43,
                                   44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 54, 55, 56};
    for (const char* suffix : {"ita", "deu", "fra", "esp", "eng", "por"}) {
        const std::string page = Bytes(kBin + "/" + HelpFileName(47, suffix));
        for (int index : used) {
            const int context = contexts[static_cast<std::size_t>(index)];
            EXPECT_NE(context, 0) << "entry " << index;
            EXPECT_NE(page.find("name=\"topic" + std::to_string(context) + "\""), std::string::npos)
                << suffix << " has no topic for entry " << index;
        }
    }
}


// A help page's text with the entities it uses for quotes and ampersands undone.
std::string HelpText(const std::string& suffix) {
    std::string page = Bytes(kBin + "/" + HelpFileName(47, suffix));
    for (const auto& [entity, character] : {std::pair<std::string, std::string>{"&#x27;", "'"}, {"&quot;", "\""},
                                            {"&amp;", "&"}})
        for (std::size_t at = page.find(entity); at != std::string::npos; at = page.find(entity, at + 1))
            page.replace(at, entity.size(), character);
    return page;
}

// The section of a help page under an anchor, up to the next heading; empty when there is none.
std::string HelpSection(const std::string& page, const std::string& anchor) {
    const std::size_t at = page.find("name=\"" + anchor + "\"");
    if (at == std::string::npos)
        return {};
    return page.substr(at, page.find("<h", page.find("</h3>", at)) - at);
}

// The help tells in every language what the programs do, in sections under the same anchors: the
// block without a face on the sliding family moves as its own faces allow (quoting both notes of
// the report as the programs compose them), the face digit and the rock's side (quoting the code
// dialog's refusals and the digit it names), the pyramids that cross the face (quoting their
// refusal), and the messages of the block calculation step by step (quoting the heading of a
// step's box, the information that no block forms or that the maps found no region, a program the
// system ended, and what blksafe's box says to do). The sections the reader starts from name
// these by their headings.
TEST(ShippedHelpTest, SixLanguagesTellTheOwnModeTheCrossingPyramidsAndTheFaceDigit) {
    const TextTable table = ShippedTable();
    const auto text = [&table](const char* italian, int language) {
        const auto found = table.Find(italian);
        EXPECT_TRUE(found.has_value()) << italian;
        return found ? platform::Cp1252ToUtf8(table.Record(*found).columns[static_cast<std::size_t>(language)])
                     : std::string();
    };
    const char* suffixes[] = {"ita", "deu", "fra", "esp", "eng", "por"}; // the order of the table's columns
    for (int language = 0; language < 6; ++language) {
        const std::string page = HelpText(suffixes[language]);
        const std::string where = suffixes[language];
        const std::string ownMode = HelpSection(page, "own_mode");
        const std::string faceDigit = HelpSection(page, "face_digit");
        const std::string crossing = HelpSection(page, "crossing_pyramids");
        const std::string messages = HelpSection(page, "block_messages");
        for (const std::string* section : {&ownMode, &faceDigit, &crossing, &messages})
            EXPECT_GT(section->size(), 300u) << where << ": " << section->substr(0, 60);

        // "<note> 4, <slides on family> 2": the note as blksafe writes it for block 4.
        EXPECT_NE(ownMode.find(text("Il blocco non ha facce su una famiglia di scivolamento del codice e si muove "
                                    "come permettono le sue facce. Blocco",
                                    language) +
                               " 4, " + text("scorre sulla famiglia", language) + " 2"),
                  std::string::npos)
            << where;
        EXPECT_NE(ownMode.find(text("Il blocco non ha facce su una famiglia di scivolamento del codice e nessuna "
                                    "direzione permessa dalle sue facce lo muove: fattore di sicurezza e tiri non "
                                    "sono definiti. Blocco",
                                    language) +
                               " 4"),
                  std::string::npos)
            << where;
        // The code dialog's refusals of a face digit, and the digit it names for the pyramid.
        for (const char* refusal :
             {"Con la cifra del fronte 1 la roccia sta sotto il piano del fronte, dietro il fronte (un "
              "pendio o una parete): con questa Block Pyramid non vi si forma alcun blocco.",
              "Con la cifra del fronte 0 la roccia sta sopra il piano del fronte (un fronte a strapiombo o "
              "una volta): con questa Block Pyramid non vi si forma alcun blocco.",
              "Il fronte delimita sempre i blocchi: la cifra del fronte (l'ultima del codice) \xE8 0 o 1.",
              "Questa Block Pyramid forma blocchi solo se la roccia sta sopra il piano del fronte (un fronte "
              "a strapiombo o una volta): allora la cifra del fronte \xE8 0.",
              "Questa Block Pyramid forma blocchi solo se la roccia sta sotto il piano del fronte, dietro il "
              "fronte (un pendio o una parete): allora la cifra del fronte \xE8 1.",
              "Questa Block Pyramid forma blocchi solo se la roccia sta dietro il fronte verticale, dalla "
              "parte opposta alla sua direzione di immersione: allora la cifra del fronte \xE8 1.",
              "Questa Block Pyramid forma blocchi solo se la roccia sta sotto il fronte orizzontale (un "
              "fondo di scavo): allora la cifra del fronte \xE8 1."})
            EXPECT_NE(faceDigit.find(text(refusal, language)), std::string::npos) << where << ": " << refusal;
        EXPECT_NE(crossing.find(
                      text("Questa Block Pyramid attraversa il fronte: con nessuna cifra del fronte vi si "
                           "forma un blocco; scegliere un'altra Block Pyramid.",
                           language)),
                  std::string::npos)
            << where;
        // The heading of a step's box, and the information (no fault) that no block forms.
        EXPECT_NE(messages.find(text("Il calcolo dei blocchi si \xE8 fermato nel programma", language) +
                                " regsplit."),
                  std::string::npos)
            << where;
        EXPECT_NE(messages.find(
                      text("Con il cinematismo selezionato non si forma alcun blocco nelle regioni della "
                           "mappa. Per cercare altri blocchi, scegliere un diverso cinematismo e ripetere "
                           "il calcolo delle mappe e dei blocchi.",
                           language)),
                  std::string::npos)
            << where;
        for (const char* step : {"regsplit", "blkgeom", "blksafe", "STOP"})
            EXPECT_NE(messages.find(step), std::string::npos) << where << ": " << step;
        // Maps without a region: the information box's first sentence; a program the system ended,
        // a file not written before the programs, and what blksafe's last line says to do.
        const std::string noRegion =
            text("Le mappe delle tracce non hanno trovato alcuna regione massima per il cinematismo selezionato: con "
                 "questa piramide non si forma alcun blocco su queste mappe. Per cercare blocchi, scegliere un "
                 "diverso cinematismo nell'analisi dei cinematismi, o rilevare pi\xF9 tracce sul fronte, e ripetere il "
                 "calcolo delle mappe e dei blocchi.",
                 language);
        ASSERT_NE(noRegion.find(". "), std::string::npos) << where;
        for (const std::string& told :
             {noRegion.substr(0, noRegion.find(". ") + 1),
              text("Il programma \xE8 stato interrotto", language) + ": SIGXFSZ (" +
                  text("il file supera la dimensione massima ammessa", language) + ")",
              "SIGSEGV (" + text("errore interno del programma", language) + ")",
              text("Il calcolo dei blocchi si \xE8 fermato nella preparazione dei file per i suoi programmi.", language),
              text("Correggere il valore in Edizione, Parametri Famiglie, poi ripetere il calcolo dei blocchi.",
                   language),
              // The information's title; a refused survey or families file; the advice after a stop on
              // the maps, after a file not written and after an exit status; a region left out; an empty
              // convex blocks file.
              text("INFORMAZIONE", language),
              text("Il calcolo dei blocchi non \xE8 stato eseguito: correggere il file indicato e ripetere il calcolo. "
                   "I blocchi precedenti restano come erano.",
                   language),
              text("Eseguire di nuovo il calcolo delle mappe delle tracce, poi ripetere il calcolo dei blocchi.",
                   language),
              text("Rendere scrivibile la cartella del file indicato o liberare spazio sul disco, poi ripetere il "
                   "calcolo dei blocchi.",
                   language),
              text("Il programma \xE8 terminato con lo stato di uscita", language),
              text("Il programma non ha detto perch\xE9 si \xE8 fermato: ripetere il calcolo dei blocchi; se termina di "
                   "nuovo con questo stato, installare di nuovo i programmi, conservare i file del gruppo di dati e "
                   "segnalare il problema.",
                   language),
              text("Il calcolo dei blocchi ha lasciato fuori queste regioni della mappa, perch\xE9 superano una "
                   "tabella del programma:",
                   language),
              text("Il file dei blocchi convessi \xE8 vuoto: la sua scrittura \xE8 stata interrotta prima della fine",
                   language),
              text("Ripetere il calcolo dei blocchi; se il file resta vuoto, liberare spazio sul disco.", language)})
            EXPECT_NE(messages.find(told), std::string::npos) << where << ": " << told;

        // Each new section is named, by its heading, where the reader comes from, as a link to it.
        const auto heading = [](const std::string& section) {
            const std::size_t start = section.find("</a>") + 4;
            return section.substr(start, section.find("</h3>") - start);
        };
        const struct {
            const char* from;
            const char* to;
        } references[] = {{"notes", "own_mode"},
                          {"codes", "face_digit"},
                          {"topic1016", "face_digit"},
                          {"topic1016", "crossing_pyramids"},
                          {"topic1020", "block_messages"}};
        for (const auto& r : references) {
            const std::string section = HelpSection(page, r.to);
            ASSERT_NE(section.find("</h3>"), std::string::npos) << where;
            const std::string link = std::string("<a href=\"#") + r.to + "\">" + heading(section) + "</a>)";
            EXPECT_NE(HelpSection(page, r.from).find(link), std::string::npos)
                << where << ": " << r.from << " has no " << link;
        }
    }
}

// A text as the user reads it: no access-key "&", no blanks at its ends.
std::string ShownText(std::string text) {
    std::erase(text, '&');
    const std::size_t first = text.find_first_not_of(' '), last = text.find_last_not_of(' ');
    return first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
}

// True when the bytes at `at` and just before `at + size` are no part of a word around them.
bool WholeWords(const std::string& text, std::size_t at, std::size_t size) {
    const auto letter = [](unsigned char c) { return std::isalnum(c) || c >= 0x80; };
    return (at == 0 || !letter(static_cast<unsigned char>(text[at - 1])) ||
            !letter(static_cast<unsigned char>(text[at]))) &&
           (at + size == text.size() || !letter(static_cast<unsigned char>(text[at + size])) ||
            !letter(static_cast<unsigned char>(text[at + size - 1])));
}

// Every text the help quotes as the programs show it, between the quotation marks of its language
// (« » in Italian, French and Spanish, „ “ in German, “ ” in English and Portuguese), is a passage
// of one text of that language in the text tables, or is made of such texts and of what the
// programs fill in: file names, numbers, signal and program names, punctuation. Lines of a listing
// are file contents, shown as code, not quoted.
TEST(ShippedHelpTest, EveryQuotedMessageIsATextOfItsLanguage) {
    const TextTable table = ShippedTable();
    const char* suffixes[] = {"ita", "deu", "fra", "esp", "eng", "por"}; // the order of the table's columns
    const std::pair<std::string, std::string> marks[] = {{"\xC2\xAB", "\xC2\xBB"},         {"\xE2\x80\x9E", "\xE2\x80\x9C"},
                                                         {"\xC2\xAB", "\xC2\xBB"},         {"\xC2\xAB", "\xC2\xBB"},
                                                         {"\xE2\x80\x9C", "\xE2\x80\x9D"}, {"\xE2\x80\x9C", "\xE2\x80\x9D"}};
    // What the programs fill into their texts.
    const std::regex filled("B\\.[A-Za-z]+|SIG[A-Z]+|\\b(regsplit|blkgeom|blksafe|tracemap|famgen)\\b|[0-9]+");
    const std::regex onlyJoints("[\x1F\\s.,:;()\\-]*");
    for (int language = 0; language < 6; ++language) {
        SCOPED_TRACE(suffixes[language]);
        std::vector<std::string> texts;
        for (int i = 1; i <= table.RecordCount(); ++i) {
            const std::string text =
                ShownText(platform::Cp1252ToUtf8(table.Record(i).columns[static_cast<std::size_t>(language)]));
            if (text.size() >= 2)
                texts.push_back(text);
        }
        std::sort(texts.begin(), texts.end(),
                  [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
        std::string page = HelpText(suffixes[language]);
        for (const auto& [entity, character] : {std::pair<std::string, std::string>{"&gt;", ">"}, {"&lt;", "<"}})
            for (std::size_t at = page.find(entity); at != std::string::npos; at = page.find(entity, at + 1))
                page.replace(at, entity.size(), character);
        const auto& [open, close] = marks[language];
        int quotes = 0;
        for (std::size_t at = page.find(open); at != std::string::npos; at = page.find(open, at + 1)) {
            const std::size_t end = page.find(close, at + open.size());
            ASSERT_NE(end, std::string::npos) << page.substr(at, 80);
            const std::string quoted = ShownText(page.substr(at + open.size(), end - at - open.size()));
            ++quotes;
            std::string rest = quoted;
            for (const std::string& text : texts)
                for (std::size_t found = rest.find(text); found != std::string::npos;
                     found = rest.find(text, found + 1))
                    if (WholeWords(rest, found, text.size()))
                        rest.replace(found, text.size(), "\x1F");
            rest = std::regex_replace(rest, filled, "");
            // Or a passage of one text (the start of a long message, the part a sentence names).
            const bool passage = std::any_of(texts.begin(), texts.end(), [&quoted](const std::string& text) {
                for (std::size_t found = text.find(quoted); found != std::string::npos;
                     found = text.find(quoted, found + 1))
                    if (WholeWords(text, found, quoted.size()))
                        return true;
                return false;
            });
            EXPECT_TRUE(!quoted.empty() && (passage || std::regex_match(rest, onlyJoints)))
                << "not a text of the programs: " << quoted;
        }
        EXPECT_GE(quotes, 30);
        // An apostrophe never opens a quote: every quote is seen here.
        EXPECT_FALSE(std::regex_search(page, std::regex("(^|[\\s(>])'[^\\s]"))) << "a quote between apostrophes";
    }
}

// The families command's section (the topic idmap.txt gives CalcoliGenerazioneFamiglie) walks a
// first-time user through the clustering screen in every language: each step named by the caption
// the screen shows for it in that language, and the way out that writes nothing with the words of
// its message.
TEST(ShippedHelpTest, FamiliesSectionExplainsEachStepOfTheClusteringScreen) {
    std::string anchor;
    {
        std::ifstream idmap(kBin + "/idmap.txt");
        for (std::string label, number; std::getline(idmap, label) && std::getline(idmap, number);)
            if (label.rfind("CalcoliGenerazioneFamiglie", 0) == 0)
                anchor = "topic" + std::to_string(std::stoi(number));
    }
    ASSERT_FALSE(anchor.empty());
    const TextTable table = ShippedTable();
    const char* suffixes[] = {"ita", "deu", "fra", "esp", "eng", "por"};
    const std::vector<std::string> steps = {
        "DISTANZA", "Vicino prossimo", "Vicino lontano", "Media di gruppo", "&Conferma", // linkage
        "LIVELLO DI AGGREGAZIONE",                                                       // level
        "riduci      OK    aumenta",                                                     // arrows
        "n. cluster", "n. min. poli",                                                    // families
        "CLUSTERING NON GERARCHICO",                                                     // angle
        "&Ritorna"};
    for (int language = 0; language < 6; ++language) {
        SCOPED_TRACE(suffixes[language]);
        const std::string section = HelpSection(HelpText(suffixes[language]), anchor);
        ASSERT_FALSE(section.empty());
        const auto text = [&table, language](const std::string& italian) {
            const auto found = table.Find(italian);
            EXPECT_TRUE(found.has_value()) << italian;
            return found ? platform::Cp1252ToUtf8(table.Record(*found).columns[static_cast<std::size_t>(language)])
                         : std::string();
        };
        for (const std::string& step : steps) {
            // The arrows' label is three words apart: each is named.
            std::istringstream words(text(step));
            const bool apart = step.find("   ") != std::string::npos;
            for (std::string word; apart ? static_cast<bool>(words >> word) : static_cast<bool>(std::getline(words, word));)
                EXPECT_NE(section.find(ShownText(word)), std::string::npos) << step << ": " << word;
        }
        const std::string left = text("Le famiglie non sono state generate: la cluster analysis \xE8 stata lasciata "
                                      "prima della conferma. Il file delle famiglie, il suo tabulato e i risultati "
                                      "che ne dipendono restano come erano.");
        EXPECT_NE(section.find(ShownText(left.substr(0, left.find(':')))), std::string::npos) << left;
        for (const char* key : {"F1", "Alt+F4", "B.FAM", "90"})
            EXPECT_NE(section.find(key), std::string::npos) << key;
    }
}

// One punctuation, one word for a family and written accents in every language's texts, so that a
// message built from them reads as one: French puts a blank before ':', ';', '?' and '!'; German
// calls a family "Kluftschar", as its menu does, in the tables and the help; Italian writes its
// accents in every text and in the hints of the shipped masks ("discontinuit\xE0", not
// "discontinuita'"; a word in capitals may keep the apostrophe).
TEST(ShippedTextsTest, OnePunctuationOneFamilyWordAndWrittenAccents) {
    const TextTable table = ShippedTable();
    const std::regex frenchTight("[^\\s\xA0:;?!(][:;?!](\\s|$|[)\"\xBB])");
    const std::regex otherFamilyWord("famili|(^|[^t])schar(en)?\\b", std::regex::icase);
    const std::regex apostropheAccent("[a-z\xE0-\xF9]'(\\s|$|[,.;:)!?])");
    for (int i = 1; i <= table.RecordCount(); ++i) {
        const auto& c = table.Record(i).columns;
        EXPECT_FALSE(std::regex_search(c[2], frenchTight)) << c[2];
        EXPECT_FALSE(std::regex_search(c[1], otherFamilyWord)) << c[1];
        EXPECT_FALSE(std::regex_search(c[0], apostropheAccent)) << c[0];
    }
    for (const auto& entry : fs::directory_iterator(kSource + "/share")) {
        if (entry.path().extension() != ".MAV")
            continue;
        std::istringstream lines(Bytes(entry.path().string()));
        for (std::string line; std::getline(lines, line);)
            EXPECT_FALSE(std::regex_search(line.substr(0, line.find('\r')), apostropheAccent))
                << entry.path().filename() << ": " << line;
    }
    const std::string german = platform::Utf8ToCp1252(Bytes(kSource + "/share/" + HelpFileName(47, "deu")));
    EXPECT_FALSE(std::regex_search(german, otherFamilyWord));
    EXPECT_NE(german.find("Kluftschar"), std::string::npos);
}

// Italian writes "\xE8", never "e'", for "is" (a key is the text the Italian user reads), and no
// text shows a number in exponent form (a range reads "0.000001; 1000", not "1e-06; 1000").
TEST(ShippedTextsTest, ItalianAccentsAndNumbersWithoutExponent) {
    const TextTable table = ShippedTable();
    const std::regex apostropheVerb("(^|[ (])e'( |$)"), exponent("[0-9][eE][-+]?[0-9]");
    // An accent written as an apostrophe ("gia'" for "gi\xE0").
    const std::regex apostropheAccent("(^|[^A-Za-z])(gia|piu|puo|perche|cioe|pero|cosi|poiche|finche)'",
                                      std::regex::icase);
    for (int i = 1; i <= table.RecordCount(); ++i) {
        const auto& c = table.Record(i).columns;
        EXPECT_FALSE(std::regex_search(c[0], apostropheVerb)) << c[0];
        EXPECT_FALSE(std::regex_search(c[0], apostropheAccent)) << c[0];
        for (const std::string& text : c)
            EXPECT_FALSE(std::regex_search(text, exponent)) << text;
    }
    for (const char* suffix : {"ita", "deu", "fra", "esp", "eng", "por"}) {
        const std::string page = HelpText(suffix);
        EXPECT_FALSE(std::regex_search(page, exponent)) << suffix;
        if (std::string(suffix) == "ita") {
            EXPECT_FALSE(std::regex_search(page, apostropheVerb));
            EXPECT_FALSE(std::regex_search(page, apostropheAccent));
        }
    }
}

// Every cross-reference of a help page ("(see The face digit and the rock's side)" in its
// language) is a link to the section it names, and every link of the page leads to an anchor
// that exists: the heading of that anchor's section, or its title in the contents.
TEST(ShippedHelpTest, CrossReferencesAreLinksToTheSectionsTheyName) {
    const std::map<std::string, std::string> see = {{"ita", "vedi"}, {"deu", "siehe"}, {"fra", "voir"},
                                                    {"esp", "ver"},  {"eng", "see"},   {"por", "ver"}};
    for (const auto& [suffix, word] : see) {
        SCOPED_TRACE(suffix);
        const std::string page = Bytes(kSource + "/share/" + HelpFileName(47, suffix));
        std::map<std::string, std::set<std::string>> titles; // anchor: its heading and contents title
        const std::regex heading("<a name=\"([^\"]+)\" id=\"\\1\"></a>([^<]*)</h3>"),
            contents("<li><a href=\"#([^\"]+)\">([^<]*)</a></li>");
        for (const std::regex* r : {&heading, &contents})
            for (std::sregex_iterator m(page.begin(), page.end(), *r), end; m != end; ++m)
                titles[(*m)[1].str()].insert((*m)[2].str());
        EXPECT_GT(titles.size(), 40u);
        const std::regex href("href=\"#([^\"]*)\"");
        for (std::sregex_iterator m(page.begin(), page.end(), href), end; m != end; ++m)
            EXPECT_NE(page.find("name=\"" + (*m)[1].str() + "\""), std::string::npos) << (*m)[0].str();
        int references = 0;
        const std::regex link("^<a href=\"#([^\"]+)\">([^<]*)</a>\\)");
        for (std::size_t at = page.find("(" + word + " "); at != std::string::npos;
             at = page.find("(" + word + " ", at + 1)) {
            ++references;
            const std::string rest = page.substr(at + word.size() + 2, 300);
            std::smatch m;
            ASSERT_TRUE(std::regex_search(rest, m, link)) << rest;
            EXPECT_TRUE(titles[m[1].str()].count(m[2].str())) << m[0].str() << " does not name its section";
        }
        EXPECT_GE(references, 10);
    }
}

} // namespace
} // namespace orvelt
