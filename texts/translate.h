// Translate and the language state that start-up settles (std only).
//
// Every text shown to a user is written in Italian in the code and passes through Translate:
//     platform::MessageBox(Translate("File non trovato"), Translate("ATTENZIONE") + "!", ...);
// Literals passed to Translate are Windows-1252: write accented letters as escapes
// ("Qualit\xE0"). A test checks that every literal passed to Translate( has a record in the text
// tables (share/texts01.txt and share/texts47/*.txt).
#pragma once

#include "base/status.h"
#include "texts/texttable.h"

#include <functional>
#include <string>
#include <string_view>

namespace orvelt {

// The program-wide language state, settled once by InitLanguage and read-only afterwards.
struct LanguageState {
    int moduleNumber = 47;      // ModuleNumber
    int languageCode = 0;       // LanguageCode: 1 Italian ... 6 Portuguese, 0 before start-up
    std::string languageSuffix; // LanguageSuffix: "ita" ... "por", or a fall-back "ENG", "FRA", "ESP", "ITA"
    bool translationTestMode = false; // TranslationTestMode
    TextTable textTable;              // TextTable, TextRecordCount
    std::string helpFile;             // main program only: module47<suffix>.html in the program folder
    std::string programFolder;
};

// The state of this program.
LanguageState& Language();

// Shortcuts on Language().
int ModuleNumber();
void SetModuleNumber(int moduleNumber);
int LanguageCode();
const std::string& LanguageSuffix();
bool TranslationTestMode();
const std::string& HelpFile();

// The module number as two digits: last two characters of "0" + the number ("47").
std::string ModuleNumberTwoDigits(int moduleNumber);

// The test-mode report: an information box with an OK button (text, title). Installed by
// InitLanguage (platform message box); the default does nothing.
using TestModeReport = std::function<void(const std::string& text, const std::string& title)>;
void SetTestModeReport(TestModeReport report);

// Translate with the state and report given (for tests and for the program-wide one below).
// A code outside 1 to 6 returns the trimmed text, as Italian does.
std::string Translate(const LanguageState& state, std::string_view text, const TestModeReport& report);

// Translate(text): the text of the current language for an Italian source text.
std::string Translate(std::string_view text);

// The message of a failed file operation: its kind in the current language, the file and, when
// known, what was wrong with it ("File non trovato: /dati/prova.FAM (line 3: ...)").
std::string StatusMessage(const Status& status);

} // namespace orvelt
