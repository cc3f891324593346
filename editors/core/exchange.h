// The entry-dialog driver: the exchange area shared by the editors and the two generic entry
// forms (field form base1, grid form base2_32), and the routines that open a mask, move values
// and show the form of the current mask.
//
// Calling order of every editor: OpenMask, fill the values (SetField for the field form,
// DataBuffer for the grid form), ShowMask, read the values only when Confirmed(), CloseMask.
#pragma once

#include "editors/masks/masks.h"

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace orvelt::editors {

inline constexpr int kDataBufferLast = 75000; // DataBuffer holds elements 0 to 75000
inline constexpr int kCurrentFields = 26;     // current-mask field tables, 0 to 25
inline constexpr int kCurrentColumns = 16;    // grid column names, 0 to 15
inline constexpr int kCurrentButtons = 6;     // button captions, 0 to 5

// A field form's values refused as a whole: the text field (from 0) to go back to and the message.
struct ConfirmRefusal {
    int field = 0;
    std::string message;
};
// The check an editor makes of the text fields' values when the field form is confirmed, after
// every field has passed its own.
using ConfirmCheck = std::function<std::optional<ConfirmRefusal>(const std::vector<std::string>& texts)>;

// The exchange globals and the current-mask tables (one set; one dialog is open at a time).
struct DialogExchange {
    std::vector<std::string> DataBuffer = std::vector<std::string>(kDataBufferLast + 1);
    std::array<int, kCurrentFields> ChoiceIndex{};
    // Grid form: the identity of each row of DataBuffer, RowKeys[r] for row r (0, or no entry: a
    // row without one). The form carries each key with its row when rows are inserted, deleted or
    // dropped; a row emptied in the form loses its key, a row typed into an empty one has none. On
    // confirm it holds the keys of the rows handed back. Editors use it to keep with a row what the
    // grid does not show (a family's member list).
    std::vector<int> RowKeys;
    // Set by the form to the index of the button that closed it; after ShowMask 0 when confirmed
    // and 1 otherwise.
    int MaskResult = 0;
    // Field form: set by the editor after OpenMask; a refusal keeps the form open on its field.
    // CloseMask clears it.
    ConfirmCheck ConfirmValues;
    // Set by the editor after OpenMask: what it does with the values once the form is confirmed and
    // every check has passed, while the form is still open (DataBuffer, and for the grid element 0
    // and RowKeys, hold the values handed back): it writes its file. False keeps the form open with
    // everything as the user left it, the editor having said why once (a file that cannot be
    // written, a question answered No); the user may confirm again or cancel. CloseMask clears it.
    std::function<bool(DialogExchange&)> SaveValues;

    int CurrentMask = 0;
    int CurrentMaskKind = 0; // 1 field form; 2, 3, 4 grid form
    std::string CurrentMaskTitle;
    int ChoiceCount = 0;
    int TextFieldCount = 0;
    int FieldCount = 0;
    int ColumnCount = 0; // grid: data columns (described columns - 1)
    std::array<std::string, kCurrentFields> CurrentFieldNames;
    std::array<std::string, kCurrentColumns> CurrentColumnNames;
    std::array<std::string, kCurrentFields> CurrentChoiceLists;
    std::array<std::string, kCurrentFields> CurrentFieldTypes;
    std::array<double, kCurrentFields> CurrentFieldMins{};
    std::array<double, kCurrentFields> CurrentFieldMaxs{};
    // Per field (or column); the general help line follows the last field (index FieldCount) or
    // column (index ColumnCount + 1).
    std::array<std::string, kCurrentFields> CurrentFieldHelps;
    int ButtonCount = 0;
    std::array<std::string, kCurrentButtons> CurrentButtonCaptions;
    int HelpNumber = 0; // MaskHelpNumbers(CurrentMask): index of the form's F1 topic

    bool Confirmed() const { return MaskResult == 0; }
    // The general help line of the current mask.
    const std::string& GeneralHelp() const;
};

// Makes mask `mask` of `tables` the current mask. False (nothing changed) when no such mask is
// loaded or it does not fit the current-mask tables. DataBuffer and MaskResult are not touched.
bool OpenMask(DialogExchange& exchange, const MaskTables& tables, int mask);

// Field form: field i counts from 1 over all fields, choice fields first. A choice field takes
// the option's number counted from 1 (0, negative or no number selects the first option).
void SetField(DialogExchange& exchange, int i, const std::string& text);
std::string GetField(const DialogExchange& exchange, int i);

// Shows the form of the current kind modally through `showForm`, which sets MaskResult to the
// index of the closing button and returns false when the form could not be shown (the dialog then
// counts as cancelled). Afterwards MaskResult is 0 (confirmed) or 1.
using FormRunner = std::function<bool(DialogExchange&)>;
bool ShowMask(DialogExchange& exchange, const FormRunner& showForm);

// Empties DataBuffer (elements 0 to 75000) and RowKeys and drops ConfirmValues and SaveValues. ChoiceIndex and
// the current mask stay.
void CloseMask(DialogExchange& exchange);

} // namespace orvelt::editors
