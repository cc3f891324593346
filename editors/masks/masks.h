// The entry-dialog masks: what each dialog shows (title, fields or grid columns with names,
// types, ranges and help lines, option lists, buttons, help topics), read once at start-up from
// the mask files shipped in the program folder.
#pragma once

#include "base/status.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace orvelt {

// Limits of the mask tables: 20 masks (each start table also needs the entry after the last
// mask, so 19 load), 100 option lines, 301 field descriptions and 101 button captions over all
// masks; per mask at most 25 fields (field form), 16 described columns (grid form), 6 buttons.
inline constexpr int kMaxMasks = 19;
inline constexpr int kMaxChoiceLines = 100;
inline constexpr int kMaxFieldDescriptions = 301;
inline constexpr int kMaxButtonCaptions = 101;
inline constexpr int kMaxFieldFormFields = 25;
inline constexpr int kMaxGridColumns = 16;
inline constexpr int kMaxMaskButtons = 6;
inline constexpr int kMaxHelpNumber = 200; // help numbers index HelpContextIds 0 to 200

// The mask tables, all masks one after another. Masks are numbered from 1; the start tables
// hold one entry more than the masks (the end of the last mask's lists).
struct MaskTables {
    std::vector<int> MaskKinds{0};              // index 1.. : 1 field form, 2 to 4 grid form
    std::vector<std::string> MaskTitles{""};    // translated
    std::vector<int> MaskChoiceStart{0};        // into MaskChoiceLists (0-based)
    std::vector<std::string> MaskChoiceLists;   // option lists, each option ended by "|"
    std::vector<int> MaskFieldStart{0};         // into the five field tables (0-based)
    std::vector<std::string> MaskFieldNames;
    std::vector<std::string> MaskFieldTypes;
    std::vector<double> MaskFieldMins;
    std::vector<double> MaskFieldMaxs;
    std::vector<std::string> MaskFieldHelps;
    std::vector<std::string> MaskGeneralHelps{""};
    std::vector<int> MaskButtonStart{0};        // into MaskButtonCaptions (0-based)
    std::vector<std::string> MaskButtonCaptions;
    std::vector<int> MaskHelpNumbers{0};        // 0 when the file has no "MN=" line

    int count() const { return static_cast<int>(MaskKinds.size()) - 1; }
};

// The texts a mask passes through the translation and the code-page conversion of the suite.
struct MaskTextServices {
    std::function<std::string(std::string_view)> translate;
    std::function<void(std::string&)> oemToAnsi;
};

// A field name line: with a "[", the text before the first "[" (trimmed) translated, then a
// blank and the rest of the line from "[" on, untranslated; otherwise the whole line translated;
// the result trimmed.
std::string MaskFieldName(std::string_view line, const MaskTextServices& texts);

// What an editor relies on in its mask: a grid of `describedColumns` columns (column 0
// included), or, when that is 0, a field form with no choice field and `textFields` text fields.
struct MaskShape {
    int describedColumns = 0;
    int textFields = 0;
};

// The shapes of the four masks of the data-set editors, in the order the start-up loads them
// (edittab, editfam, editfro, edittit).
std::vector<MaskShape> EditorMaskShapes();

// Reads the mask files in order into the tables as masks 1, 2, ... A missing file, a file that
// ends early, an item of the wrong sort, a kind other than 1 to 4, no button, a help number
// outside 0 to 200, a table limit exceeded, or (for mask m with shapes[m - 1] given) a mask of
// another shape gives an error status naming the file and the line (Status::line, item and
// reason); the tables are then incomplete and must not be used.
Status LoadMasks(const std::vector<std::string>& paths, const MaskTextServices& texts, MaskTables& tables,
                 const std::vector<MaskShape>& shapes = {});

} // namespace orvelt
