/*
 * Keeps the state of a field entry form apart from any window. The constructor copies the choice
 * selections and text values out of the exchange area, and the typing and focus handlers edit only
 * those copies. Only a confirm that passes every field check and the editor's ConfirmValues writes
 * them back into ChoiceIndex and DataBuffer, and SaveValues runs after that. A flag per text field
 * records that a refusal was already shown on leaving the field, so the confirm that follows does
 * not show it twice.
 */
#include "editors/core/fieldform.h"

#include "base/numbers.h"

#include <algorithm>
#include <cmath>

namespace orvelt::editors {

namespace {
constexpr char kReadOnlyMark = '\xA7';
}

std::vector<std::string> ChoiceOptions(std::string_view list) {
    std::vector<std::string> options;
    // Each option ends at the next bar, and a trailing bar adds no empty option. So "a|b|" gives
    // two options, while "a||b" gives three, the middle one empty.
    while (!list.empty()) {
        const std::size_t bar = list.find('|');
        options.emplace_back(list.substr(0, bar));
        if (bar == std::string_view::npos)
            break;
        list = list.substr(bar + 1);
    }
    return options;
}

bool IsReadOnlyField(const std::string& name) {
    return !name.empty() && name[0] == kReadOnlyMark;
}

std::string ShownFieldName(const std::string& name) {
    return IsReadOnlyField(name) ? name.substr(1) : name;
}

std::string FieldLabelText(const std::string& name) {
    const std::string shown = ShownFieldName(name);
    // A name of 120 characters or more still gets the blank but no dots.
    const std::size_t dots = shown.size() < 120 ? 120 - shown.size() : 0;
    return shown + " " + std::string(dots, '.');
}

FieldFormModel::FieldFormModel(DialogExchange& exchange, FieldFormServices services)
    : exchange_(exchange), services_(std::move(services)) {
    choices_ = exchange_.ChoiceCount;
    texts_ = exchange_.TextFieldCount;
    for (int k = 0; k < choices_; ++k)
        selections_.push_back(exchange_.ChoiceIndex[static_cast<std::size_t>(k)]);
    for (int k = 0; k < texts_; ++k)
        values_.push_back(exchange_.DataBuffer[static_cast<std::size_t>(k)]);
    told_.assign(static_cast<std::size_t>(texts_), false);
}

const std::string& FieldFormModel::FieldName(int f) const {
    return exchange_.CurrentFieldNames[static_cast<std::size_t>(f)];
}

const std::string& FieldFormModel::FieldHelp(int f) const {
    return exchange_.CurrentFieldHelps[static_cast<std::size_t>(f)];
}

std::vector<std::string> FieldFormModel::Options(int choice) const {
    return ChoiceOptions(exchange_.CurrentChoiceLists[static_cast<std::size_t>(choice)]);
}

void FieldFormModel::Select(int choice, int position) {
    selections_[static_cast<std::size_t>(choice)] = position;
}

int FieldFormModel::TypingLimit(int k) const {
    const std::string& type = exchange_.CurrentFieldTypes[static_cast<std::size_t>(choices_ + k)];
    return FieldTypingLimit(type);
}

void FieldFormModel::SetText(int k, std::string text) {
    const std::string& type = exchange_.CurrentFieldTypes[static_cast<std::size_t>(choices_ + k)];
    const int limit = TypingLimit(k);
    // A limit of 0 or less makes no cut here.
    if (limit > 0 && text.size() > static_cast<std::size_t>(limit))
        text.resize(static_cast<std::size_t>(limit));
    // A "#" type with a "." also limits typing to its own length.
    if (!type.empty() && type[0] == '#' && type.find('.') != std::string::npos && text.size() > type.size())
        text.resize(type.size());
    // Only a changed text clears the told flag, so the next confirm shows its refusal again.
    if (values_[static_cast<std::size_t>(k)] != text)
        told_[static_cast<std::size_t>(k)] = false;
    values_[static_cast<std::size_t>(k)] = std::move(text);
}

Refusal FieldFormModel::LeaveText(int k) {
    const auto f = static_cast<std::size_t>(choices_ + k);
    const std::string& type = exchange_.CurrentFieldTypes[f];
    std::string& text = values_[static_cast<std::size_t>(k)];
    const Refusal refusal =
        CheckTextField(text, type, exchange_.CurrentFieldMins[f], exchange_.CurrentFieldMaxs[f]);
    if (refusal == Refusal::None)
        return refusal;
    // A text that is too long is cut to the field's length limit as well as refused.
    if (refusal == Refusal::TooLong)
        text.resize(static_cast<std::size_t>(FieldLengthLimit(type)));
    told_[static_cast<std::size_t>(k)] = true;
    if (services_.message)
        services_.message(RefusalMessage(refusal, FieldRangeNumber(exchange_.CurrentFieldMins[f]),
                                         FieldRangeNumber(exchange_.CurrentFieldMaxs[f])),
                          ShownFieldName(exchange_.CurrentFieldNames[f]), true);
    return refusal;
}

int FieldFormModel::MoveFrom(int k, int step) const {
    int target = -1;
    if (step < 0) {
        if (k > 0)
            target = choices_ + k - 1;
        else if (choices_ > 0)
            target = choices_ - 1;
    } else if (k < texts_ - 1) {
        target = choices_ + k + 1;
    }
    // A read-only neighbour blocks the move; it is not skipped.
    if (target >= 0 && ReadOnly(target))
        return -1;
    return target;
}

void FieldFormModel::ButtonClick(int b) {
    // MaskResult keeps the button index even when the form stays open; ShowMask later turns any
    // nonzero value into 1.
    exchange_.MaskResult = b;
    refusedField_ = -1;
    // What was told on leaving a field belongs to this click; the next click tells again.
    std::vector<bool> told(static_cast<std::size_t>(texts_), false);
    // After the swap, `told` holds the flags for this click and told_ starts clean for the next
    // one.
    told.swap(told_);
    if (b == 0) {
        // Every editable text field is checked again: a refused value is never written, and the
        // form stays open on the first field refused, told unless leaving it just told it.
        for (int k = 0; k < texts_; ++k) {
            if (ReadOnly(choices_ + k))
                continue;
            const auto f = static_cast<std::size_t>(choices_ + k);
            // A field already told on leaving is checked again in silence; any other field goes
            // through LeaveText, which shows its message.
            if (told[static_cast<std::size_t>(k)]) {
                if (CheckTextField(values_[static_cast<std::size_t>(k)], exchange_.CurrentFieldTypes[f],
                                   exchange_.CurrentFieldMins[f],
                                   exchange_.CurrentFieldMaxs[f]) == Refusal::None)
                    continue;
            } else if (LeaveText(k) == Refusal::None) {
                continue;
            }
            // LeaveText may have just marked the field as told; clearing the mark makes the next
            // confirm tell again, even with the text unchanged.
            told_[static_cast<std::size_t>(k)] = false;
            refusedField_ = k;
            return;
        }
        if (exchange_.ConfirmValues) {
            if (const std::optional<ConfirmRefusal> refusal = exchange_.ConfirmValues(values_)) {
                // The editor's field number is clamped to the text fields; with no text fields, no
                // field is reported as refused.
                const int k = std::clamp(refusal->field, 0, std::max(texts_ - 1, 0));
                const auto f = static_cast<std::size_t>(choices_ + k);
                if (services_.message)
                    services_.message(refusal->message, ShownFieldName(exchange_.CurrentFieldNames[f]), true);
                refusedField_ = texts_ > 0 ? k : -1;
                return;
            }
        }
        // If SaveValues then fails, the values stay written in the exchange, the form stays open
        // and MaskResult stays 0.
        for (int k = 0; k < choices_; ++k)
            exchange_.ChoiceIndex[static_cast<std::size_t>(k)] = selections_[static_cast<std::size_t>(k)];
        for (int k = 0; k < texts_; ++k)
            exchange_.DataBuffer[static_cast<std::size_t>(k)] = values_[static_cast<std::size_t>(k)];
        // The editor writes its file while the form is open: a file that cannot be written keeps
        // every value in the form.
        if (exchange_.SaveValues && !exchange_.SaveValues(exchange_))
            return;
        closed_ = true;
    } else if (b == 1) {
        closed_ = true;
    } else {
        // The leading number of the general help line, rounded, is the help topic. Outside 0 to
        // 200 no help is shown, and the form stays open either way.
        const double g = std::nearbyint(NumericPrefix(exchange_.GeneralHelp()));
        if (g >= 0 && g <= 200 && services_.help)
            services_.help(static_cast<int>(g));
    }
}

} // namespace orvelt::editors
