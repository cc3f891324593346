/*
 * Moves one mask of the loaded mask tables into the single exchange area, and carries values
 * between the editors and the entry form. OpenMask makes every check before it copies anything, so
 * a refused mask leaves the area as it was. SetField and GetField map field numbers from 1 onto
 * ChoiceIndex for choice fields and onto DataBuffer for text fields. ShowMask runs the form and
 * reduces its result to 0 or 1, and CloseMask clears the per-dialog values for the next editor.
 */
#include "editors/core/exchange.h"

#include "base/numbers.h"

namespace orvelt::editors {

const std::string& DialogExchange::GeneralHelp() const {
    // Both indexes point just past the last field or column, where OpenMask stores the general
    // help. For example, a grid of 5 described columns has ColumnCount 4 and its help at 5. An
    // index out of range gives an empty line.
    const int at = CurrentMaskKind == 1 ? FieldCount : ColumnCount + 1;
    static const std::string none;
    return at >= 0 && at < kCurrentFields ? CurrentFieldHelps[static_cast<std::size_t>(at)] : none;
}

bool OpenMask(DialogExchange& exchange, const MaskTables& tables, int mask) {
    if (mask < 1 || mask > tables.count())
        return false;
    const auto m = static_cast<std::size_t>(mask);
    const int kind = tables.MaskKinds[m];
    // Entry m - 1 of a start table is where mask m's lists begin, entry m where they end.
    const int choiceStart = tables.MaskChoiceStart[m - 1];
    const int choiceCount = tables.MaskChoiceStart[m] - choiceStart;
    const int fieldStart = tables.MaskFieldStart[m - 1];
    const int fieldCount = tables.MaskFieldStart[m] - fieldStart;
    const int buttonStart = tables.MaskButtonStart[m - 1];
    const int buttonCount = tables.MaskButtonStart[m] - buttonStart;
    if (buttonCount < 0 || buttonCount > kCurrentButtons || fieldCount < 0)
        return false;
    // A field form keeps its general help at index fieldCount, so it can have at most 25 fields in
    // the 26 slots. Choice fields are the first choiceCount fields, so there cannot be more
    // choices than fields.
    if (kind == 1 && (fieldCount > kCurrentFields - 1 || choiceCount > fieldCount))
        return false;
    // A grid needs at least one described column and at most 16 column names; its help then lands
    // at index fieldCount, which is at most 16.
    if (kind != 1 && (fieldCount < 1 || fieldCount > kCurrentColumns))
        return false;

    exchange.CurrentMask = mask;
    exchange.CurrentMaskKind = kind;
    exchange.CurrentMaskTitle = tables.MaskTitles[m];
    // Copies the type, limits and help of described field k into slot k and returns its name,
    // which the caller stores as a field name or a column name.
    auto copyField = [&](int k) {
        const auto from = static_cast<std::size_t>(fieldStart + k);
        const auto to = static_cast<std::size_t>(k);
        exchange.CurrentFieldTypes[to] = tables.MaskFieldTypes[from];
        exchange.CurrentFieldMins[to] = tables.MaskFieldMins[from];
        exchange.CurrentFieldMaxs[to] = tables.MaskFieldMaxs[from];
        exchange.CurrentFieldHelps[to] = tables.MaskFieldHelps[from];
        return tables.MaskFieldNames[from];
    };
    if (kind == 1) {
        exchange.ChoiceCount = choiceCount;
        for (int k = 0; k < choiceCount; ++k) {
            exchange.CurrentChoiceLists[static_cast<std::size_t>(k)] =
                tables.MaskChoiceLists[static_cast<std::size_t>(choiceStart + k)];
            exchange.ChoiceIndex[static_cast<std::size_t>(k)] = 1; // the second option
        }
        exchange.FieldCount = fieldCount;
        exchange.TextFieldCount = fieldCount - choiceCount;
        for (int k = 0; k < fieldCount; ++k)
            exchange.CurrentFieldNames[static_cast<std::size_t>(k)] = copyField(k);
        exchange.CurrentFieldHelps[static_cast<std::size_t>(fieldCount)] = tables.MaskGeneralHelps[m];
    } else {
        exchange.ColumnCount = fieldCount - 1;
        for (int c = 0; c < fieldCount; ++c)
            exchange.CurrentColumnNames[static_cast<std::size_t>(c)] = copyField(c);
        exchange.CurrentFieldHelps[static_cast<std::size_t>(fieldCount)] = tables.MaskGeneralHelps[m];
    }
    exchange.ButtonCount = buttonCount;
    for (int b = 0; b < buttonCount; ++b)
        exchange.CurrentButtonCaptions[static_cast<std::size_t>(b)] =
            tables.MaskButtonCaptions[static_cast<std::size_t>(buttonStart + b)];
    exchange.HelpNumber = m < tables.MaskHelpNumbers.size() ? tables.MaskHelpNumbers[m] : 0;
    return true;
}

void SetField(DialogExchange& exchange, int i, const std::string& text) {
    if (i < 1)
        return;
    if (i <= exchange.ChoiceCount) {
        const double v = NumericPrefix(text);
        // Fractions below 1 and huge values are kept inside the option numbers an int can hold.
        exchange.ChoiceIndex[static_cast<std::size_t>(i - 1)] =
            v >= 1 ? static_cast<int>(v < 1e6 ? v : 1e6) - 1 : 0;
        return;
    }
    // Text fields follow the choice fields: with 2 choices, field 3 is DataBuffer[0]. Indexes past
    // element 75000 are dropped.
    const int at = i - exchange.ChoiceCount - 1;
    if (at <= kDataBufferLast)
        exchange.DataBuffer[static_cast<std::size_t>(at)] = text;
}

std::string GetField(const DialogExchange& exchange, int i) {
    if (i < 1)
        return {};
    if (i <= exchange.ChoiceCount)
        return FormatInteger(exchange.ChoiceIndex[static_cast<std::size_t>(i - 1)] + 1);
    const int at = i - exchange.ChoiceCount - 1;
    return at <= kDataBufferLast ? exchange.DataBuffer[static_cast<std::size_t>(at)] : std::string();
}

bool ShowMask(DialogExchange& exchange, const FormRunner& showForm) {
    // A missing runner counts as a form that could not be shown.
    const bool shown = showForm && showForm(exchange);
    if (!shown)
        exchange.MaskResult = 1;
    // Any closing button other than 0, a help button included, counts as not confirmed.
    exchange.MaskResult = exchange.MaskResult != 0 ? 1 : 0;
    return shown;
}

void CloseMask(DialogExchange& exchange) {
    // assign also restores DataBuffer's full size of 75001 elements.
    exchange.DataBuffer.assign(kDataBufferLast + 1, std::string());
    exchange.RowKeys.clear();
    exchange.ConfirmValues = nullptr;
    exchange.SaveValues = nullptr;
}

} // namespace orvelt::editors
