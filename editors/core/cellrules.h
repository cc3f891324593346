// The checks of the entry forms: a grid cell against its column's rules, a text field of the
// field form when it loses the focus, and the texts of their messages.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace orvelt::editors {

// DecimalComma: a numeric text that is a number but for its decimal comma (the separator is the
// point); otherwise refused as NonNumeric.
enum class Refusal { None, OutOfRange, NotAdmissible, NonNumeric, TooLong, DecimalComma };

// The rules of one grid column (or one field-form text field).
struct ColumnRules {
    std::string type; // grid: "/..." text column of length type.size(); otherwise numeric; "@" no limit
    double minimum = 0;
    double maximum = 0;
    std::string help; // a "$$$" starts the list of admissible codes
};

// Characters of a numeric entry: blank, sign, point, digits, e and E (no comma).
bool IsNumericCharacter(char c);

// The codes of an admissible list "desc$$$A=first,B=second": each item's text before its first
// "=" (an item without "=" is its own code), trimmed; empty items are skipped.
std::vector<std::string> AdmissibleCodes(std::string_view help);

// Checks the grid cell text `value` (untrimmed): blank is always accepted; an admissible list
// allows only its codes (case and surrounding blanks ignored); a "/" type refuses texts longer than
// the type unless it holds "@"; a numeric column refuses inner blanks, non-numeric characters and
// values outside minimum..maximum (a value beyond a double's range is out of range); a text that
// only a decimal comma keeps from being numeric is refused as DecimalComma.
Refusal CheckGridCell(std::string_view value, const ColumnRules& rules);

// Field form: the length limit of a free-text type (its leading number; "#..." gives 0) and
// whether it has one (no "@", and a limit above 0: a type that gives no length limits nothing);
// the limit while typing (0 = none).
int FieldLengthLimit(std::string_view type);
bool FieldHasLengthLimit(std::string_view type);
int FieldTypingLimit(std::string_view type);

// Field form check when text field of type `type` loses the focus: type "0" numeric (inner blank
// or other characters: NonNumeric, or DecimalComma for a comma in place of the point; a value
// outside the range: OutOfRange), any other type free
// text (TooLong beyond its length limit unless "@").
Refusal CheckTextField(std::string_view text, std::string_view type, double minimum, double maximum);

// Number in the grid's range message: plain decimal (15 significant digits), a point, one
// leading blank when not negative, no 0 before the point (0.5 gives " .5", -0.25 gives "-.25").
std::string GridRangeNumber(double value);
// Number in the field form's range message: plain decimal with a point, no blank.
std::string FieldRangeNumber(double value);

// The translated message of a refusal; `minimum`/`maximum` are the range texts already formatted.
std::string RefusalMessage(Refusal refusal, const std::string& minimum, const std::string& maximum);

// Refused values told in one box: the first kRefusedShown lines, one a line (CR LF after each),
// then how many more there are.
inline constexpr std::size_t kRefusedShown = 5;
std::string RefusedListing(const std::vector<std::string>& lines);

// The help text shown while the cursor is in a grid column: "a$$$b" as "a", CR LF, "b".
std::string GridHelpText(const std::string& help);

} // namespace orvelt::editors
