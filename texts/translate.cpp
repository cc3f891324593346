/*
 * Turns Italian source texts into the current language through one program-wide LanguageState and
 * a bisection search of its text table. When the chosen column starts with '@', Translate falls
 * back to English and then to the source text. When the source matched its record only without
 * regard to case, it adapts the result's case to the source. In test mode it reports missing,
 * untranslated and case-adapted texts through the report set by SetTestModeReport. The table must
 * be loaded and sorted before Translate is called.
 */
#include "texts/translate.h"

#include "texts/punctuation.h"

#include "base/numbers.h"
#include "platform/charset.h"
#include "texts/language.h"

namespace orvelt {

namespace {

// Starts as an empty std::function, so Report checks that it holds a callable before calling it.
TestModeReport& InstalledReport() {
    static TestModeReport report;
    return report;
}

// A non-letter equals its own upper and lower case, so it passes both this test and IsLowerChar.
bool IsUpperChar(char c) {
    return UpperCp1252(std::string_view(&c, 1))[0] == c;
}

bool IsLowerChar(char c) {
    return LowerCp1252(std::string_view(&c, 1))[0] == c;
}

void Report(const LanguageState& state, const TestModeReport& report, const std::string& text,
            const std::string& title) {
    if (state.translationTestMode && report) {
        report(text, title);
    }
}

} // namespace

LanguageState& Language() {
    static LanguageState state;
    return state;
}

int ModuleNumber() {
    return Language().moduleNumber;
}

void SetModuleNumber(int moduleNumber) {
    Language().moduleNumber = moduleNumber;
}

int LanguageCode() {
    return Language().languageCode;
}

const std::string& LanguageSuffix() {
    return Language().languageSuffix;
}

bool TranslationTestMode() {
    return Language().translationTestMode;
}

const std::string& HelpFile() {
    return Language().helpFile;
}

// Prefixing "0" and keeping the last two characters pads to two digits: 7 gives "07", 47 gives
// "047" and then "47".
std::string ModuleNumberTwoDigits(int moduleNumber) {
    const std::string digits = "0" + FormatInteger(moduleNumber);
    return digits.substr(digits.size() - 2);
}

void SetTestModeReport(TestModeReport report) {
    InstalledReport() = std::move(report);
}

std::string Translate(const LanguageState& state, std::string_view text, const TestModeReport& report) {
    const std::string t(TrimBlanks(text));
    // Tests the untrimmed text, so brackets with blanks outside them do not count as bracketed.
    const bool bracketed = !text.empty() && text.front() == '[' && text.back() == ']';
    // Code 1 (Italian) and unset codes return the source without a lookup.
    if (bracketed || state.languageCode < 2 || state.languageCode > 6) {
        return t;
    }
    const auto found = state.textTable.Find(t);
    if (!found) {
        Report(state, report, t, "Testo Mancante");
        return t;
    }
    // A found record is never record 0, so from here on t is non-empty and t[0] can be read.
    if (*found == 0) {
        return t; // the empty text
    }
    const TextRecord& record = state.textTable.Record(*found);
    // Language codes start at 1 and columns at 0, so code 3 (French) reads columns[2].
    std::string r = record.columns[static_cast<std::size_t>(state.languageCode - 1)];
    if (!r.empty() && r.front() == '@') {
        r = record.columns[4];
        Report(state, report, t, "Testo Non Tradotto in " + state.languageSuffix);
        if (!r.empty() && r.front() == '@') {
            r = t;
            Report(state, report, t, "Testo Non Tradotto Neanche in Inglese");
        }
    }
    // The keys are upper-cased, so the match may differ in case; an exact match with the Italian
    // text keeps the translation as stored.
    if (record.columns[0] == t) {
        return r;
    }
    // Case adaptation to the source: a non-letter, or a missing second character, is both cases.
    const char c1 = t[0];
    const bool c2Lower = t.size() < 2 || IsLowerChar(t[1]);
    // "File" gives a capitalised result, "file" gives lower case, and "FILE" (second letter upper)
    // gives upper case.
    if (IsUpperChar(c1) && c2Lower) {
        if (!r.empty()) {
            r = UpperCp1252(r.substr(0, 1)) + LowerCp1252(r.substr(1));
        }
    } else if (IsLowerChar(c1) && c2Lower) {
        r = LowerCp1252(r);
    } else {
        r = UpperCp1252(r);
    }
    if (UpperCp1252(t) != "NO") {
        Report(state, report, t + "\r" + r, "Verificare maiuscole");
    }
    return r;
}

std::string Translate(std::string_view text) {
    return Translate(Language(), text, InstalledReport());
}

std::string FrenchSpacing(std::string_view text) {
    // The bytes that mark a file name in a shown text (platform/charset.h).
    constexpr char kNameStart = '\x81', kNameEnd = '\x8D';
    const auto closing = [](char c) {
        return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == ')' || c == ']' || c == '"' ||
               c == '\xBB' || c == '\'';
    };
    const auto mark = [](char c) { return c == ':' || c == ';' || c == '?' || c == '!'; };
    std::string out;
    out.reserve(text.size() + 8);
    bool inName = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == kNameStart)
            inName = true;
        else if (c == kNameEnd)
            inName = false;
        // A space goes before : ; ? ! only at a word end, that is before the text's end, a blank,
        // a closing sign or another mark. "Oui?!" becomes "Oui ?!", "a:b" stays as it is, and
        // file-name spans are skipped.
        if (!inName && mark(c) && !out.empty() && out.back() != ' ' && out.back() != '\xA0' && !mark(out.back()) && out.back() != '\n' &&
            out.back() != '(' && (i + 1 == text.size() || closing(text[i + 1]) || mark(text[i + 1])))
            out += ' ';
        out += c;
    }
    return out;
}

std::string LanguagePunctuation(std::string_view text) {
    return LanguageCode() == 3 ? FrenchSpacing(text) : std::string(text);
}

std::string StatusMessage(const Status& status) {
    std::string text = Translate(StatusText(status.code));
    if (!status.path.empty())
        text += ": " + platform::FileNameText(status.path);
    // For an ended program the item and reason replace the line detail; the raw detail is used
    // only when there is no reason.
    if (status.code == StatusCode::ProgramEnded)
        text += ", " + status.item + " (" + Translate(status.reason) + ")";
    else if (!status.reason.empty())
        text += " (" + ComposeDetail(Translate("riga"), status.line, status.item, Translate(status.reason)) + ")";
    else if (!status.detail.empty())
        text += " (" + status.detail + ")";
    return text;
}

} // namespace orvelt
