// Scripted answers of the two entry forms (one line of the answer file each).
//
// Field form base1:   <button>[|<value 1>|<value 2>|...]
//   The values go to fields 1, 2, ... in order (choice fields first, each as its option number
//   counted from 1; text fields as text), each followed by leaving the field (its check and
//   message run); fields not listed keep their values. Then button <button> is clicked:
//   0 confirm, 1 cancel, 2 and up help (the form stays open and takes the next line).
//   Example: "0|Cantiere nord|||Rilievo 2026" (titles), "1" (cancel).
// Grid form base2_32: <button>[|<row 1>|<row 2>|...], a row being its cells separated by ";"
//   When rows are given, they are typed over the table from row 1 and every other cell is emptied;
//   each cell is checked as a pasted value is (same messages; a refused value is emptied, a too
//   long one cut). A row given keeps its place in the table (a family its member list); a row
//   left without data is emptied for good.
//   Then button <button> is clicked on the cell under edit (row 1, column 1): 0 confirm (the
//   incomplete-row question takes the next line as a message-box answer), 1 cancel, 2 and 3 insert
//   or delete row 1 (kinds 2 and 4), other buttons help; the form stays open while it is not closed
//   and takes the next line. Example: "0|45;120;1;2;3;30;15|60;200;0;0;5;35;0".
//   "<button>@<row>" first moves the cursor to column 1 of that row (1 to 500), as a click on it
//   would: "3@2" deletes row 2.
// A line that does not start with a whole number is skipped (logged) and the next line is taken.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace orvelt::editors {

struct FormAnswer {
    int button = 0;
    int row = 0; // grid: the row the cursor moves to before the click (0: it stays)
    bool hasValues = false;
    std::vector<std::string> values;            // field form
    std::vector<std::vector<std::string>> rows; // grid form
};

std::optional<FormAnswer> ParseFieldFormAnswer(const std::string& line);
std::optional<FormAnswer> ParseGridFormAnswer(const std::string& line);

} // namespace orvelt::editors
