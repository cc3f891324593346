// Translate: brackets, missing entries, "@" fall-backs, case adaptation and the test-mode reports.
#include "texts/translate.h"

#include "platform/charset.h"
#include "texts/punctuation.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace orvelt {
namespace {

using Reports = std::vector<std::pair<std::string, std::string>>; // text, title

std::string Record(const std::vector<std::string>& texts) {
    std::string out;
    for (const std::string& text : texts) {
        out += text + "\r\n\r\n";
    }
    return out;
}

LanguageState MakeState(int code, bool testMode) {
    LanguageState state;
    state.languageCode = code;
    const char* suffixes[] = {"", "ita", "deu", "fra", "esp", "eng", "por"};
    state.languageSuffix = code >= 1 && code <= 6 ? suffixes[code] : "";
    state.translationTestMode = testMode;
    state.textTable.LoadText(
        Record({"Apri",
                "\xD6"
                "ffnen",
                "Ouvrir", "Abrir", "Open", "Abrir"}) +
            Record({"CHIUDI",
                    "Schlie\xDF"
                    "en",
                    "Fermer", "Cerrar", "Close", "Fechar"}) +
            Record({"Ruota", "@", "Tourner", "@", "Rotate", "Rodar"}) +
            Record({"Sposta", "@", "@", "@", "@", "Mover"}) +
            Record({"No", "Nein", "Non", "No", "No", "N\xE3o"}) + Record({"Vuoto", "", "", "", "", ""}) +
            Record({"Qualit\xE0", "Qualit\xE4t", "Qualit\xE9", "Calidad", "Quality", "Qualidade"}) +
            Record({"x", "ix", "iks", "equis", "ex", "xis"}),
        "texts");
    state.textTable.SortTexts();
    return state;
}

struct TranslateCase {
    int code;
    const char* source;
    const char* expected;
    Reports reports; // in test mode
};

class TranslateTest : public ::testing::TestWithParam<TranslateCase> {};

TEST_P(TranslateTest, ResultAndReports) {
    const TranslateCase& c = GetParam();
    Reports reports;
    const TestModeReport record = [&](const std::string& text, const std::string& title) {
        reports.emplace_back(text, title);
    };
    // Out of test mode: the same result and no report.
    EXPECT_EQ(Translate(MakeState(c.code, false), c.source, record), c.expected);
    EXPECT_TRUE(reports.empty());
    EXPECT_EQ(Translate(MakeState(c.code, true), c.source, record), c.expected);
    EXPECT_EQ(reports, c.reports);
}

const Reports kNone;

INSTANTIATE_TEST_SUITE_P(
    Rules, TranslateTest,
    ::testing::Values(
        // Italian: trimmed, never looked up, never reported.
        TranslateCase{1, "  apri  ", "apri", kNone},
        TranslateCase{1, "Non in tabella", "Non in tabella", kNone},
        // Brackets, tested before trimming.
        TranslateCase{5, "[m]", "[m]", kNone}, TranslateCase{2, "[Apri]", "[Apri]", kNone},
        TranslateCase{5, " [m]", "[m]", Reports{{"[m]", "Testo Mancante"}}},
        // Exact, and the case of the source taken over.
        TranslateCase{5, "Apri", "Open", kNone}, TranslateCase{5, " Apri ", "Open", kNone},
        TranslateCase{5, "apri", "open", Reports{{"apri\ropen", "Verificare maiuscole"}}},
        TranslateCase{5, "APRI", "OPEN", Reports{{"APRI\rOPEN", "Verificare maiuscole"}}},
        TranslateCase{5, "aPRI", "OPEN", Reports{{"aPRI\rOPEN", "Verificare maiuscole"}}},
        TranslateCase{5, "Chiudi", "Close", Reports{{"Chiudi\rClose", "Verificare maiuscole"}}},
        TranslateCase{5, "CHIUDI", "Close", kNone},
        TranslateCase{2, "chiudi",
                      "schlie\xDF"
                      "en",
                      Reports{{"chiudi\rschlie\xDF"
                               "en",
                               "Verificare maiuscole"}}},
        TranslateCase{3, "QUALIT\xC0", "QUALIT\xC9",
                      Reports{{"QUALIT\xC0\rQUALIT\xC9", "Verificare maiuscole"}}},
        TranslateCase{2, "qualit\xE0", "qualit\xE4t",
                      Reports{{"qualit\xE0\rqualit\xE4t", "Verificare maiuscole"}}},
        // One character: the missing second one counts as both cases.
        TranslateCase{5, "X", "Ex", Reports{{"X\rEx", "Verificare maiuscole"}}},
        TranslateCase{5, "x", "ex", kNone},
        // "no" is adapted but never reported.
        TranslateCase{6, "NO", "N\xC3O", kNone}, TranslateCase{6, "no", "n\xE3o", kNone},
        TranslateCase{2, "nO", "NEIN", kNone},
        // "@": the English text, then the source itself.
        TranslateCase{2, "Ruota", "Rotate", Reports{{"Ruota", "Testo Non Tradotto in deu"}}},
        TranslateCase{
            4, "ruota", "rotate",
            Reports{{"ruota", "Testo Non Tradotto in esp"}, {"ruota\rrotate", "Verificare maiuscole"}}},
        TranslateCase{3, "Ruota", "Tourner", kNone},
        TranslateCase{2, "Sposta", "Sposta",
                      Reports{{"Sposta", "Testo Non Tradotto in deu"},
                              {"Sposta", "Testo Non Tradotto Neanche in Inglese"}}},
        TranslateCase{6, "Sposta", "Mover", kNone},
        // An empty translation is a text like any other.
        TranslateCase{5, "Vuoto", "", kNone},
        // Missing entries and the empty text.
        TranslateCase{5, " Non c'\xE8 ", "Non c'\xE8", Reports{{"Non c'\xE8", "Testo Mancante"}}},
        TranslateCase{5, "   ", "", kNone}, TranslateCase{5, "", "", kNone},
        // A code outside 1 to 6 keeps the source text.
        TranslateCase{0, " Apri ", "Apri", kNone}, TranslateCase{7, "Apri", "Apri", kNone}));

TEST(TranslateTableSizeTest, EmptyAndOneRecordTables) {
    LanguageState state;
    state.languageCode = 5;
    state.translationTestMode = true;
    Reports reports;
    const TestModeReport record = [&](const std::string& text, const std::string& title) {
        reports.emplace_back(text, title);
    };
    EXPECT_EQ(Translate(state, " Apri ", record), "Apri");
    EXPECT_EQ(reports, (Reports{{"Apri", "Testo Mancante"}}));
    state.textTable.LoadText(Record({"Apri", "a", "b", "c", "Open", "d"}), "one");
    state.textTable.SortTexts();
    EXPECT_EQ(Translate(state, "Apri", record), "Open");
    EXPECT_EQ(Translate(state, "Chiudi", record), "Chiudi");
}

TEST(TranslateTableSizeTest, EqualKeysGiveOneOfTheirTexts) {
    LanguageState state;
    state.languageCode = 5;
    state.textTable.LoadText(
        Record({"Apri", "a", "b", "c", "Open", "d"}) + Record({"APRI", "a", "b", "c", "OPEN", "d"}), "two");
    state.textTable.SortTexts();
    const std::string result = Translate(state, "Apri", {});
    EXPECT_TRUE(result == "Open")
        << result; // "Apri" exact gives "Open"; "APRI" adapted to a capital gives "Open"
}

// French puts a blank before ':', ';', '?' and '!' in a message built from parts: after a
// translated text, a line number, a quoted value, a file name; never inside a marked file name,
// a time, a path or where a blank already stands.
TEST(FrenchSpacingTest, ABlankBeforeTheMarksThatEndAWord) {
    const std::string name = platform::FileNameText("/donn\xC3\xA9" "es/a:b?.FAM");
    const struct {
        std::string given, shown;
    } cases[] = {
        {"Fichier introuvable: " + name, "Fichier introuvable : " + name},
        {"(ligne 11: \"1e300\" trop grand)", "(ligne 11 : \"1e300\" trop grand)"},
        {"Voulez-vous remplacer le fichier\n" + name + "?", "Voulez-vous remplacer le fichier\n" + name + " ?"},
        {"Continuer maintenant?", "Continuer maintenant ?"},
        {"ATTENTION!", "ATTENTION !"},
        {"valeurs: 1; 2", "valeurs : 1 ; 2"},
        {"\"abc\": suite", "\"abc\" : suite"},
        {"d\xE9j\xE0 : espac\xE9 ?", "d\xE9j\xE0 : espac\xE9 ?"},
        {"\xE0 12:30, C:\\dossier, http://x", "\xE0 12:30, C:\\dossier, http://x"},
        {"fin:\nsuite", "fin :\nsuite"},
        {"Quoi?!", "Quoi ?!"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FrenchSpacing(c.given), c.shown) << c.given;
    // Only French: the other languages keep their texts as they are.
    LanguageState& language = Language();
    const int saved = language.languageCode;
    for (int code = 1; code <= 6; ++code) {
        language.languageCode = code;
        EXPECT_EQ(LanguagePunctuation("Fichier: x?"), code == 3 ? "Fichier : x ?" : "Fichier: x?") << code;
    }
    language.languageCode = saved;
}

TEST(ModuleNumberTest, TwoDigits) {
    EXPECT_EQ(ModuleNumberTwoDigits(47), "47");
    EXPECT_EQ(ModuleNumberTwoDigits(1), "01");
    EXPECT_EQ(ModuleNumberTwoDigits(147), "47");
}

} // namespace
} // namespace orvelt
