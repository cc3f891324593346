#include "editors/core/fieldform.h"

#include <gtest/gtest.h>

namespace orvelt::editors {
namespace {

TEST(CheckTextFieldTest, NumericAndFreeTextFields) {
    struct Case {
        const char* text;
        const char* type;
        Refusal expected;
    };
    const Case cases[] = {
        {"", "0", Refusal::None},
        {"   ", "0", Refusal::None},
        {"1 2", "0", Refusal::NonNumeric},
        {"12ab", "0", Refusal::NonNumeric},
        {"12,5", "0", Refusal::DecimalComma},
        {"12,5x", "0", Refusal::NonNumeric},
        {"1e3", "0", Refusal::OutOfRange},
        {"10", "0", Refusal::None},
        {"100", "0", Refusal::None},
        {"9.99", "0", Refusal::OutOfRange},
        {" 50 ", "0", Refusal::None},
        {"1e999", "0", Refusal::OutOfRange},
        {"12345678901234567890", "20", Refusal::None},
        {"123456789012345678901", "20", Refusal::TooLong},
        {"any length at all, really any", "@", Refusal::None},
        // A type that gives no length keeps any text.
        {"any length at all, really any", "#", Refusal::None},
        {"any length at all, really any", "#.##", Refusal::None},
        {"any length at all, really any", "X", Refusal::None},
        {"any length at all, really any", "0x", Refusal::None},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CheckTextField(c.text, c.type, 10, 100), c.expected) << c.text;
}

TEST(FieldLabelTest, ReadOnlyMarkOptionsAndLeader) {
    EXPECT_EQ(ChoiceOptions("first|second|"), (std::vector<std::string>{"first", "second"}));
    EXPECT_TRUE(IsReadOnlyField("\xA7Name"));
    EXPECT_EQ(ShownFieldName("\xA7Name [m]"), "Name [m]");
    EXPECT_EQ(FieldLabelText("\xA7Name"), "Name " + std::string(116, '.'));
}

// Two text fields: a free text of type 20 and a numeric one from 0 to 90.
DialogExchange TwoTextFields(int choices = 0) {
    DialogExchange ex;
    ex.CurrentMaskKind = 1;
    ex.ChoiceCount = choices;
    ex.TextFieldCount = 2;
    ex.FieldCount = choices + 2;
    ex.CurrentFieldNames[static_cast<std::size_t>(choices)] = "Title";
    ex.CurrentFieldTypes[static_cast<std::size_t>(choices)] = "20";
    ex.CurrentFieldNames[static_cast<std::size_t>(choices + 1)] = "Dip [deg]";
    ex.CurrentFieldTypes[static_cast<std::size_t>(choices + 1)] = "0";
    ex.CurrentFieldMaxs[static_cast<std::size_t>(choices + 1)] = 90;
    ex.CurrentFieldHelps[static_cast<std::size_t>(choices + 2)] = "7 general";
    ex.ButtonCount = 3;
    return ex;
}

TEST(FieldFormTest, LeavingATooLongTextCutsItWithOneMessage) {
    DialogExchange ex = TwoTextFields();
    ex.DataBuffer[0] = std::string(25, 'x');
    std::vector<std::string> messages;
    FieldFormModel form(ex, {[&](const std::string& text, const std::string& title, bool) {
                                 messages.push_back(title + ": " + text);
                             },
                             {}});
    EXPECT_EQ(form.TypingLimit(0), 20);
    EXPECT_EQ(form.LeaveText(0), Refusal::TooLong);
    EXPECT_EQ(form.Text(0), std::string(20, 'x'));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].starts_with("Title: "));
    form.SetText(1, "95");
    EXPECT_EQ(form.LeaveText(1), Refusal::OutOfRange);
    EXPECT_EQ(form.Text(1), "95"); // left as typed
    EXPECT_TRUE(messages[1].ends_with("\r\n0; 90")) << messages[1];
}

TEST(FieldFormTest, ArrowsStopAtTheEndsAndAtReadOnlyFields) {
    DialogExchange none = TwoTextFields();
    FieldFormModel form(none, {});
    EXPECT_EQ(form.MoveFrom(0, -1), -1);
    EXPECT_EQ(form.MoveFrom(0, 1), 1);
    EXPECT_EQ(form.MoveFrom(1, 1), -1);

    DialogExchange withChoice = TwoTextFields(1);
    withChoice.CurrentChoiceLists[0] = "a|b|";
    FieldFormModel choiceForm(withChoice, {});
    EXPECT_EQ(choiceForm.MoveFrom(0, -1), 0); // to the last choice field

    DialogExchange readOnly = TwoTextFields();
    readOnly.CurrentFieldNames[1] = "\xA7"
                                    "Dip";
    FieldFormModel locked(readOnly, {});
    EXPECT_EQ(locked.MoveFrom(0, 1), -1);
}

TEST(FieldFormTest, ConfirmChecksEveryFieldAgainAndWritesNothingRefused) {
    struct Case {
        const char* title;
        const char* dip;
        int refused; // text field refused by the first confirm, -1 none
        const char* titleAfter;
    };
    const Case cases[] = {
        {"North", "120", 1, "North"},
        {"North", "abc", 1, "North"},
        {"North", "4 5", 1, "North"},
        {"North", "1e999", 1, "North"},
        {"A title well over twenty", "45", 0, "A title well over tw"},
        {"North", "", -1, "North"},
        {"North", "90", -1, "North"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.title) + " / " + c.dip);
        DialogExchange ex = TwoTextFields();
        ex.DataBuffer[0] = c.title; // as the editor put it, possibly too long
        std::vector<std::string> messages;
        FieldFormModel form(
            ex, {[&](const std::string& text, const std::string&, bool) { messages.push_back(text); }, {}});
        ex.DataBuffer[0].clear(); // the form holds its own copy
        // Typed without leaving the field: Conferma is clicked straight from it.
        form.SetText(1, c.dip);
        form.ButtonClick(0);
        if (c.refused < 0) {
            EXPECT_TRUE(form.Closed());
            EXPECT_TRUE(messages.empty());
            EXPECT_EQ(ex.DataBuffer[1], c.dip);
            continue;
        }
        EXPECT_FALSE(form.Closed());
        EXPECT_EQ(form.RefusedField(), c.refused);
        EXPECT_EQ(messages.size(), 1u);
        EXPECT_EQ(ex.DataBuffer[0], ""); // nothing written
        EXPECT_EQ(ex.DataBuffer[1], "");
        // The second Conferma checks again: still refused while the value stands.
        form.ButtonClick(0);
        if (c.refused == 1) {
            EXPECT_FALSE(form.Closed());
            EXPECT_EQ(ex.DataBuffer[1], "");
            form.SetText(1, "45");
            form.ButtonClick(0);
        }
        // A too long title was cut by the first check: the second Conferma takes the cut text.
        EXPECT_TRUE(form.Closed());
        EXPECT_EQ(ex.DataBuffer[0], c.titleAfter);
        EXPECT_EQ(ex.DataBuffer[1], c.refused == 1 ? "45" : c.dip);
    }
}

// A value refused when the field loses the focus for Conferma is told once, not again by the
// check of Conferma; a later click tells it again, and a mended value is confirmed.
TEST(FieldFormTest, ARefusalIsToldOncePerClick) {
    DialogExchange ex = TwoTextFields();
    std::vector<std::string> messages;
    FieldFormModel form(
        ex, {[&](const std::string& text, const std::string&, bool) { messages.push_back(text); }, {}});
    form.SetText(1, "120");
    EXPECT_EQ(form.LeaveText(1), Refusal::OutOfRange); // the focus goes to the button
    form.SetText(1, "120");                            // the form hands over what the box holds
    form.ButtonClick(0);
    EXPECT_EQ(messages.size(), 1u);
    EXPECT_FALSE(form.Closed());
    EXPECT_EQ(form.RefusedField(), 1);
    form.ButtonClick(0); // clicked again without leaving the field: told again
    EXPECT_EQ(messages.size(), 2u);
    EXPECT_FALSE(form.Closed());
    form.SetText(1, "45");
    form.LeaveText(1);
    form.ButtonClick(0);
    EXPECT_EQ(messages.size(), 2u);
    EXPECT_TRUE(form.Closed());
    EXPECT_EQ(ex.DataBuffer[1], "45");
}

TEST(FieldFormTest, ButtonsConfirmCancelAndHelp) {
    DialogExchange ex = TwoTextFields(1);
    ex.CurrentChoiceLists[0] = "a|b|c|";
    ex.ChoiceIndex[0] = 1;
    int help = -1;
    FieldFormModel form(ex, {{}, [&](int index) { help = index; }});
    form.Select(0, 2);
    form.SetText(0, "new title");
    form.ButtonClick(2);
    EXPECT_EQ(help, 7);
    EXPECT_FALSE(form.Closed());
    EXPECT_EQ(ex.DataBuffer[0], ""); // nothing written before the confirmation
    form.ButtonClick(0);
    EXPECT_TRUE(form.Closed());
    EXPECT_EQ(ex.MaskResult, 0);
    EXPECT_EQ(ex.ChoiceIndex[0], 2);
    EXPECT_EQ(ex.DataBuffer[0], "new title");

    DialogExchange cancelled = TwoTextFields();
    FieldFormModel other(cancelled, {});
    other.SetText(0, "typed");
    other.ButtonClick(1);
    EXPECT_TRUE(other.Closed());
    EXPECT_EQ(cancelled.MaskResult, 1);
    EXPECT_EQ(cancelled.DataBuffer[0], "");
}

} // namespace
} // namespace orvelt::editors
