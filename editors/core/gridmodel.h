// The grid entry form base2_32 without its window: the table of 500 data rows, the cursor and
// the cell under edit, typing, the edit line, copy and paste, insert and delete of rows, the
// check of the cell under edit and the buttons. The Qt form shows this model and feeds it the
// user's moves, keys and clicks; tests drive it directly.
#pragma once

#include "editors/core/cellrules.h"
#include "editors/core/exchange.h"

#include <functional>
#include <string>
#include <vector>

namespace orvelt::editors {

inline constexpr int kGridDataRows = 500; // rows 1 to 500; row 0 is the header row

// Character and key codes the grid acts on.
namespace gridkeys {
inline constexpr int kEnter = 13, kEscape = 27, kBackspace = 8, kPoint = 46, kCopy = 3, kPaste = 22;
inline constexpr int kF2 = 113, kInsert = 45, kPeriodKey = 190, kDecimalKey = 110;
} // namespace gridkeys

// What the model asks of the platform.
struct GridServices {
    // A message box with OK: critical icon (true) or information icon (false).
    std::function<void(const std::string& text, const std::string& title, bool critical)> message;
    // A question box with Yes and No: true for Yes.
    std::function<bool(const std::string& text, const std::string& title)> question;
    std::function<std::string()> clipboardText;
    std::function<void(const std::string& text)> setClipboardText;
    // Help topic at index g of HelpContextIds.
    std::function<void(int index)> help;
    // A question box with Yes and No that shows `listing` one line a line below the question; when
    // not given, the question box shows the question and the listing as one text.
    std::function<bool(const std::string& text, const std::string& listing, const std::string& title)>
        listingQuestion;
    // The question on Conferma whether to check incomplete rows: true for Yes (check: the form
    // stays open), which Enter, Esc and the close box answer too, since it loses nothing. When not
    // given, `question` asks it.
    std::function<bool(const std::string& text, const std::string& title)> checkQuestion;
};

class GridModel {
public:
    // Loads the form from the current mask and DataBuffer of `exchange` (which the model writes
    // back on confirm). Check Loaded(): a row count above 500 is refused (nothing shown).
    GridModel(DialogExchange& exchange, GridServices services);

    bool Loaded() const { return loaded_; }
    // Runs the last step of the load: the cursor moves that open the form on row 1, column 1
    // (validating as a user's moves do). Call once the form is ready to show messages.
    void Start();

    int Columns() const { return columns_; }
    const std::string& Caption() const { return caption_; }
    const std::string& ColumnName(int c) const;
    const std::string& CellText(int row, int col) const;
    void SetCellText(int row, int col, std::string text); // as the grid control would (no event)
    int Row() const { return row_; }
    int Col() const { return col_; }
    int TopRow() const { return topRow_; }
    void SetTopRow(int row) { topRow_ = row; }
    const std::string& HelpLabel() const { return label_; }
    bool Closed() const { return closed_; }
    int PreviousRow() const { return previousRow_; }
    int PreviousCol() const { return previousCol_; }
    bool FreshCell() const { return freshCell_; }
    bool CellValid() const { return cellValid_; }
    // A row holds data when one of its cells in columns 1 to C is not blank.
    bool RowHasData(int row) const;
    // The identity the row carries (RowKeys of the exchange area); 0 for none.
    int RowKey(int row) const;
    // Rows holding no data lose their identity (after the cells were written from outside).
    void ForgetBlankRows();

    // The user moves the cursor (arrow keys, mouse): the cell-entry handling runs.
    void MoveTo(int row, int col);
    void KeyDown(int keyCode, int shift);
    void Character(int code);
    // The edit line: opened by double click or F2; Enter writes it back, Escape drops it.
    void OpenEditLine();
    bool EditLineOpen() const { return editLineOpen_; }
    const std::string& EditLineText() const { return editLineText_; }
    void CloseEditLine(bool writeBack, const std::string& text);
    void GridLostFocus() { label_.clear(); }
    // A click on the help label shows its text.
    void LabelClick();
    // Button i: validates the cell under edit first; 0 confirm, 1 cancel, 2/3 insert/delete row
    // (kinds 2 and 4) or help (kind 3), 4 and up help. A confirm hands the rows to the editor's
    // SaveValues before the form closes; when it fails the form stays open as it stands.
    void ButtonClick(int i);

    // Writes `text` into a cell and checks it as a pasted value is checked (same message; a
    // refused value is emptied, a too long one cut). For scripted answers.
    void WriteCellChecked(int row, int col, std::string text);

    void validazionedati();
    void Copy();
    void Paste();
    void InsertRow();
    void DeleteRow();

private:
    void SetCurrent(int row, int col);
    void EnterCell();
    void ShowColumnHelp();
    int LastDataRowFrom(int lowest) const;
    Refusal CheckAndMessage(int row, int col, bool pasted);
    void Confirm();
    void PasteWhole(std::string rest, int r0, int c0);
    void Help();
    ColumnRules Rules(int col) const;
    std::string& Cell(int row, int col);
    // A row left without data by a change is no longer the row it was.
    void ForgetIfBlank(int row);

    DialogExchange& exchange_;
    GridServices services_;
    bool loaded_ = false;
    int columns_ = 0;
    std::string caption_;
    std::vector<std::string> cells_; // (kGridDataRows + 1) x (columns_ + 1)
    int row_ = 1, col_ = 1, topRow_ = 1;
    int previousRow_ = 1, previousCol_ = 1;
    std::string entryText_;
    int entryKey_ = 0; // the identity of the row of the cell under edit when the cursor entered it
    std::vector<int> rowKeys_ = std::vector<int>(kGridDataRows + 1, 0);
    bool freshCell_ = false;
    bool internalMove_ = false;
    bool cellValid_ = true;
    int lastKeyCode_ = 0;
    int rowCount_ = 0;
    std::string label_;
    bool editLineOpen_ = false;
    std::string editLineText_;
    bool closed_ = false;
};

// The line end that copy puts on the clipboard: the platform's own.
#ifdef _WIN32
inline constexpr const char* kClipboardLineEnd = "\r\n";
#else
inline constexpr const char* kClipboardLineEnd = "\n";
#endif

// Clipboard text with every line end (CR LF, LF or a lone CR) written as CR LF.
std::string ClipboardLineEnds(const std::string& text);

// The clipboard preview of a paste: up to and including the sixth CR LF, then "......" when more
// text follows.
std::string PastePreview(const std::string& text);

} // namespace orvelt::editors
