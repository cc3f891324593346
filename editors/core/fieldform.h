// The field entry form base1 without its window: choice fields and text fields of a mask of
// kind 1, the check of a text field when it loses the focus, the arrow and Enter moves, the
// typing limits and the buttons. The Qt form shows this model; tests drive it directly.
#pragma once

#include "editors/core/cellrules.h"
#include "editors/core/exchange.h"

#include <functional>
#include <string>
#include <vector>

namespace orvelt::editors {

// The options of a choice list "a|b|": each text up to the next "|".
std::vector<std::string> ChoiceOptions(std::string_view list);

// A field's name as shown: without a leading read-only mark "\xA7".
std::string ShownFieldName(const std::string& name);
bool IsReadOnlyField(const std::string& name);
// The label text: shown name, one blank and 120 - length dots.
std::string FieldLabelText(const std::string& name);

struct FieldFormServices {
    std::function<void(const std::string& text, const std::string& title, bool critical)> message;
    std::function<void(int index)> help; // help topic at index g of HelpContextIds
};

class FieldFormModel {
public:
    // Fills the fields from the current mask, DataBuffer and ChoiceIndex of `exchange`.
    FieldFormModel(DialogExchange& exchange, FieldFormServices services);

    int ChoiceCount() const { return choices_; }
    int TextCount() const { return texts_; }
    const std::string& Caption() const { return exchange_.CurrentMaskTitle; }
    // Field positions f: 0 to C - 1 choice fields, C to C + T - 1 text fields.
    const std::string& FieldName(int f) const;
    bool ReadOnly(int f) const { return IsReadOnlyField(FieldName(f)); }
    const std::string& FieldHelp(int f) const;
    std::vector<std::string> Options(int choice) const;
    int Selection(int choice) const { return selections_[static_cast<std::size_t>(choice)]; }
    void Select(int choice, int position);
    const std::string& Text(int k) const { return values_[static_cast<std::size_t>(k)]; }
    // Typing into text field k: the text as the box holds it, cut to the typing limit.
    void SetText(int k, std::string text);
    int TypingLimit(int k) const;
    // Text field k loses the focus: the check, one message on a refusal (a too long text is cut).
    Refusal LeaveText(int k);
    // The field position that Up (step -1) or Enter/Down (step +1) moves to from text field k;
    // -1 for no move (no such field, or a read-only one).
    int MoveFrom(int k, int step) const;
    // Button b: 0 confirm, 1 cancel, 2 and up help. Confirm checks every editable text field as
    // leaving it does; when one is refused nothing is written, the form stays open and
    // RefusedField() names it; otherwise ChoiceIndex and DataBuffer are written. A refusal is told
    // once: a field refused when it lost the focus just before the click (its text unchanged since)
    // is not told again. Then the editor's check of the values as a whole (ConfirmValues of the
    // exchange), whose refusal is told under the refused field's name and keeps the form open.
    // Last the editor's SaveValues, whose failure keeps the form open as it stands.
    void ButtonClick(int b);
    // The text field (from 0) refused by the last confirm, or -1.
    int RefusedField() const { return refusedField_; }
    bool Closed() const { return closed_; }

private:
    DialogExchange& exchange_;
    FieldFormServices services_;
    int choices_ = 0;
    int texts_ = 0;
    std::vector<int> selections_;
    std::vector<std::string> values_;
    bool closed_ = false;
    int refusedField_ = -1;
    // Text fields whose refusal was told on leaving them since the last button click, text unchanged.
    std::vector<bool> told_;
};

} // namespace orvelt::editors
