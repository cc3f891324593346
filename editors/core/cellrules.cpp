/*
 * Checks text typed in a grid cell or a field-form text field and builds the messages that report
 * refusals. CheckGridCell lets a blank through, then restricts a column whose help holds the list
 * mark to the codes AdmissibleCodes extracts, limits a "/" column by length, and otherwise runs
 * CharacterRefusal and then PrefixValue against the column's range. Field-form fields go through
 * the length-limit functions and CheckTextField. PlainDecimal spells a range bound without an
 * exponent for the message RefusalMessage builds, while RefusedListing and GridHelpText format the
 * other texts shown to the user.
 */
#include "editors/core/cellrules.h"

#include "base/numbers.h"
#include "texts/translate.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace orvelt::editors {

namespace {
// The blank is included so leading and trailing blanks pass the per-character test; blanks between
// characters are caught separately in CharacterRefusal.
constexpr std::string_view kNumericCharacters = " +-.1234567890eE";
constexpr std::string_view kListMark = "$$$";

bool IsBlank(std::string_view text) {
    return TrimBlanks(text).empty();
}

// The numeric-prefix value, or nothing when the leading number lies beyond a double's range
// (the numeric-prefix rule alone would read it as 0).
std::optional<double> PrefixValue(std::string_view text) {
    text = TrimLeftBlanks(text);
    const std::size_t length = NumberPrefixLength(text);
    // A text with no leading number, such as "-" or "e", reads as 0 and is then tested against the
    // range like any value.
    if (length == 0)
        return 0.0;
    const std::optional<double> value = ParseNumber(text.substr(0, length));
    // A prefix such as "1e400" overflows a double, so it comes back empty and callers report
    // OutOfRange.
    if (!value || !std::isfinite(*value))
        return std::nullopt;
    return value;
}
} // namespace

bool IsNumericCharacter(char c) {
    return kNumericCharacters.find(c) != std::string_view::npos;
}

std::vector<std::string> AdmissibleCodes(std::string_view help) {
    std::vector<std::string> codes;
    const std::size_t mark = help.find(kListMark);
    if (mark == std::string_view::npos)
        return codes;
    // Each item runs to the next comma and the last one to the end: "d$$$A=x, b ,,C" gives "A",
    // "b" and "C".
    std::string_view list = help.substr(mark + kListMark.size());
    while (true) {
        const std::size_t comma = list.find(',');
        std::string_view item = list.substr(0, comma);
        const std::string_view code = TrimBlanks(item.substr(0, item.find('=')));
        // The blank test looks at the whole item, so an item "=x" still adds an empty code.
        if (!TrimBlanks(item).empty())
            codes.emplace_back(code);
        if (comma == std::string_view::npos)
            break;
        list = list.substr(comma + 1);
    }
    return codes;
}

namespace {

// Refusal of a numeric text for its characters: inner blanks or characters that are not numeric,
// told apart when a comma stands where the point belongs.
Refusal CharacterRefusal(std::string_view text) {
    const auto refusal = [](std::string_view t) {
        // Trimming first means only blanks between other characters make the text NonNumeric.
        if (TrimBlanks(t).find(' ') != std::string_view::npos)
            return Refusal::NonNumeric;
        for (char c : t)
            if (!IsNumericCharacter(c))
                return Refusal::NonNumeric;
        return Refusal::None;
    };
    const Refusal found = refusal(text);
    // With no comma, or a text that already passes, there is nothing to tell apart.
    if (found == Refusal::None || text.find(',') == std::string_view::npos)
        return found;
    std::string pointed(text);
    std::replace(pointed.begin(), pointed.end(), ',', '.');
    // Requiring a digit keeps a lone "," (which becomes ".") from being called DecimalComma; "1,5"
    // gives DecimalComma, "1,5a" stays NonNumeric.
    const bool digits = std::any_of(pointed.begin(), pointed.end(), [](char c) { return c >= '0' && c <= '9'; });
    return digits && refusal(pointed) == Refusal::None ? Refusal::DecimalComma : found;
}

} // namespace

Refusal CheckGridCell(std::string_view value, const ColumnRules& rules) {
    if (IsBlank(value))
        return Refusal::None;
    // The list check comes before the type check, so a column with codes ignores its type.
    if (rules.help.find(kListMark) != std::string::npos) {
        const std::string wanted = ToUpperAscii(TrimBlanks(value));
        for (const std::string& code : AdmissibleCodes(rules.help))
            if (ToUpperAscii(code) == wanted)
                return Refusal::None;
        return Refusal::NotAdmissible;
    }
    if (!rules.type.empty() && rules.type[0] == '/') {
        const bool unlimited = rules.type.find('@') != std::string::npos;
        // The limit is the type's own length: "/////" allows 5 characters, and because value is
        // untrimmed, blanks count too.
        return !unlimited && value.size() > rules.type.size() ? Refusal::TooLong : Refusal::None;
    }
    // Characters are checked before the range, so "1 2" is NonNumeric rather than read as its
    // prefix 1.
    if (const Refusal refusal = CharacterRefusal(value); refusal != Refusal::None)
        return refusal;
    const std::optional<double> v = PrefixValue(value);
    if (!v || *v < rules.minimum || *v > rules.maximum)
        return Refusal::OutOfRange;
    return Refusal::None;
}

int FieldLengthLimit(std::string_view type) {
    if (!type.empty() && type[0] == '#')
        return 0;
    const double v = NumericPrefix(type);
    if (!std::isfinite(v) || v <= 0)
        return 0;
    // The clamp keeps the int cast from overflowing; "12abc" gives 12, while "0.5" truncates to 0
    // and so limits nothing.
    return v > 1e6 ? 1000000 : static_cast<int>(v);
}

bool FieldHasLengthLimit(std::string_view type) {
    // A type that gives no length (no leading number, or a "#" type) limits nothing.
    return type.find('@') == std::string_view::npos && FieldLengthLimit(type) > 0;
}

int FieldTypingLimit(std::string_view type) {
    // Type "0" marks the numeric field, which gets no typing limit.
    if (type == "0" || !FieldHasLengthLimit(type))
        return 0;
    return FieldLengthLimit(type);
}

Refusal CheckTextField(std::string_view text, std::string_view type, double minimum, double maximum) {
    // Every type other than "0" is free text, and only its length is checked.
    if (type != "0") {
        const bool tooLong =
            FieldHasLengthLimit(type) && text.size() > static_cast<std::size_t>(FieldLengthLimit(type));
        return tooLong ? Refusal::TooLong : Refusal::None;
    }
    if (const Refusal refusal = CharacterRefusal(text); refusal != Refusal::None)
        return refusal;
    // A blank text has passed CharacterRefusal, because blanks are numeric characters, and is
    // accepted here without a range test.
    if (IsBlank(text))
        return Refusal::None;
    const std::optional<double> v = PrefixValue(text);
    if (!v || *v < minimum || *v > maximum)
        return Refusal::OutOfRange;
    return Refusal::None;
}

namespace {

// 15 significant digits as a plain decimal: the exponent of the general form is moved into the
// point (1e-07 gives 0.0000001, 1e+20 gives 100000000000000000000).
std::string PlainDecimal(double value) {
    // Example: 1.5e-07 gives mantissa "1.5", digits "15", point 1, exponent -7, so at = -6 and the
    // result is "0." + "000000" + "15".
    const std::string text = FormatGeneral(value, 15);
    const std::size_t e = text.find('e');
    if (e == std::string::npos)
        return text;
    const bool negative = text[0] == '-';
    const std::string mantissa = text.substr(negative ? 1 : 0, e - (negative ? 1 : 0));
    const std::size_t point = mantissa.find('.');
    std::string digits = mantissa;
    if (point != std::string::npos)
        digits.erase(point, 1);
    // at is where the point falls among the digits once the exponent is applied; for 1.23e+20 it
    // is 1 + 20 = 21, past the 3 digits, so 18 zeros follow "123".
    const long long at = static_cast<long long>(point == std::string::npos ? mantissa.size() : point) +
                         static_cast<long long>(NumericPrefix(text.substr(e + 1)));
    const auto size = static_cast<long long>(digits.size());
    std::string plain;
    if (at <= 0)
        plain = "0." + std::string(static_cast<std::size_t>(-at), '0') + digits;
    else if (at >= size)
        plain = digits + std::string(static_cast<std::size_t>(at - size), '0');
    else
        plain = digits.substr(0, static_cast<std::size_t>(at)) + "." +
                digits.substr(static_cast<std::size_t>(at));
    return negative ? "-" + plain : plain;
}

} // namespace

std::string FieldRangeNumber(double value) {
    return PlainDecimal(value);
}

std::string GridRangeNumber(double value) {
    std::string text = PlainDecimal(value);
    // rfind with position 0 is a prefix test; only a leading zero before the point is dropped, and
    // the sign is kept.
    if (text.rfind("0.", 0) == 0)
        text.erase(0, 1);
    else if (text.rfind("-0.", 0) == 0)
        text.erase(1, 1);
    return value >= 0 ? " " + text : text;
}

std::string RefusalMessage(Refusal refusal, const std::string& minimum, const std::string& maximum) {
    switch (refusal) {
    case Refusal::OutOfRange:
        // The range texts follow on a new line, joined by "; ".
        return Translate(
                   "Vi \xE8 un errore di digitazione del valore introdotto o il valore \xE8 fuori dal range "
                   "previsto; deve infatti appartenere all'intervallo:") +
               "\r\n" + minimum + "; " + maximum;
    case Refusal::NotAdmissible:
        return Translate("Il dato inserito non \xE8 compreso tra quelli ammissibili.");
    case Refusal::NonNumeric:
        return Translate("Non sono ammessi caratteri alfanumerici in un campo di tipo numerico.");
    case Refusal::DecimalComma:
        return Translate("Nei campi numerici il separatore decimale \xE8 il punto: scrivere per esempio 1.5 e non 1,5.");
    case Refusal::TooLong:
        return Translate("Il dato introdotto eccede la lunghezza ammessa. Viene quindi troncato alla massima "
                         "lunghezza ammissibile.");
    case Refusal::None:
        break;
    }
    // Refusal::None gives an empty string.
    return {};
}

std::string RefusedListing(const std::vector<std::string>& lines) {
    std::string text;
    // With 8 lines, the first 5 are listed, then a line telling that 3 more were refused.
    for (std::size_t i = 0; i < lines.size() && i < kRefusedShown; ++i)
        text += lines[i] + "\r\n";
    if (lines.size() > kRefusedShown)
        text += Translate("altri valori non accettati:") + " " +
                FormatInteger(static_cast<long long>(lines.size() - kRefusedShown)) + "\r\n";
    return text;
}

std::string GridHelpText(const std::string& help) {
    const std::size_t mark = help.find(kListMark);
    if (mark == std::string::npos)
        return help;
    // Only the first mark is turned into a line break; any later mark stays in the text.
    return help.substr(0, mark) + "\r\n" + help.substr(mark + kListMark.size());
}

} // namespace orvelt::editors
