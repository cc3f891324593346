#include "editors/core/gridmodel.h"

#include "base/numbers.h"

#include <gtest/gtest.h>

#include <deque>

namespace orvelt::editors {
namespace {

// ---- the cell rules --------------------------------------------------------------------------

TEST(CheckGridCellTest, EachColumnKindRefusesWithOneReason) {
    const ColumnRules numeric{"12345", 0, 90, "Dip"};
    const ColumnRules list{"1", 0, 0, "Kind$$$A=first, B = second"};
    const ColumnRules text{"////", 0, 0, "Name"};
    const ColumnRules unlimited{"//@/", 0, 0, "Note"};
    struct Case {
        const ColumnRules* rules;
        const char* value;
        Refusal expected;
    };
    const Case cases[] = {
        {&numeric, "", Refusal::None},
        {&numeric, "   ", Refusal::None},
        {&numeric, "1,5", Refusal::DecimalComma}, // the message says to type a point
        {&numeric, " -12,75 ", Refusal::DecimalComma},
        {&numeric, "1,5a", Refusal::NonNumeric},
        {&numeric, "1, 5", Refusal::NonNumeric},
        {&numeric, ",", Refusal::NonNumeric},
        {&numeric, "1.5", Refusal::None},
        {&numeric, "1 5", Refusal::NonNumeric},
        {&numeric, "  15  ", Refusal::None},
        {&numeric, "1-2", Refusal::None}, // read as 1
        {&numeric, "0", Refusal::None},
        {&numeric, "90", Refusal::None},
        {&numeric, "91", Refusal::OutOfRange},
        {&numeric, "-0.5", Refusal::OutOfRange},
        {&numeric, "1e400", Refusal::OutOfRange},
        {&numeric, "12a", Refusal::NonNumeric},
        {&list, "a", Refusal::None},
        {&list, " A ", Refusal::None},
        {&list, "b", Refusal::None},
        {&list, "C", Refusal::NotAdmissible},
        {&list, "1", Refusal::NotAdmissible},
        {&text, "abcd", Refusal::None},
        {&text, "abcde", Refusal::TooLong},
        {&unlimited, "a much longer text", Refusal::None},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CheckGridCell(c.value, *c.rules), c.expected) << c.value;
}

TEST(CheckGridCellTest, RangeMessageWritesTheBoundsAsTheGridDoes) {
    EXPECT_EQ(GridRangeNumber(0), " 0");
    EXPECT_EQ(GridRangeNumber(90), " 90");
    EXPECT_EQ(GridRangeNumber(0.5), " .5");
    EXPECT_EQ(GridRangeNumber(-0.25), "-.25");
    EXPECT_EQ(GridRangeNumber(-100000), "-100000");
    const std::string text = RefusalMessage(Refusal::OutOfRange, GridRangeNumber(0), GridRangeNumber(90));
    EXPECT_TRUE(text.ends_with("\r\n 0;  90")) << text;
    // Bounds of any size as plain decimals, never in exponent form, in the grid and in the field form.
    const struct {
        double value;
        const char* grid;
        const char* field;
    } plain[] = {
        {0.000001, " .000001", "0.000001"},
        {0.0000001, " .0000001", "0.0000001"},
        {-0.0000015, "-.0000015", "-0.0000015"},
        {100000, " 100000", "100000"},
        {1e20, " 100000000000000000000", "100000000000000000000"},
        {1234567.25, " 1234567.25", "1234567.25"},
        {-1.5e15, "-1500000000000000", "-1500000000000000"},
    };
    for (const auto& p : plain) {
        EXPECT_EQ(GridRangeNumber(p.value), p.grid);
        EXPECT_EQ(FieldRangeNumber(p.value), p.field);
    }
    // A decimal comma is told to be typed as a point.
    const std::string comma = RefusalMessage(Refusal::DecimalComma, "", "");
    EXPECT_NE(comma, RefusalMessage(Refusal::NonNumeric, "", ""));
    EXPECT_NE(comma.find("punto"), std::string::npos) << comma;
    EXPECT_NE(comma.find("1.5"), std::string::npos) << comma;
}

TEST(CheckGridCellTest, HelpTextShowsTheAdmissibleListOnASecondLine) {
    EXPECT_EQ(GridHelpText("Kind$$$A=first,B=second"), "Kind\r\nA=first,B=second");
    EXPECT_EQ(GridHelpText("Dip"), "Dip");
    EXPECT_EQ(PastePreview("1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n"),
              "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n......");
    EXPECT_EQ(PastePreview("1\r\n2"), "1\r\n2");
    EXPECT_EQ(PastePreview("1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n"), "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n");
    EXPECT_EQ(PastePreview("1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7"), "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n......");
}

// ---- the form ------------------------------------------------------------------------------

// A grid of kind `kind` with three columns: dip (0 to 90), a name of four characters, a code A or B.
struct GridFixture {
    explicit GridFixture(int kind = 2, std::string head = "0") {
        ex.CurrentMaskKind = kind;
        ex.CurrentMaskTitle = "Mask title";
        ex.ColumnCount = 3;
        const char* names[] = {"N.", "Dip", "Name", "Code"};
        for (int c = 0; c <= 3; ++c)
            ex.CurrentColumnNames[static_cast<std::size_t>(c)] = names[c];
        ex.CurrentFieldTypes[1] = "12345";
        ex.CurrentFieldMaxs[1] = 90;
        ex.CurrentFieldTypes[2] = "////";
        ex.CurrentFieldHelps[1] = "Dip help";
        ex.CurrentFieldHelps[3] = "Code$$$A=first,B=second";
        ex.CurrentFieldHelps[4] = "12 general help";
        ex.ButtonCount = 4;
        ex.DataBuffer[0] = std::move(head);
    }

    GridServices Services() {
        return {[this](const std::string& text, const std::string& title, bool critical) {
                    messages.push_back(title + ": " + text);
                    (void)critical;
                },
                [this](const std::string& text, const std::string&) {
                    questions.push_back(text);
                    const bool yes = !answers.empty() && answers.front();
                    if (!answers.empty())
                        answers.pop_front();
                    return yes;
                },
                [this] { return clipboard; }, [this](const std::string& t) { clipboard = t; },
                [this](int index) { helpIndex = index; }, {}, {}};
    }

    void Rows(const std::vector<std::vector<std::string>>& rows) {
        ex.DataBuffer[0] = FormatInteger(static_cast<long long>(rows.size()));
        int k = 0;
        for (const auto& row : rows)
            for (const std::string& cell : row)
                ex.DataBuffer[static_cast<std::size_t>(++k)] = cell;
    }

    void Type(GridModel& grid, const std::string& text) {
        for (char c : text) {
            grid.KeyDown(c == '.' ? gridkeys::kPeriodKey : static_cast<unsigned char>(c), 0);
            grid.Character(static_cast<unsigned char>(c));
        }
    }

    DialogExchange ex;
    std::vector<std::string> messages;
    std::vector<std::string> questions;
    std::deque<bool> answers;
    std::string clipboard;
    int helpIndex = -1;
};

TEST(GridLoadTest, RowCountCaptionAndTrimmedCells) {
    GridFixture f(2, "2|Own caption");
    f.ex.DataBuffer[1] = "  45 ";
    f.ex.DataBuffer[4] = " 30";
    GridModel grid(f.ex, f.Services());
    ASSERT_TRUE(grid.Loaded());
    grid.Start();
    EXPECT_EQ(grid.Caption(), "Own caption");
    EXPECT_EQ(grid.CellText(1, 1), "45");
    EXPECT_EQ(grid.CellText(2, 1), "30");
    EXPECT_EQ(grid.CellText(500, 0), "500");
    EXPECT_EQ(grid.Row(), 1);
    EXPECT_EQ(grid.Col(), 1);
    EXPECT_TRUE(grid.FreshCell());
    EXPECT_EQ(grid.HelpLabel(), "Dip help");

    GridFixture plain(2, "3");
    GridModel titled(plain.ex, plain.Services());
    EXPECT_EQ(titled.Caption(), "Mask title");

    GridFixture tooMany(2, "501");
    EXPECT_FALSE(GridModel(tooMany.ex, tooMany.Services()).Loaded());
}

TEST(GridEditTest, TypingReplacesAFreshCellExceptAfterAPoint) {
    GridFixture f;
    f.Rows({{"45", "ab", "A"}});
    GridModel grid(f.ex, f.Services());
    grid.Start();
    f.Type(grid, "3");
    EXPECT_EQ(grid.CellText(1, 1), "3");

    grid.MoveTo(1, 2);
    grid.MoveTo(1, 1); // fresh again on "3"
    f.Type(grid, ".5");
    EXPECT_EQ(grid.CellText(1, 1), "3.5");
    grid.Character(gridkeys::kEscape); // back to the text at entry
    EXPECT_EQ(grid.CellText(1, 1), "3");
    grid.Character(gridkeys::kBackspace);
    grid.Character(gridkeys::kBackspace); // nothing left to remove
    EXPECT_EQ(grid.CellText(1, 1), "");
}

TEST(GridEditTest, RefusedCellKeepsTheCursorAndEscapeRestoresIt) {
    GridFixture f;
    f.Rows({{"45", "", ""}});
    GridModel grid(f.ex, f.Services());
    grid.Start();
    f.Type(grid, "91");
    grid.MoveTo(2, 1);
    ASSERT_EQ(f.messages.size(), 1u);
    EXPECT_TRUE(f.messages[0].starts_with("Dip: ")) << f.messages[0];
    EXPECT_EQ(grid.Row(), 1);
    EXPECT_EQ(grid.Col(), 1);
    grid.MoveTo(3, 2); // a click elsewhere: one cell entry, one message
    EXPECT_EQ(f.messages.size(), 2u);
    EXPECT_EQ(grid.Row(), 1);
    grid.Character(gridkeys::kEscape);
    EXPECT_EQ(grid.CellText(1, 1), "45");
    grid.MoveTo(2, 1);
    EXPECT_EQ(grid.Row(), 2);
}

TEST(GridLoadTest, ABadLoadedFirstCellIsReportedWhileTheFormOpens) {
    GridFixture f;
    f.Rows({{"95", "", ""}});
    GridModel grid(f.ex, f.Services());
    grid.Start();
    EXPECT_GE(f.messages.size(), 1u);
    EXPECT_EQ(grid.Row(), 1);
    EXPECT_EQ(grid.Col(), 1);
}

TEST(GridEditTest, TooLongTextIsCutOnceAndThenAccepted) {
    GridFixture f;
    GridModel grid(f.ex, f.Services());
    grid.Start();
    grid.MoveTo(1, 2);
    f.Type(grid, "abcde");
    grid.MoveTo(1, 3);
    EXPECT_EQ(f.messages.size(), 1u);
    EXPECT_EQ(grid.CellText(1, 2), "abcd");
    EXPECT_EQ(grid.Col(), 2);
    grid.MoveTo(1, 3);
    EXPECT_EQ(grid.Col(), 3);
    EXPECT_EQ(f.messages.size(), 1u);
}

TEST(GridEditTest, EnterMovesRightThenToTheNextRowScrollingAfterFifteenRows) {
    GridFixture f;
    GridModel grid(f.ex, f.Services());
    grid.Start();
    grid.MoveTo(14, 3);
    grid.Character(gridkeys::kEnter);
    EXPECT_EQ(grid.Row(), 15);
    EXPECT_EQ(grid.Col(), 1);
    EXPECT_EQ(grid.TopRow(), 1);
    grid.MoveTo(15, 3);
    grid.Character(gridkeys::kEnter);
    EXPECT_EQ(grid.Row(), 16);
    EXPECT_EQ(grid.TopRow(), 2);
    grid.MoveTo(500, 3);
    grid.Character(gridkeys::kEnter);
    EXPECT_EQ(grid.Row(), 500);
    EXPECT_EQ(grid.Col(), 3);
}

TEST(GridClipboardTest, CopyCoversRowOneToTheLastDataRowOrTheCursor) {
    GridFixture f;
    f.Rows({{"1", "a", "A"}, {"2", "", ""}, {"3", "c", "B"}});
    GridModel grid(f.ex, f.Services());
    grid.Start();
    grid.MoveTo(10, 2);
    grid.Character(gridkeys::kCopy);
    // The platform's line ends (LF here).
    EXPECT_EQ(f.clipboard, "1\ta\tA\n2\t\t\n3\tc\tB\n\t\t\n\t\t\n\t\t\n\t\t\n\t\t\n\t\t\n");
    EXPECT_EQ(grid.Row(), 10);
    EXPECT_EQ(grid.Col(), 2);

    grid.SetCellText(20, 1, "20");
    grid.Character(gridkeys::kCopy);
    EXPECT_EQ(std::count(f.clipboard.begin(), f.clipboard.end(), '\n'), 20);
}

TEST(GridClipboardTest, PasteTakesEveryKindOfLineEnd) {
    struct Case {
        const char* name;
        std::string text;
    };
    const Case cases[] = {
        {"CR LF", "10\tab\tA\r\n20\tcd\tB\r\n30\r\n"},
        {"LF", "10\tab\tA\n20\tcd\tB\n30\n"},
        {"CR", "10\tab\tA\r20\tcd\tB\r30\r"},
        {"mixed", "10\tab\tA\n20\tcd\tB\r\n30\r"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GridFixture f;
        GridModel grid(f.ex, f.Services());
        grid.Start();
        f.clipboard = c.text;
        f.answers = {true};
        grid.Character(gridkeys::kPaste);
        ASSERT_EQ(f.questions.size(), 1u);
        EXPECT_NE(f.questions[0].find("?\r\n10\tab\tA\r\n20\tcd\tB\r\n30\r\n"), std::string::npos);
        const std::vector<std::vector<std::string>> rows = {{"10", "ab", "A"}, {"20", "cd", "B"}, {"30", "", ""}};
        for (int r = 1; r <= 3; ++r)
            for (int col = 1; col <= 3; ++col)
                EXPECT_EQ(grid.CellText(r, col), rows[static_cast<std::size_t>(r - 1)][static_cast<std::size_t>(col - 1)]);
        EXPECT_FALSE(grid.RowHasData(4));
        EXPECT_TRUE(f.messages.empty());
    }
    // A copy pasted back gives the same table.
    GridFixture f;
    f.Rows({{"1", "a", "A"}, {"", "", ""}, {"3", "c", "B"}});
    GridModel grid(f.ex, f.Services());
    grid.Start();
    grid.Character(gridkeys::kCopy);
    GridFixture g;
    GridModel other(g.ex, g.Services());
    other.Start();
    g.clipboard = f.clipboard;
    g.answers = {true};
    other.Character(gridkeys::kPaste);
    for (int r = 1; r <= 4; ++r)
        for (int col = 1; col <= 3; ++col)
            EXPECT_EQ(other.CellText(r, col), grid.CellText(r, col)) << r << "," << col;
}

// Every line is pasted, the last one with or without its line end; blanks after the last line end
// are no line.
TEST(GridClipboardTest, PasteTakesTheLastLineWithOrWithoutItsLineEnd) {
    using Rows = std::vector<std::vector<std::string>>;
    struct Case {
        const char* text;
        Rows rows; // rows 1 to 3 after the paste
    };
    const Rows two = {{"45", "ab", ""}, {"60", "cd", ""}, {"", "", ""}};
    const Case cases[] = {
        {"45\tab\r\n60\tcd\r\n", two},
        {"45\tab\r\n60\tcd", two},
        {"45\tab\n60\tcd", two},
        {"45\tab\r60\tcd", two},
        {"45\tab\r\n60\tcd\r\n   ", two},
        {"45\tab\r\n60\tcd\r\n30", {{"45", "ab", ""}, {"60", "cd", ""}, {"30", "", ""}}},
        {"45", {{"45", "", ""}, {"", "", ""}, {"", "", ""}}},
        {"45\tab\tB", {{"45", "ab", "B"}, {"", "", ""}, {"", "", ""}}},
        {"", {{"", "", ""}, {"", "", ""}, {"", "", ""}}},
        {"   ", {{"", "", ""}, {"", "", ""}, {"", "", ""}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        GridFixture f;
        GridModel grid(f.ex, f.Services());
        grid.Start();
        f.clipboard = c.text;
        f.answers = {true};
        grid.Character(gridkeys::kPaste);
        EXPECT_EQ(f.questions.size(), 1u); // the confirmation only: every cell written was empty
        EXPECT_TRUE(f.messages.empty());
        for (int r = 1; r <= 3; ++r)
            for (int col = 1; col <= 3; ++col)
                EXPECT_EQ(grid.CellText(r, col),
                          c.rows[static_cast<std::size_t>(r - 1)][static_cast<std::size_t>(col - 1)])
                    << r << "," << col;
        EXPECT_FALSE(grid.RowHasData(4));
        EXPECT_EQ(grid.Row(), 1);
        EXPECT_EQ(grid.Col(), 1);
    }
    // Pasting a last line without a line end into row 500 writes it, then tells the row limit.
    GridFixture f;
    GridModel grid(f.ex, f.Services());
    grid.Start();
    grid.MoveTo(499, 1);
    f.clipboard = "10\tx\r\n20\ty";
    f.answers = {true};
    grid.Character(gridkeys::kPaste);
    EXPECT_EQ(grid.CellText(500, 1), "20");
    EXPECT_EQ(grid.CellText(500, 2), "y");
    ASSERT_EQ(f.messages.size(), 1u);
    EXPECT_NE(f.messages[0].find("superiore a 500"), std::string::npos) << f.messages[0];
}

// A paste is taken whole or not at all: any refused value, or a line that would go below row 500,
// writes nothing and is told in one box.
TEST(GridClipboardTest, PasteWithARefusedValueOrBeyondRow500WritesNothing) {
    struct Case {
        const char* name;
        int row;                               // where the paste starts
        std::string clipboard;
        std::vector<const char*> told;         // in the one box
    };
    const Case cases[] = {
        {"refused values",
         499,
         "10\tx\tA\r\n99\tnamelong\tZ\r\n",
         {"riga 500, colonna 1 (Dip): \"99\"", "riga 500, colonna 2 (Name): \"namelong\"",
          "riga 500, colonna 3 (Code): \"Z\"", "Dip: Vi \xE8 un errore", "eccede la lunghezza ammessa.\r\n",
          "non \xE8 compreso"}},
        {"refused value and a line beyond row 500",
         499,
         "10\tx\tA\r\n1,5\r\n30\r\n",
         {"riga 500, colonna 1 (Dip): \"1,5\"", "separatore decimale"}},
        {"beyond row 500", 499, "10\tx\tA\r\n20\ty\tB\r\n30", {"superiore a 500"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GridFixture f;
        GridModel grid(f.ex, f.Services());
        grid.Start();
        grid.MoveTo(c.row, 1);
        f.clipboard = c.clipboard;
        f.answers = {true};
        grid.Character(gridkeys::kPaste);
        EXPECT_EQ(f.questions.size(), 1u);
        ASSERT_EQ(f.messages.size(), 1u);
        for (const char* part : c.told)
            EXPECT_NE(f.messages[0].find(part), std::string::npos) << part << " in " << f.messages[0];
        for (int r = c.row; r <= kGridDataRows; ++r)
            EXPECT_FALSE(grid.RowHasData(r)) << r;
        EXPECT_EQ(grid.Row(), c.row);
        EXPECT_EQ(grid.Col(), 1);
    }
}

// Survey rows copied from a spreadsheet in a comma locale: one box lists the first refused cells,
// tells how many more and names the decimal comma once; the table is left as it was.
TEST(GridClipboardTest, PasteOfDecimalCommaRowsIsOneBoxAndNothingInserted) {
    GridFixture f;
    f.Rows({{"12", "keep", "A"}});
    GridModel grid(f.ex, f.Services());
    grid.Start();
    grid.MoveTo(2, 1);
    std::string rows;
    for (int r = 0; r < 4; ++r)
        rows += std::to_string(40 + r) + ",5\tab\tA\r\n";
    f.clipboard = rows + "45\tcd\tB\r\n";
    f.answers = {true};
    grid.Character(gridkeys::kPaste);
    ASSERT_EQ(f.messages.size(), 1u);
    const std::string& box = f.messages[0];
    EXPECT_NE(box.find("riga 2, colonna 1 (Dip): \"40,5\""), std::string::npos) << box;
    EXPECT_NE(box.find("riga 5, colonna 1 (Dip): \"43,5\""), std::string::npos) << box;
    const std::string comma = RefusalMessage(Refusal::DecimalComma, "", "");
    ASSERT_NE(box.find(comma), std::string::npos) << box;
    EXPECT_EQ(box.find(comma), box.rfind(comma)); // named once
    EXPECT_EQ(grid.CellText(1, 2), "keep");
    for (int r = 2; r <= 7; ++r)
        EXPECT_FALSE(grid.RowHasData(r)) << r;

    // Seven refused cells: five listed, two more counted.
    GridFixture g;
    GridModel other(g.ex, g.Services());
    other.Start();
    g.clipboard.clear();
    for (int r = 0; r < 7; ++r)
        g.clipboard += "1,5\r\n";
    g.answers = {true};
    other.Character(gridkeys::kPaste);
    ASSERT_EQ(g.messages.size(), 1u);
    EXPECT_NE(g.messages[0].find("riga 5, colonna 1"), std::string::npos) << g.messages[0];
    EXPECT_EQ(g.messages[0].find("riga 6, colonna 1"), std::string::npos) << g.messages[0];
    EXPECT_NE(g.messages[0].find("altri valori non accettati: 2"), std::string::npos) << g.messages[0];
    EXPECT_FALSE(other.RowHasData(1));
}

TEST(GridClipboardTest, ExtraValuesOfALineEndInTheLastColumn) {
    GridFixture f;
    GridModel grid(f.ex, f.Services());
    grid.Start();
    f.clipboard = "1\tab\tA\tB\t\r\n";
    f.answers = {true, true}; // the paste, then overwriting the value just written in column C
    grid.Character(gridkeys::kPaste);
    EXPECT_EQ(grid.CellText(1, 3), ""); // the last value of the line (empty) stays in column C
    f.clipboard = "1\tab\tA\tB\r\n";
    f.answers = {true, true};
    grid.Character(gridkeys::kPaste);
    EXPECT_EQ(grid.CellText(1, 3), "B");
}

// The overwrite question comes before anything is written: No leaves the table as it was, Yes
// writes every line.
TEST(GridClipboardTest, NoToOverwriteWritesNothing) {
    for (const bool yes : {false, true}) {
        SCOPED_TRACE(yes);
        GridFixture f;
        f.Rows({{"", "", ""}, {"7", "keep", "B"}});
        GridModel grid(f.ex, f.Services());
        grid.Start();
        f.clipboard = "1\ta\tA\r\n2\tb\tB\r\n3\tc\tA\r\n";
        f.answers = {true, yes};
        grid.Character(gridkeys::kPaste);
        EXPECT_EQ(f.questions.size(), 2u);
        EXPECT_EQ(grid.CellText(1, 1), yes ? "1" : "");
        EXPECT_EQ(grid.CellText(2, 1), yes ? "2" : "7");
        EXPECT_EQ(grid.CellText(2, 2), yes ? "b" : "keep");
        EXPECT_EQ(grid.CellText(3, 1), yes ? "3" : "");
    }
}

// Each row carries its key: insert, delete and dropping blank rows move keys with their rows,
// editing values keeps them, an emptied or inserted row has none (Escape undoes the emptying),
// and confirm hands back the keys of the rows it hands back.
TEST(GridRowsTest, RowsCarryTheirKeys) {
    GridFixture f;
    f.Rows({{"1", "a", "A"}, {"2", "b", "B"}, {"3", "c", "A"}, {"4", "d", "B"}});
    f.ex.RowKeys = {0, 11, 12, 13, 14};
    GridModel grid(f.ex, f.Services());
    grid.Start();
    auto keys = [&grid] {
        std::vector<int> k;
        for (int r = 1; r <= 6; ++r)
            k.push_back(grid.RowKey(r));
        return k;
    };
    EXPECT_EQ(keys(), (std::vector<int>{11, 12, 13, 14, 0, 0}));

    // Typing a new value over a cell keeps the row's key.
    grid.Character('5');
    grid.Character('6');
    EXPECT_EQ(grid.CellText(1, 1), "56");
    grid.MoveTo(2, 1);
    EXPECT_EQ(keys(), (std::vector<int>{11, 12, 13, 14, 0, 0}));

    grid.MoveTo(3, 1);
    grid.ButtonClick(2); // insert at row 3
    EXPECT_EQ(keys(), (std::vector<int>{11, 12, 0, 13, 14, 0}));
    grid.WriteCellChecked(3, 1, "9"); // typed into the inserted row: no key
    EXPECT_EQ(grid.RowKey(3), 0);
    grid.MoveTo(2, 1);
    grid.ButtonClick(3); // delete row 2
    EXPECT_EQ(keys(), (std::vector<int>{11, 0, 13, 14, 0, 0}));

    // Emptying row 3 cell by cell takes its key; Escape on the last cell gives both back.
    grid.MoveTo(3, 1);
    grid.Character(gridkeys::kBackspace);
    grid.MoveTo(3, 2);
    grid.Character(gridkeys::kBackspace);
    grid.MoveTo(3, 3);
    EXPECT_EQ(grid.RowKey(3), 13);
    grid.Character(gridkeys::kBackspace);
    ASSERT_FALSE(grid.RowHasData(3));
    EXPECT_EQ(grid.RowKey(3), 0);
    grid.Character(gridkeys::kEscape);
    EXPECT_EQ(grid.CellText(3, 3), "A");
    EXPECT_EQ(grid.RowKey(3), 13);
    // Emptied through the edit line and typed anew: a new row.
    grid.OpenEditLine();
    grid.CloseEditLine(true, "");
    EXPECT_EQ(grid.RowKey(3), 0);
    grid.Character('B');
    EXPECT_EQ(grid.RowKey(3), 0);

    // Pasted values edit the rows they land in.
    grid.MoveTo(4, 1);
    f.clipboard = "7\tq\tA\r\n8\tr\tB";
    f.answers = {true, true};
    grid.Character(gridkeys::kPaste);
    EXPECT_EQ(keys(), (std::vector<int>{11, 0, 0, 14, 0, 0}));
    EXPECT_EQ(grid.CellText(5, 1), "8");
    // A pasted line whose first value is blank edits its row too.
    grid.MoveTo(1, 1);
    f.clipboard = "\tz\tB";
    f.answers = {true, true};
    grid.Character(gridkeys::kPaste);
    EXPECT_EQ(grid.CellText(1, 1), "");
    EXPECT_EQ(grid.CellText(1, 2), "z");
    EXPECT_EQ(grid.RowKey(1), 11);

    // Confirm drops blank rows (none here but the ones after the data) and hands the keys back.
    grid.MoveTo(2, 1);
    grid.WriteCellChecked(2, 1, "");
    grid.WriteCellChecked(2, 2, "");
    grid.WriteCellChecked(2, 3, "");
    grid.MoveTo(1, 1);
    f.answers = {false};
    grid.ButtonClick(0);
    ASSERT_TRUE(grid.Closed());
    EXPECT_EQ(f.ex.DataBuffer[0], "4");
    EXPECT_EQ(f.ex.RowKeys, (std::vector<int>{0, 11, 0, 14, 0}));
    EXPECT_EQ(f.ex.DataBuffer[6], "B"); // the former row 3, now the second handed back
}

TEST(GridRowsTest, InsertAndDeleteKeepEveryRow) {
    GridFixture f;
    f.Rows({{"1", "a", "A"}, {"2", "b", "B"}, {"3", "c", "A"}});
    GridModel grid(f.ex, f.Services());
    grid.Start();
    grid.MoveTo(2, 1);
    grid.ButtonClick(2); // insert
    EXPECT_EQ(grid.CellText(2, 1), "");
    EXPECT_EQ(grid.CellText(3, 1), "2");
    EXPECT_EQ(grid.CellText(4, 1), "3");
    grid.ButtonClick(3); // delete the empty row again
    EXPECT_EQ(grid.CellText(2, 1), "2");
    EXPECT_EQ(grid.CellText(4, 1), "");
    grid.MoveTo(3, 1);
    grid.ButtonClick(3); // the last data row is emptied
    EXPECT_FALSE(grid.RowHasData(3));
    grid.MoveTo(10, 1);
    grid.ButtonClick(3); // below all data: nothing
    EXPECT_TRUE(grid.RowHasData(2));

    grid.SetCellText(500, 1, "5");
    grid.MoveTo(1, 1);
    grid.ButtonClick(2); // row 500 holds data: refused, nothing lost
    EXPECT_EQ(grid.CellText(1, 1), "1");
    EXPECT_EQ(grid.CellText(500, 1), "5");
    EXPECT_EQ(f.messages.size(), 1u);
}

TEST(GridButtonsTest, ConfirmDropsBlankRowsAndAsksAboutIncompleteRows) {
    GridFixture f;
    f.Rows({{"1", "a", "A"}, {"", "", ""}, {"3", "c", "B"}, {"4", "", "A"}});
    GridModel grid(f.ex, f.Services());
    grid.Start();
    f.answers = {false};
    grid.ButtonClick(0);
    EXPECT_EQ(f.questions.size(), 1u);
    ASSERT_TRUE(grid.Closed());
    EXPECT_EQ(f.ex.MaskResult, 0);
    EXPECT_EQ(f.ex.DataBuffer[0], "3");
    EXPECT_EQ(f.ex.DataBuffer[4], "3"); // the former row 3 is row 2
    EXPECT_EQ(f.ex.DataBuffer[8], "");  // row 3 keeps its blank cell
    EXPECT_EQ(f.ex.DataBuffer[9], "A");
}

TEST(GridButtonsTest, YesToTheQuestionKeepsTheFormOpenAndKindFourNeverAsks) {
    GridFixture f;
    f.Rows({{"1", "", ""}});
    GridModel grid(f.ex, f.Services());
    grid.Start();
    f.answers = {true};
    grid.ButtonClick(0);
    EXPECT_FALSE(grid.Closed());

    GridFixture four(4);
    four.Rows({{"1", "", ""}});
    GridModel partial(four.ex, four.Services());
    partial.Start();
    partial.ButtonClick(0);
    EXPECT_TRUE(four.questions.empty());
    EXPECT_EQ(four.ex.DataBuffer[0], "1");

    GridFixture none;
    GridModel empty(none.ex, none.Services());
    empty.Start();
    empty.ButtonClick(0);
    EXPECT_TRUE(none.questions.empty());
    EXPECT_EQ(none.ex.DataBuffer[0], "0");
}

// A refused cell under edit blocks help until it is mended; cancel leaves at once, with no check
// and no message, and hands nothing back.
TEST(GridButtonsTest, ARefusedCellBlocksHelpButNotCancel) {
    GridFixture f(3);
    GridModel grid(f.ex, f.Services());
    grid.Start();
    f.ex.MaskResult = 7;
    f.Type(grid, "95");
    grid.ButtonClick(2);
    EXPECT_EQ(f.helpIndex, -1);
    EXPECT_EQ(f.ex.MaskResult, 7);
    const std::size_t told = f.messages.size();
    EXPECT_GT(told, 0u);
    grid.Character(gridkeys::kEscape);
    grid.ButtonClick(2); // kind 3: help on the general help's number
    EXPECT_EQ(f.helpIndex, 12);
    f.Type(grid, "95");
    const std::string buffer0 = f.ex.DataBuffer[0];
    grid.ButtonClick(1);
    EXPECT_TRUE(grid.Closed());
    EXPECT_EQ(f.ex.MaskResult, 1);
    EXPECT_EQ(f.messages.size(), told);
    EXPECT_EQ(f.ex.DataBuffer[0], buffer0);
}

} // namespace
} // namespace orvelt::editors
