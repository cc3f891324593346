/*
 * Moves a pen table between its file and a document, and edits it. Reading turns the file's pens,
 * palette colours and sheet offsets into a document, converting texts from code page 437 unless
 * the file carries the text mark. Writing lays the document out as text lines that end in that
 * mark, so a file written here reads back without conversion. The model edits one current pen,
 * chosen by its position among the pens that have a description, and the palette. Confirm checks
 * the two margin texts, stores them and writes the whole table to the given path.
 */
#include "editors/core/pentable_editor.h"

#include "base/numbers.h"
#include "base/textfile.h"
#include "editors/core/cellrules.h"
#include "plot/pentable.h"
#include "plot/varsub.h"
#include "texts/translate.h"

#include <cmath>

namespace orvelt::editors {

namespace {

// Texts of a file without the mark are taken as old files may hold them, in code page 437.
void FromOldCodePage(bool marked, std::string& text) {
    if (!marked)
        plot::OemToAnsiText(text);
}

// Range and caption of one numeric field, used both to check the field's text and to word its
// refusal.
struct FieldRange {
    double lowest;
    double highest;
    const char* caption; // Italian, a key of the text table
};

// Width runs from 0 to kPenWidthHighest, and both margins share the range -kSheetMarginLimit to
// kSheetMarginLimit. Top falls through to the return after the switch, which also serves any value
// the cases do not list.
FieldRange RangeOf(PenField field) {
    switch (field) {
    case PenField::Width:
        return {0.0, kPenWidthHighest, "Spessore (mm)"};
    case PenField::Left:
        return {-kSheetMarginLimit, kSheetMarginLimit, "Sinistro"};
    case PenField::Top:
        break;
    }
    return {-kSheetMarginLimit, kSheetMarginLimit, "Superiore"};
}

// The value of a text the field's check accepted (empty: 0).
double FieldValue(const std::string& text) {
    return NumericPrefix(text);
}

} // namespace

// Returns no value when the text is accepted; otherwise returns the refusal message with the
// field's limits formatted as numbers.
std::optional<std::string> PenFieldRefusal(PenField field, const std::string& text) {
    const FieldRange range = RangeOf(field);
    const Refusal refusal = CheckTextField(text, "0", range.lowest, range.highest);
    if (refusal == Refusal::None)
        return std::nullopt;
    return RefusalMessage(refusal, FieldRangeNumber(range.lowest), FieldRangeNumber(range.highest));
}

std::string PenFieldTitle(PenField field) {
    return Translate(RangeOf(field).caption);
}

// Joins the program folder with a name made of "module", the text ModuleNumberTwoDigits gives for
// the number, the suffix and the .CFG extension.
std::string PenTableFilePath(const std::string& programFolder, int moduleNumber, const std::string& suffix) {
    return JoinPath(programFolder, "module" + ModuleNumberTwoDigits(moduleNumber) + suffix + ".CFG");
}

Status ReadPenTableDocument(const std::string& path, PenTableDocument& table) {
    plot::PenTableFile file;
    // On a read error the status is returned and table is left as it was, because the document is
    // built in a local and moved into table only at the end.
    if (Status s = plot::ReadPenTableFile(path, file); !s.ok())
        return s;
    // A file this editor wrote holds Windows-1252 texts, marked after its margins: its texts are
    // taken as they stand, so whatever was typed reads back unchanged.
    const bool marked = file.line153 == kPenTableTextMark;
    PenTableDocument read;
    for (int p = 1; p <= kPens; ++p) {
        const plot::PenTableFile::PenLines& lines = file.pens[static_cast<std::size_t>(p)];
        PenEntry& pen = read.pens[static_cast<std::size_t>(p)];
        // Descriptions are trimmed; font and colour names are taken as read.
        pen.description = std::string(TrimBlanks(lines.description));
        FromOldCodePage(marked, pen.description);
        pen.paletteIndex = lines.paletteIndex;
        pen.width = lines.widthMm;
        pen.fontName = lines.fontName;
        FromOldCodePage(marked, pen.fontName);
    }
    // Pens and colours are numbered from 1; element 0 of each array is neither read nor written
    // here.
    for (int c = 1; c <= kColours; ++c) {
        PaletteColour& colour = read.colours[static_cast<std::size_t>(c)];
        colour.name = file.colours[static_cast<std::size_t>(c)].name;
        FromOldCodePage(marked, colour.name);
        colour.value = file.colours[static_cast<std::size_t>(c)].value;
    }
    read.sheetOffsetX = file.sheetOffsetX;
    read.sheetOffsetY = file.sheetOffsetY;
    table = std::move(read);
    return Status::Success();
}

// Writes four lines per pen (description, palette index, width, font) and two per colour (name,
// then value with a blank on each side). Then come the two offsets and, last, the text mark that
// ReadPenTableDocument looks for.
std::string PenTableDocumentText(const PenTableDocument& table) {
    std::string out;
    for (int p = 1; p <= kPens; ++p) {
        const PenEntry& pen = table.pens[static_cast<std::size_t>(p)];
        AppendLine(out, pen.description);
        AppendLine(out, plot::FormatNumberDot(pen.paletteIndex));
        AppendLine(out, plot::FormatNumberDot(pen.width));
        AppendLine(out, pen.fontName);
    }
    for (int c = 1; c <= kColours; ++c) {
        const PaletteColour& colour = table.colours[static_cast<std::size_t>(c)];
        AppendLine(out, colour.name);
        AppendLine(out, " " + FormatInteger(colour.value) + " ");
    }
    AppendLine(out, " " + plot::FormatNumberDot(table.sheetOffsetX) + " ");
    AppendLine(out, " " + plot::FormatNumberDot(table.sheetOffsetY) + " ");
    AppendLine(out, kPenTableTextMark);
    return out;
}

Status WritePenTableDocument(const std::string& path, const PenTableDocument& table) {
    return WriteFileAtomic(path, PenTableDocumentText(table));
}

// Selects the first pen that has a description; when no pen has one, SelectElement fails and
// currentPen_ keeps its initial value.
PenTableEditorModel::PenTableEditorModel(PenTableDocument table) : table_(std::move(table)) {
    SelectElement(0);
}

std::vector<std::string> PenTableEditorModel::Elements() const {
    std::vector<std::string> elements;
    for (int p = 1; p <= kPens; ++p)
        if (!table_.pens[static_cast<std::size_t>(p)].description.empty())
            elements.push_back(table_.pens[static_cast<std::size_t>(p)].description);
    return elements;
}

// The index counts only pens with a description, and a description shared by several pens selects
// the first of them. An index out of range returns false and keeps the current pen.
bool PenTableEditorModel::SelectElement(int index) {
    const std::vector<std::string> elements = Elements();
    if (index < 0 || index >= static_cast<int>(elements.size()))
        return false;
    for (int p = 1; p <= kPens; ++p) {
        if (table_.pens[static_cast<std::size_t>(p)].description ==
            elements[static_cast<std::size_t>(index)]) {
            currentPen_ = p;
            return true;
        }
    }
    return false;
}

void PenTableEditorModel::ClickColour(int k) {
    // Index 0 is accepted here, while DoubleClickColour takes only 1 to kColours.
    if (currentPen_ > 0 && k >= 0 && k <= kColours)
        table_.pens[static_cast<std::size_t>(currentPen_)].paletteIndex = k;
}

void PenTableEditorModel::SetWidthText(const std::string& text) {
    // A width the check refuses is dropped without a message, and the pen keeps its width.
    if (currentPen_ > 0 && !PenFieldRefusal(PenField::Width, text))
        table_.pens[static_cast<std::size_t>(currentPen_)].width = FieldValue(text);
}

void PenTableEditorModel::ChooseFont(const std::string& font) {
    if (currentPen_ > 0)
        table_.pens[static_cast<std::size_t>(currentPen_)].fontName = font;
}

// Asks for a new colour starting from the current one. With no picker, a cancelled pick or the
// same colour, nothing changes and the result is false. A new colour also takes a new name: the
// one askName returns, or empty when the name is cancelled or askName is not given.
bool PenTableEditorModel::DoubleClickColour(
    int k, const std::function<std::optional<long>(long)>& pickColour,
    const std::function<std::optional<std::string>(const std::string&)>& askName) {
    if (k < 1 || k > kColours)
        return false;
    PaletteColour& colour = table_.colours[static_cast<std::size_t>(k)];
    const long chosen = pickColour ? pickColour(colour.value).value_or(colour.value) : colour.value;
    if (chosen == colour.value)
        return false;
    colour.value = chosen;
    colour.name = askName ? askName(colour.name).value_or(std::string()) : std::string();
    return true;
}

Status PenTableEditorModel::Confirm(const std::string& leftText, const std::string& topText,
                                    const std::string& path) {
    // Left is checked before Top. The first refused text returns a Malformed status carrying that
    // text and its refusal message, with nothing stored or written.
    for (const auto& [field, text] : {std::pair{PenField::Left, &leftText}, std::pair{PenField::Top, &topText}})
        if (const auto refusal = PenFieldRefusal(field, *text))
            return Status::ReaderError(StatusCode::Malformed, {}, 0, *text, *refusal);
    table_.sheetOffsetX = FieldValue(leftText);
    table_.sheetOffsetY = FieldValue(topText);
    // The offsets are stored in the model before the write, so they stay even when the write
    // fails; the write's status is returned.
    return WritePenTableDocument(path, table_);
}

} // namespace orvelt::editors
