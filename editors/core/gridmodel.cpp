/*
 * Keeps the grid entry form as plain data: a row-major table holding the header row, 500 data rows
 * and a column of row numbers, a key for each row, the cursor and the cell under edit. The
 * constructor loads all of this from the exchange area, and Confirm packs the rows back into it.
 * In between, cursor moves go through SetCurrent or MoveTo into EnterCell. EnterCell checks the
 * cell being left through validazionedati and CheckAndMessage, and steps back on a refusal.
 * internalMove_ marks the moves and message boxes the model makes itself, so that they raise no
 * cell entry. Paste checks the whole clipboard text before it writes any of it.
 */
#include "editors/core/gridmodel.h"

#include "base/numbers.h"
#include "texts/translate.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace orvelt::editors {

namespace {

// Title of the warning and question boxes in this file: the translated text followed by an
// exclamation mark.
std::string WarningTitle() {
    return Translate("ATTENZIONE") + "!";
}

std::string Trimmed(std::string_view text) {
    return std::string(TrimBlanks(text));
}

} // namespace

std::string ClipboardLineEnds(const std::string& text) {
    std::string out;
    // Reserves an eighth more than the input as room for the added CRs; the string still grows
    // past that if it needs to.
    out.reserve(text.size() + text.size() / 8);
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            // A CR followed by LF counts as one line end, so "a\rb\nc\r\n" becomes
            // "a\r\nb\r\nc\r\n".
            if (i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            out += "\r\n";
        } else if (text[i] == '\n') {
            out += "\r\n";
        } else {
            out += text[i];
        }
    }
    return out;
}

// Returns the text unchanged when it has fewer than six CR LF; otherwise it cuts after the sixth.
// Seven lines, each ending in CR LF, leave the first six plus the dots. With exactly six lines, at
// equals the size and the text is returned whole.
std::string PastePreview(const std::string& text) {
    std::size_t at = 0;
    for (int found = 0; found < 6; ++found) {
        const std::size_t crlf = text.find("\r\n", at);
        if (crlf == std::string::npos)
            return text;
        at = crlf + 2;
    }
    // The dots tell of more lines; six lines and nothing after them are shown as they are.
    return at == text.size() ? text : text.substr(0, at) + "......";
}

// Row 0 gets the column names (elements 0 to C of CurrentColumnNames) and column 0 gets the row
// numbers before any data is read. internalMove_ stays true while the data loads, so no cell entry
// runs, and it also stays true when the load is refused.
GridModel::GridModel(DialogExchange& exchange, GridServices services)
    : exchange_(exchange), services_(std::move(services)) {
    columns_ = exchange_.ColumnCount;
    caption_ = exchange_.CurrentMaskTitle;
    internalMove_ = true;
    cells_.assign(static_cast<std::size_t>((kGridDataRows + 1) * (columns_ + 1)), std::string());
    for (int c = 0; c <= columns_; ++c)
        Cell(0, c) = exchange_.CurrentColumnNames[static_cast<std::size_t>(c)];
    for (int r = 1; r <= kGridDataRows; ++r)
        Cell(r, 0) = FormatInteger(r);

    // Element 0: the row count, optionally "|" and a caption that replaces the mask title.
    const std::string& head = exchange_.DataBuffer[0];
    const std::size_t bar = head.find('|');
    // NumericPrefix reads the number at the front of the part before the bar, or of the whole text
    // when there is no bar: "3|Title" gives 3 rows and the caption "Title".
    double rows = NumericPrefix(std::string_view(head).substr(0, bar));
    if (bar != std::string::npos)
        caption_ = head.substr(bar + 1);
    if (!std::isfinite(rows) || rows > kGridDataRows)
        return; // more rows than the grid holds
    // Fractions are dropped and a count of zero or below loads no rows, so 2.7 gives 2.
    rowCount_ = rows > 0 ? static_cast<int>(std::floor(rows)) : 0;
    int k = 0;
    for (int r = 1; r <= rowCount_; ++r) {
        for (int c = 1; c <= columns_; ++c)
            Cell(r, c) = Trimmed(exchange_.DataBuffer[static_cast<std::size_t>(++k)]);
        // Only rows that the exchange's RowKeys reaches get a key; the others keep 0, meaning no
        // identity.
        if (static_cast<std::size_t>(r) < exchange_.RowKeys.size())
            rowKeys_[static_cast<std::size_t>(r)] = exchange_.RowKeys[static_cast<std::size_t>(r)];
    }
    // Reached only by a load of at most 500 rows; otherwise Loaded() stays false and internal
    // moves stay on.
    internalMove_ = false;
    freshCell_ = false;
    loaded_ = true;
}

// Sets the remembered cell to (1,1) with its text and key, then moves to row 2 and back. Each move
// checks the cell it leaves, and the entry on (1,1) marks that cell fresh and shows its column's
// help. The calls with column 1 do nothing while the cursor is already in column 1.
void GridModel::Start() {
    previousCol_ = 1;
    previousRow_ = 1;
    entryText_ = CellText(1, 1);
    entryKey_ = RowKey(1);
    SetCurrent(2, col_);
    SetCurrent(row_, 1);
    SetCurrent(1, col_);
    SetCurrent(row_, 1);
}

const std::string& GridModel::ColumnName(int c) const {
    return CellText(0, c);
}

// Row-major layout: row r, column c sits at r*(C+1)+c, so with C = 4, row 2 column 3 is element
// 13.
const std::string& GridModel::CellText(int row, int col) const {
    return cells_[static_cast<std::size_t>(row * (columns_ + 1) + col)];
}

std::string& GridModel::Cell(int row, int col) {
    return cells_[static_cast<std::size_t>(row * (columns_ + 1) + col)];
}

void GridModel::SetCellText(int row, int col, std::string text) {
    // Cells outside the table are ignored; the header row and column 0 may be written.
    if (row >= 0 && row <= kGridDataRows && col >= 0 && col <= columns_)
        Cell(row, col) = std::move(text);
}

bool GridModel::RowHasData(int row) const {
    for (int c = 1; c <= columns_; ++c)
        if (!TrimBlanks(CellText(row, c)).empty())
            return true;
    return false;
}

int GridModel::RowKey(int row) const {
    // Row 0 and rows outside 1 to 500 have no key, so they give 0.
    return row >= 1 && row <= kGridDataRows ? rowKeys_[static_cast<std::size_t>(row)] : 0;
}

void GridModel::ForgetIfBlank(int row) {
    if (row >= 1 && row <= kGridDataRows && !RowHasData(row))
        rowKeys_[static_cast<std::size_t>(row)] = 0;
}

void GridModel::ForgetBlankRows() {
    for (int r = 1; r <= kGridDataRows; ++r)
        ForgetIfBlank(r);
}

// Searches upward from row 500 and stops at lowest. When no row from lowest to 500 holds data it
// returns lowest - 1: with lowest 3 and rows 3 to 500 blank, it gives 2.
int GridModel::LastDataRowFrom(int lowest) const {
    for (int r = kGridDataRows; r >= lowest && r >= 1; --r)
        if (RowHasData(r))
            return r;
    return lowest - 1;
}

// The type, minimum, maximum and help of column c come from the same index of the exchange's field
// arrays; column 0 reads element 0.
ColumnRules GridModel::Rules(int col) const {
    const auto c = static_cast<std::size_t>(col);
    return {exchange_.CurrentFieldTypes[c], exchange_.CurrentFieldMins[c], exchange_.CurrentFieldMaxs[c],
            exchange_.CurrentFieldHelps[c]};
}

// The grid control's current-cell change: each change raises the cell-entry handling.
void GridModel::SetCurrent(int row, int col) {
    // Unlike MoveTo, this accepts row 0 and column 0; EnterCell then does nothing for them.
    if (row < 0 || row > kGridDataRows || col < 0 || col > columns_)
        return;
    // A move to the cell that is already current raises no entry.
    if (row == row_ && col == col_)
        return;
    row_ = row;
    col_ = col;
    EnterCell();
}

void GridModel::MoveTo(int row, int col) {
    // One move of the cursor (a click or an arrow key) raises one cell entry.
    if (row < 1 || col < 1 || row > kGridDataRows || col > columns_) return;
    if (row == row_ && col == col_) return;
    row_ = row;
    col_ = col;
    EnterCell();
}

void GridModel::EnterCell() {
    // Moves the model makes itself, and moves onto the header row or column, run no check.
    if (internalMove_ || row_ == 0 || col_ == 0)
        return;
    if (col_ != previousCol_ || row_ != previousRow_) {
        freshCell_ = true;
        // Checks the cell being left (previousRow_, previousCol_), not the cell being entered.
        validazionedati();
        if (!cellValid_) {
            // On a refusal the cursor goes back to the refused cell under internalMove_, so this
            // step back raises no new entry. entryText_ stays the text the refused cell had on
            // entry, and Escape restores that text.
            internalMove_ = true;
            col_ = previousCol_;
            row_ = previousRow_;
            internalMove_ = false;
        } else {
            // On an accepted move, the entered cell's text and row key are kept for Escape, and
            // this cell becomes the one the next move checks.
            entryText_ = CellText(row_, col_);
            entryKey_ = RowKey(row_);
            previousCol_ = col_;
            previousRow_ = row_;
        }
    }
    // The help label follows the cursor's column whether or not the move was refused.
    ShowColumnHelp();
}

void GridModel::ShowColumnHelp() {
    label_ = GridHelpText(exchange_.CurrentFieldHelps[static_cast<std::size_t>(col_)]);
}

// Checks one cell against its column's rules and reports a refusal in a critical message titled
// with the column name. A too-long value is cut to the length of the type text before the message.
// When pasted is true, any other refused value is emptied after the message, so the cell does not
// keep it.
Refusal GridModel::CheckAndMessage(int row, int col, bool pasted) {
    const ColumnRules rules = Rules(col);
    const Refusal refusal = CheckGridCell(CellText(row, col), rules);
    if (refusal == Refusal::None)
        return refusal;
    if (refusal == Refusal::TooLong)
        Cell(row, col) = CellText(row, col).substr(0, rules.type.size());
    const bool wasInternal = internalMove_;
    // internalMove_ keeps focus changes made by the message box from raising a cell entry. The
    // earlier value is put back afterwards, so nested callers keep theirs.
    internalMove_ = true;
    if (services_.message)
        services_.message(
            RefusalMessage(refusal, GridRangeNumber(rules.minimum), GridRangeNumber(rules.maximum)),
            ColumnName(col), true);
    internalMove_ = wasInternal;
    if (pasted && refusal != Refusal::TooLong)
        Cell(row, col).clear();
    return refusal;
}

void GridModel::WriteCellChecked(int row, int col, std::string text) {
    if (row < 1 || row > kGridDataRows || col < 1 || col > columns_)
        return;
    // The value is trimmed before the check, as PasteWhole trims pasted values.
    Cell(row, col) = Trimmed(text);
    const bool wasInternal = internalMove_;
    internalMove_ = true;
    CheckAndMessage(row, col, true);
    internalMove_ = wasInternal;
    // A value emptied by the check can leave its row blank, which drops the row's key.
    ForgetIfBlank(row);
}

// Sets cellValid_ from a check of the remembered cell; when there is no remembered cell, it stays
// true. When a check runs, it also sets internalMove_ to false, so callers set it again where they
// need it.
void GridModel::validazionedati() {
    cellValid_ = true;
    if (previousRow_ < 1 || previousCol_ < 1)
        return;
    if (CheckAndMessage(previousRow_, previousCol_, false) != Refusal::None)
        cellValid_ = false;
    internalMove_ = false;
}

void GridModel::KeyDown(int keyCode, int shift) {
    // The code is kept so that Character can tell which key preceded character 46.
    lastKeyCode_ = keyCode;
    if (keyCode == gridkeys::kF2 && shift == 0)
        OpenEditLine();
    else if (keyCode == gridkeys::kInsert && shift == 1)
        Paste();
}

void GridModel::Character(int k) {
    using namespace gridkeys;
    if (row_ < 1 || col_ < 1)
        return;
    // In a freshly entered cell, the first typed character replaces the text; the listed control
    // characters keep the text.
    if (freshCell_ && k != kEnter && k != kBackspace && k != kPoint && k != kEscape && k != kCopy &&
        k != kPaste)
        Cell(row_, col_).clear();
    freshCell_ = false;
    if (k == kEnter) {
        // Enter moves one column right, and from the last column to column 1 of the next row; in
        // the last column of row 500 the cursor stays where it is.
        if (col_ < columns_) {
            SetCurrent(row_, col_ + 1);
        } else if (row_ < kGridDataRows) {
            // Two moves, each with its own cell entry: first down in the same column, then to
            // column 1.
            SetCurrent(row_ + 1, col_);
            SetCurrent(row_, 1);
            // Scrolls by one row once the cursor is more than 14 rows below the top row: top 1 and
            // row 16 give top 2.
            if (row_ - topRow_ > 14)
                ++topRow_;
        }
    } else if (k == kEscape) {
        // Undoes the edit of the cell, and with it the loss of the row's identity.
        Cell(row_, col_) = entryText_;
        // The key is given back only to a row that holds data again and has no key; a row that
        // kept its key is left alone.
        if (RowHasData(row_) && RowKey(row_) == 0)
            rowKeys_[static_cast<std::size_t>(row_)] = entryKey_;
        // Marked fresh again, so the next typed character replaces the restored text.
        freshCell_ = true;
    } else if (k == kBackspace ||
               (k == kPoint && lastKeyCode_ != kPeriodKey && lastKeyCode_ != kDecimalKey)) {
        std::string& text = Cell(row_, col_);
        if (!text.empty())
            text.pop_back();
        // Removing the last character can leave the row blank, which drops its key.
        ForgetIfBlank(row_);
    } else if (k == kCopy) {
        Copy();
    } else if (k == kPaste) {
        Paste();
    } else if (k >= 0 && k <= 255) {
        Cell(row_, col_) += static_cast<char>(k);
    }
}

void GridModel::OpenEditLine() {
    // The edit line starts from the cell's current text, and nothing is written until
    // CloseEditLine.
    editLineOpen_ = true;
    editLineText_ = CellText(row_, col_);
    label_.clear(); // the grid loses the focus
}

void GridModel::CloseEditLine(bool writeBack, const std::string& text) {
    // Writes back only when asked and only while the edit line is open on a data cell; the text is
    // stored as given, without a rules check.
    if (writeBack && editLineOpen_ && row_ >= 1 && col_ >= 1) {
        Cell(row_, col_) = text;
        ForgetIfBlank(row_);
    }
    editLineOpen_ = false;
    editLineText_.clear();
}

void GridModel::LabelClick() {
    if (services_.message)
        services_.message(label_, caption_, false);
}

void GridModel::Copy() {
    internalMove_ = true;
    // Copies rows 1 to the last row holding data at or below the cursor; when no such row holds
    // data, it copies rows 1 to the row above the cursor. Cells are separated by tabs and each row
    // ends in the platform's line end. With the cursor on row 1 and no data, nothing is copied.
    const int last = LastDataRowFrom(row_);
    if (last > 0) {
        std::string text;
        for (int r = 1; r <= last; ++r) {
            for (int c = 1; c <= columns_; ++c) {
                text += CellText(r, c);
                if (c < columns_)
                    text += '\t';
            }
            text += kClipboardLineEnd;
        }
        if (services_.setClipboardText)
            services_.setClipboardText(text);
    }
    internalMove_ = false;
}

void GridModel::Paste() {
    internalMove_ = true;
    // The cursor is saved here and put back after the paste, whatever was written.
    const int c0 = col_, r0 = row_;
    // Lines may end in CR LF, LF or CR (other programs and platforms): all are read as CR LF.
    std::string rest = ClipboardLineEnds(services_.clipboardText ? services_.clipboardText() : std::string());
    const std::string confirm = Translate("Confermate l'inserimento dei seguenti dati") + "?";
    // With listingQuestion, the preview is shown apart from the question; otherwise it is joined
    // to the question after a CR LF. When neither service is given, go is false and nothing is
    // pasted.
    const bool go = services_.listingQuestion
                        ? services_.listingQuestion(confirm, PastePreview(rest), WarningTitle())
                        : services_.question && services_.question(confirm + "\r\n" + PastePreview(rest), WarningTitle());
    if (go)
        PasteWhole(rest, r0, c0);
    // Restored under internalMove_, so no cell entry runs.
    col_ = c0;
    row_ = r0;
    internalMove_ = false;
}

// The paste is taken whole or not at all: every value is placed and checked first; a refused
// value, a line beyond row 500 or a No to overwriting writes nothing.
void GridModel::PasteWhole(std::string rest, int r0, int c0) {
    // One planned write; none of them reaches the cells before every check has passed.
    struct Write {
        int row, col;
        std::string value;
    };
    std::vector<Write> writes;
    bool beyondLastRow = false;
    // Every line is pasted, the last one also without a line end (text copied from an editor
    // seldom has one); a text of blanks alone holds no line.
    if (TrimBlanks(rest).empty())
        rest.clear();
    // Each pass takes one line for one row, starting at the cursor's row. A line for row 501 stops
    // the reading and refuses the paste.
    for (int row = r0; !rest.empty(); ++row) {
        if (row > kGridDataRows) {
            beyondLastRow = true;
            break;
        }
        const std::size_t end = rest.find("\r\n");
        // A tab is appended so the same loop also reads the line's last value; the loop ends once
        // no tab is left.
        std::string line = rest.substr(0, end) + "\t";
        // The values of a line that go beyond column C land one after the other in column C.
        for (int col = c0; line.find('\t') != std::string::npos; col = std::min(col + 1, columns_)) {
            // With the cursor in column C-1, the line "a\tb\tc" plans a for column C-1, then b and
            // c both for column C, and the later value stands.
            const std::size_t tab = line.find('\t');
            writes.push_back({row, col, Trimmed(std::string_view(line).substr(0, tab))});
            line = Trimmed(std::string_view(line).substr(tab + 1));
        }
        // After the last line (no CR LF left), rest is emptied, which ends the loop; otherwise the
        // next line is read, trimmed, from after the CR LF.
        rest = end == std::string::npos ? std::string() : Trimmed(std::string_view(rest).substr(end + 2));
    }

    std::vector<std::string> refusedCells, reasons;
    // Every planned value is checked against its column. Each refused cell is listed with its row,
    // column, column name and value, and each distinct reason is listed once.
    for (const Write& w : writes) {
        const ColumnRules rules = Rules(w.col);
        const Refusal refusal = CheckGridCell(w.value, rules);
        if (refusal == Refusal::None)
            continue;
        refusedCells.push_back(Translate("riga") + " " + FormatInteger(w.row) + ", " + Translate("colonna") + " " +
                               FormatInteger(w.col) + " (" + ColumnName(w.col) + "): \"" + w.value + "\"");
        std::string reason =
            refusal == Refusal::TooLong
                ? Translate("Il dato introdotto eccede la lunghezza ammessa.")
                : RefusalMessage(refusal, GridRangeNumber(rules.minimum), GridRangeNumber(rules.maximum));
        // A range refusal is prefixed with its column name, so the reason tells whose range it
        // quotes.
        if (refusal == Refusal::OutOfRange)
            reason = ColumnName(w.col) + ": " + reason;
        if (std::find(reasons.begin(), reasons.end(), reason) == reasons.end())
            reasons.push_back(reason);
    }
    // The row-limit notice, used both for the refusal and after a paste that reaches row 500.
    const auto rowLimit = [this] {
        if (services_.message)
            services_.message(Translate("Non \xE8 possibile inserire un numero di righe superiore a") + " " +
                                  FormatInteger(kGridDataRows),
                              WarningTitle(), true);
    };
    if (!refusedCells.empty()) {
        std::string text = Translate("Nessun dato \xE8 stato inserito: questi valori incollati non sono accettati.") +
                           "\r\n" + RefusedListing(refusedCells);
        for (const std::string& reason : reasons)
            text += reason + "\r\n";
        if (services_.message)
            services_.message(text.substr(0, text.size() - 2), WarningTitle(), true);
        return;
    }
    // Checked after the values, so refused values are reported before the row limit.
    if (beyondLastRow) {
        rowLimit();
        return;
    }

    // One question before anything is overwritten; a value written by this paste counts too.
    std::map<std::pair<int, int>, std::string> after;
    bool overwrites = false;
    for (const Write& w : writes) {
        const auto found = after.find({w.row, w.col});
        const std::string& now = found != after.end() ? found->second : CellText(w.row, w.col);
        overwrites = overwrites || !TrimBlanks(now).empty();
        after[{w.row, w.col}] = w.value;
    }
    // A No, or no question service, writes nothing.
    if (overwrites &&
        !(services_.question &&
          services_.question(
              Translate("Uno o pi\xF9 dati sono gi\xE0 presenti nella tabella. Volete sovrascriverli") + "?",
              WarningTitle())))
        return;
    for (const Write& w : writes)
        Cell(w.row, w.col) = w.value;
    // Runs after all writes, so a row's key is dropped only when the whole row ends up blank.
    for (const Write& w : writes)
        ForgetIfBlank(w.row); // a line of blank values empties its row
    // A line written in the last row: the limit is told, as after any line that reaches it.
    if (!writes.empty() && writes.back().row == kGridDataRows)
        rowLimit();
}

// Shifts the rows from the cursor row down to the last row holding data by one, with their keys,
// and empties the cursor row as a new row without a key. With the cursor on row 3 and data to row
// 5, rows 5, 4 and 3 move to 6, 5 and 4, and row 3 is cleared. With no data at or below the
// cursor, only the cursor row is cleared.
void GridModel::InsertRow() {
    internalMove_ = true;
    const int r0 = row_;
    const int last = LastDataRowFrom(r0);
    // True exactly when row 500 holds data.
    if (r0 <= last && last >= kGridDataRows) {
        // Row 500 holds data: nothing can move down, and no row may be lost.
        if (services_.message)
            services_.message(Translate("Non \xE8 possibile inserire un numero di righe superiore a") + " " +
                                  FormatInteger(kGridDataRows),
                              WarningTitle(), true);
        internalMove_ = false;
        return;
    }
    if (r0 <= last) {
        for (int i = last + 1; i >= r0 + 1; --i) {
            for (int c = 1; c <= columns_; ++c)
                Cell(i, c) = CellText(i - 1, c);
            rowKeys_[static_cast<std::size_t>(i)] = rowKeys_[static_cast<std::size_t>(i - 1)];
        }
    }
    for (int c = 1; c <= columns_; ++c)
        Cell(r0, c).clear();
    rowKeys_[static_cast<std::size_t>(r0)] = 0; // a new row
    internalMove_ = false;
}

// Moves the rows below the cursor, up to the last row holding data, up by one with their keys, and
// empties the last of them. With the cursor on row 3 and data to row 5, rows 4 and 5 move to 3 and
// 4, and row 5 is cleared. With no data at or below the cursor, nothing changes.
void GridModel::DeleteRow() {
    internalMove_ = true;
    const int r0 = row_;
    const int last = LastDataRowFrom(r0);
    if (r0 <= last) {
        for (int i = r0; i <= last - 1; ++i) {
            for (int c = 1; c <= columns_; ++c)
                Cell(i, c) = CellText(i + 1, c);
            rowKeys_[static_cast<std::size_t>(i)] = rowKeys_[static_cast<std::size_t>(i + 1)];
        }
        for (int c = 1; c <= columns_; ++c)
            Cell(last, c).clear();
        rowKeys_[static_cast<std::size_t>(last)] = 0;
    }
    internalMove_ = false;
    ShowColumnHelp();
}

void GridModel::ButtonClick(int i) {
    if (i == 1) {
        // Cancel leaves the form at any time: the cell under edit is not checked, nothing is handed back.
        exchange_.MaskResult = 1;
        closed_ = true;
        return;
    }
    // Any other button first checks the cell under edit; a refusal puts the cursor back on that
    // cell and does nothing else.
    validazionedati();
    if (!cellValid_) {
        internalMove_ = true;
        col_ = previousCol_;
        row_ = previousRow_;
        internalMove_ = false;
        return;
    }
    // MaskResult is set before the action, so a confirm that leaves the form open still leaves it
    // at 0.
    exchange_.MaskResult = i;
    // Buttons 2 and 3 insert and delete rows only for mask kinds 2 and 4; for other kinds, and for
    // buttons 4 and up, help opens.
    const int kind = exchange_.CurrentMaskKind;
    if (i == 0)
        Confirm();
    else if (i == 1)
        closed_ = true;
    else if ((i == 2 || i == 3) && (kind == 2 || kind == 4))
        i == 2 ? InsertRow() : DeleteRow();
    else
        Help();
}

// Packs the rows that hold data into the exchange area, in order and without the blank rows
// between them, and closes the form once SaveValues accepts them.
void GridModel::Confirm() {
    internalMove_ = true;
    const int last = LastDataRowFrom(1);
    // Kinds other than 4 first look for a blank cell in rows 1 to the last row holding data; a Yes
    // to checking leaves the form open with nothing written.
    if (exchange_.CurrentMaskKind != 4) {
        bool incomplete = false;
        for (int r = 1; r <= last && !incomplete; ++r)
            for (int c = 1; c <= columns_ && !incomplete; ++c)
                if (TrimBlanks(CellText(r, c)).empty())
                    incomplete = true;
        // Uses checkQuestion when given, otherwise question; with neither, no question is asked
        // and the confirm goes on.
        const auto& ask = services_.checkQuestion ? services_.checkQuestion : services_.question;
        if (incomplete && ask &&
            ask(Translate("Alcune righe di dati non sono state completate: volete controllare i dati "
                          "inseriti") +
                    "?",
                WarningTitle())) {
            internalMove_ = false;
            return;
        }
    }
    int n = 0, k = 0;
    // Element 0 is a placeholder, so the key of the n-th packed row sits at index n, where the
    // constructor reads it.
    exchange_.RowKeys.assign(1, 0);
    for (int r = 1; r <= last; ++r) {
        if (!RowHasData(r))
            continue;
        ++n;
        exchange_.RowKeys.push_back(RowKey(r));
        for (int c = 1; c <= columns_; ++c)
            exchange_.DataBuffer[static_cast<std::size_t>(++k)] = Trimmed(CellText(r, c));
    }
    rowCount_ = n;
    // Element 0 gets the count alone; a caption read at load is not written back.
    exchange_.DataBuffer[0] = FormatInteger(n);
    internalMove_ = false;
    // The editor writes its file while the form is open: a file that cannot be written keeps
    // every row in the form.
    if (exchange_.SaveValues && !exchange_.SaveValues(exchange_))
        return;
    closed_ = true;
}

void GridModel::Help() {
    // The leading number of the general help text, rounded to the nearest integer, picks the
    // topic; outside 0 to 200, no help opens.
    const double g = std::nearbyint(NumericPrefix(exchange_.GeneralHelp()));
    if (g >= 0 && g <= 200 && services_.help)
        services_.help(static_cast<int>(g));
}

} // namespace orvelt::editors
