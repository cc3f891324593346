/*
 * Tests how a DialogExchange moves field values between a mask and its caller. SetField and
 * GetField number fields from 1, choice fields first, and store text fields in DataBuffer from
 * index 0. OpenMask copies one mask's kind, counts, helps and help number from MaskTables into the
 * current-mask fields, leaves DataBuffer and MaskResult alone, and returns false for mask numbers
 * 0 and 5. ShowMask runs a display callback and then settles MaskResult, and CloseMask empties
 * DataBuffer while keeping ChoiceIndex.
 */
#include "editors/core/exchange.h"

#include "support.h"

namespace orvelt::editors {
namespace {

// A field-form mask held in the current-mask tables: two choice fields, then two text fields.
DialogExchange TwoChoicesTwoTexts() {
    DialogExchange ex;
    ex.CurrentMaskKind = 1;
    ex.ChoiceCount = 2;
    ex.TextFieldCount = 2;
    ex.FieldCount = 4;
    ex.CurrentChoiceLists[0] = "a|b|c|";
    ex.CurrentChoiceLists[1] = "x|y|";
    return ex;
}

TEST(SetFieldTest, ChoiceFieldTakesTheOptionNumberCountedFromOne) {
    struct Case {
        const char* text;
        int index;
        const char* back;
    };
    // The stored index is the option number minus one: "3" gives 2. "0", "-2" and "abc" all give
    // index 0 and read back as "1", while " 2x" is read as 2.
    for (const Case& c : {Case{"3", 2, "3"}, Case{"1", 0, "1"}, Case{"0", 0, "1"}, Case{"-2", 0, "1"},
                          Case{"abc", 0, "1"}, Case{" 2x", 1, "2"}}) {
        DialogExchange ex = TwoChoicesTwoTexts();
        SetField(ex, 1, c.text);
        EXPECT_EQ(ex.ChoiceIndex[0], c.index) << c.text;
        EXPECT_EQ(GetField(ex, 1), c.back) << c.text;
    }
}

TEST(SetFieldTest, TextFieldsAreCountedAfterTheChoiceFields) {
    DialogExchange ex = TwoChoicesTwoTexts();
    // With two choice fields ahead, field 3 is the first text field and lands in DataBuffer[0].
    SetField(ex, 3, "first text");
    SetField(ex, 4, "second");
    EXPECT_EQ(ex.DataBuffer[0], "first text");
    EXPECT_EQ(ex.DataBuffer[1], "second");
    EXPECT_EQ(GetField(ex, 4), "second");
}

TEST(OpenMaskTest, ShippedMasksFillTheCurrentMaskTables) {
    const MaskTables masks = testing::ShippedMasks();
    DialogExchange ex;
    ex.DataBuffer[7] = "kept";
    ex.MaskResult = 1;

    ASSERT_TRUE(OpenMask(ex, masks, 1)); // survey grid: 8 described columns
    EXPECT_EQ(ex.CurrentMaskKind, 2);
    EXPECT_EQ(ex.ColumnCount, 7);
    EXPECT_EQ(ex.ButtonCount, 4);
    // The general help sits one slot past the last field help: slot 8 here after eight columns,
    // and slot 5 below after five text fields.
    EXPECT_EQ(ex.CurrentFieldHelps[8], masks.MaskGeneralHelps[1]);
    EXPECT_EQ(ex.GeneralHelp(), masks.MaskGeneralHelps[1]);
    EXPECT_EQ(ex.HelpNumber, masks.MaskHelpNumbers[1]);
    EXPECT_EQ(ex.DataBuffer[7], "kept"); // neither DataBuffer nor MaskResult is touched
    EXPECT_EQ(ex.MaskResult, 1);

    ASSERT_TRUE(OpenMask(ex, masks, 3)); // face parameters: five text fields, no choice field
    EXPECT_EQ(ex.CurrentMaskKind, 1);
    EXPECT_EQ(ex.ChoiceCount, 0);
    EXPECT_EQ(ex.TextFieldCount, 5);
    EXPECT_EQ(ex.CurrentFieldHelps[5], masks.MaskGeneralHelps[3]);
    SetField(ex, 1, "26.5");
    SetField(ex, 5, "12");
    EXPECT_EQ(ex.DataBuffer[0], "26.5");
    EXPECT_EQ(ex.DataBuffer[4], "12");

    EXPECT_FALSE(OpenMask(ex, masks, 0));
    EXPECT_FALSE(OpenMask(ex, masks, 5));
}

TEST(OpenMaskTest, ChoiceFieldsStartOnTheirSecondOption) {
    MaskTables masks;
    masks.MaskKinds.push_back(1);
    masks.MaskTitles.push_back("t");
    masks.MaskChoiceStart = {0, 1};
    masks.MaskChoiceLists = {"a|b|"};
    masks.MaskFieldStart = {0, 1};
    masks.MaskFieldNames = {"n"};
    masks.MaskFieldTypes = {"0"};
    masks.MaskFieldMins = {0};
    masks.MaskFieldMaxs = {0};
    masks.MaskFieldHelps = {""};
    masks.MaskGeneralHelps.push_back("");
    masks.MaskButtonStart = {0, 2};
    masks.MaskButtonCaptions = {"ok", "no"};
    masks.MaskHelpNumbers.push_back(0);
    DialogExchange ex;
    // Opening sets each choice to its second option, index 1, so field 1 reads back as "2".
    ASSERT_TRUE(OpenMask(ex, masks, 1));
    EXPECT_EQ(ex.ChoiceIndex[0], 1);
    EXPECT_EQ(GetField(ex, 1), "2");
}

TEST(ShowMaskTest, ResultIsZeroOnlyForTheConfirmButton) {
    struct Case {
        int button;
        bool shown;
        int result;
    };
    // Only button 0 with the callback returning true gives 0. A callback returning false gives 1
    // even with button 0.
    for (const Case& c : {Case{0, true, 0}, Case{1, true, 1}, Case{3, true, 1}, Case{0, false, 1}}) {
        DialogExchange ex;
        ex.MaskResult = 0;
        ShowMask(ex, [&](DialogExchange& e) {
            e.MaskResult = c.button;
            return c.shown;
        });
        EXPECT_EQ(ex.MaskResult, c.result) << c.button << c.shown;
    }
}

TEST(CloseMaskTest, EmptiesTheWholeBufferAndKeepsTheChoices) {
    DialogExchange ex = TwoChoicesTwoTexts();
    ex.DataBuffer[0] = "3";
    // Index 2100 is 300 records times seven values, yet CloseMask keeps all 75001 slots and only
    // empties them.
    ex.DataBuffer[2100] = "last survey cell"; // 300 records of seven values
    ex.ChoiceIndex[1] = 1;
    CloseMask(ex);
    EXPECT_EQ(ex.DataBuffer.size(), 75001u);
    EXPECT_EQ(ex.DataBuffer[0], "");
    EXPECT_EQ(ex.DataBuffer[2100], "");
    EXPECT_EQ(ex.ChoiceIndex[1], 1);
}

} // namespace
} // namespace orvelt::editors
