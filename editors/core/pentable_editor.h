// The pen table of the current language as the pen table editor Editacfg holds it: 30 pens with
// their descriptions, 15 named palette colours, the two sheet margins; reading, writing and the
// editing rules without the window.
#pragma once

#include "base/status.h"
#include "plot/pentable.h"

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace orvelt::editors {

inline constexpr int kPens = 30;
inline constexpr int kColours = 15;

struct PenEntry {
    std::string description;
    int paletteIndex = 0; // 0 to 15; 0 = not drawn
    double width = 0;     // mm
    std::string fontName;
    bool operator==(const PenEntry&) const = default;
};

struct PaletteColour {
    std::string name;
    long value = 0; // red + 256 green + 65536 blue
    bool operator==(const PaletteColour&) const = default;
};

struct PenTableDocument {
    std::array<PenEntry, kPens + 1> pens{};            // 1 to 30
    std::array<PaletteColour, kColours + 1> colours{}; // 1 to 15
    double sheetOffsetX = 0;                           // cm, left margin
    double sheetOffsetY = 0;                           // cm, top margin
};

// The pen table file of the program folder: "module", the module number in two digits, the
// language suffix, ".CFG".
std::string PenTableFilePath(const std::string& programFolder, int moduleNumber, const std::string& suffix);

// The line after the margins by which the editor marks the texts of a file it wrote as
// Windows-1252 (readers ignore lines after 152).
inline constexpr const char* kPenTableTextMark = "Windows-1252";

// Reads the file by the one reader of the plot library (plot::ReadPenTableFile: the same refusals on
// the same lines as every plot). Descriptions trimmed; descriptions, font names and colour names through OemToAnsiText unless the
// file carries the mark (then as they stand).
Status ReadPenTableDocument(const std::string& path, PenTableDocument& table);
// The 152 lines of the file and the mark.
std::string PenTableDocumentText(const PenTableDocument& table);
Status WritePenTableDocument(const std::string& path, const PenTableDocument& table);

// The editor's number fields: the thickness of the current pen (mm) and the two sheet margins (cm).
enum class PenField { Width, Left, Top };
// Their ranges, the ones every reader of the file takes: a pen up to a centimetre wide, margins up
// to a metre either way.
inline constexpr double kPenWidthHighest = plot::kPenWidthHighestMm;
inline constexpr double kSheetMarginLimit = plot::kSheetMarginLimitCm;

// The check every entry form makes of a number field, when it is left and on Conferma: only the
// characters of a number, a point as decimal separator, a value within the field's range; an empty
// field is 0. nullopt when `text` is accepted, otherwise the message of the refusal.
std::optional<std::string> PenFieldRefusal(PenField field, const std::string& text);
// The field's caption, the title of its message.
std::string PenFieldTitle(PenField field);

// The editor's rules on the table it holds.
class PenTableEditorModel {
public:
    explicit PenTableEditorModel(PenTableDocument table);

    const PenTableDocument& Table() const { return table_; }
    // The drawing elements: the non-empty descriptions in pen order (List1).
    std::vector<std::string> Elements() const;
    // Selects entry `index` (from 0) of Elements(): the current pen is the first pen whose
    // description equals that entry. False when there is no such entry.
    bool SelectElement(int index);
    int CurrentPen() const { return currentPen_; }
    const PenEntry& Pen() const { return table_.pens[static_cast<std::size_t>(currentPen_)]; }

    void ClickColour(int k);                    // 0 = not drawn
    // The text typed as thickness: the pen takes its value when the field's check accepts it, and
    // keeps its width otherwise (the refusal is told when the field is left or confirmed).
    void SetWidthText(const std::string& text);
    void ChooseFont(const std::string& font);
    // Double-click on colour k (1 to 15): the picker gets the colour value and returns the chosen
    // one (nullopt: closed without a choice); a different colour asks for the name with
    // askName(default) (nullopt: the input box was cancelled, which gives an empty name). True when
    // the colour changed.
    bool DoubleClickColour(int k, const std::function<std::optional<long>(long)>& pickColour,
                           const std::function<std::optional<std::string>(const std::string&)>& askName);
    // Confirm: the margins from their box texts, then the file is written whole. A margin the
    // field's check refuses writes nothing (Malformed naming it).
    Status Confirm(const std::string& leftText, const std::string& topText, const std::string& path);

private:
    PenTableDocument table_;
    int currentPen_ = 0;
};

} // namespace orvelt::editors
