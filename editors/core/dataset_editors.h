// The data-set editors: titles, face parameters, survey and families. Each names a mask, puts
// the values into the exchange area, shows the entry form through the driver and writes the
// data-set file. No window here: the form and the message boxes come in through EditorUi.
#pragma once

#include "editors/core/exchange.h"
#include "dataset/dataset_memory.h"
#include "dataset/surveyfile.h"

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace orvelt::editors {

inline constexpr int kEditorTableRows = 300; // rows 1 to 300 of the survey and family tables

// Masks of the editors, in the order the start-up loads them.
inline constexpr int kSurveyMask = 1, kFamiliesMask = 2, kFaceMask = 3, kTitlesMask = 4;

// A family as the editor shows it: dip, dip direction, friction angle (degrees), cohesion as stored.
using FamilyEditRow = std::array<double, 4>;

// The editors' tables, kept for the whole run (SurveyCount and FamilyEditCount are in the
// DataSetMemory), and the exchange area of the entry dialogs.
struct EditorTables {
    std::vector<dataset::SurveyRecord> SurveyTable =
        std::vector<dataset::SurveyRecord>(kEditorTableRows + 1); // row 0 unused
    std::vector<FamilyEditRow> FamilyEditTable = std::vector<FamilyEditRow>(kEditorTableRows + 1);
    DialogExchange exchange;
};

struct EditorUi {
    // Message box with OK: critical icon or none.
    std::function<void(const std::string& text, const std::string& title, bool critical)> message;
    // Question box with Yes and No: true for Yes. Without it every question is answered No.
    std::function<bool(const std::string& text, const std::string& title)> question;
    // A question whose Yes replaces the file on disk: No is its answer to Enter and Esc. Without
    // it `question` asks.
    std::function<bool(const std::string& text, const std::string& title)> replaceQuestion;
    // Shows the form of the current mask modally (see ShowMask).
    FormRunner showForm;
};

// Everything an editor works on.
struct EditorContext {
    const std::string& dataSet; // CurrentDataSet, the base path
    dataset::DataSetMemory& memory;
    const MaskTables& masks;
    EditorTables& tables;
    const EditorUi& ui;
};

// Each editor writes its file while its form is still open (SaveValues of the exchange area): a
// file that cannot be written is told once and the form stays open with everything typed, to be
// confirmed again or cancelled. A file that its reader refuses is told, and is replaced only when
// the user answers Yes to replacing it and then confirms the form; otherwise it stays as it is.
void EditTit(const EditorContext& context);
void EdizioneParametri(const EditorContext& context);
void EdizioneRilievo(const EditorContext& context);
void EdizioneFamiglie(const EditorContext& context);

// Family row conversions between the families file (radians) and the editor (degrees).
FamilyEditRow FamilyRowFromFile(double plunge, double angle, double friction, double cohesion);
// Values 3 to 6 of the file: plunge, angle (not wrapped), friction in radians, cohesion.
std::array<double, 4> FamilyFileValues(const FamilyEditRow& row);

// Rows 1 to `count` after a confirmation: the all-zero rows (four zeros) are carried behind the
// others, keeping their order; `rowKeys` (entries 1 to count, when given) moves with the rows.
// Returns the number of families left in front.
int CompactFamilies(std::vector<FamilyEditRow>& table, int count, std::vector<int>* rowKeys = nullptr);

// The member lists of the confirmed families from their grid rows: family i takes the list of the
// family of the file that its row was loaded as (rowKeys[i], counted from 1); a family typed into
// an empty or inserted row (key 0) has none.
std::vector<std::vector<int>> MemberListsOfRows(const std::vector<std::vector<int>>& fileMembers,
                                                const std::vector<int>& rowKeys, int count);

} // namespace orvelt::editors
