#include "editors/core/dataset_editors.h"

#include "base/numbers.h"
#include "base/textfile.h"
#include "dataset/faceparametersfile.h"
#include "dataset/familiesfile.h"
#include "editors/core/cellrules.h"
#include "platform/charset.h"
#include "plot/varsub.h"
#include "texts/translate.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace orvelt::editors {

namespace {

using plot::FormatNumberDot;

std::string WarningTitle() {
    return Translate("ATTENZIONE") + "!";
}

void Message(const EditorContext& context, const std::string& text, bool critical) {
    if (context.ui.message)
        context.ui.message(text, WarningTitle(), critical);
}

void ReportFailure(const EditorContext& context, const Status& status) {
    Message(context, StatusMessage(status), true);
}

bool NoDataSet(const EditorContext& context) {
    if (!context.dataSet.empty())
        return false;
    Message(context, Translate("Occorre definire il nome del file prima di poter editare i dati."), true);
    return true;
}

void TooManyRows(const EditorContext& context, const std::string& path) {
    Message(context,
            Translate("Il file contiene pi\xF9 righe di quante l'editor ne possa gestire (al massimo 300):") +
                "\r\n" + platform::FileNameText(path),
            true);
}

// Reads B.tit into TitleLines 1 to 4 when it exists (not shown by the grid editors).
void ReadTitlesIfPresent(const EditorContext& context) {
    const std::string path = context.dataSet + ".tit";
    if (!FileExists(path))
        return;
    dataset::TitlesFile titles;
    if (ReadTitlesFile(path, titles).ok())
        for (std::size_t i = 0; i < 4; ++i)
            context.memory.TitleLines[i + 1] = titles.lines[i];
}

// The row count a grid form hands back, or -1 after telling that it is more than the editor's
// table holds (the form then stays open, so no row is lost).
int ConfirmedRows(const EditorContext& context, const DialogExchange& exchange) {
    const double n = NumericPrefix(exchange.DataBuffer[0]);
    if (n <= kEditorTableRows)
        return n > 0 ? static_cast<int>(n) : 0;
    Message(context,
            Translate("Non \xE8 possibile inserire un numero di righe superiore a") + " " + FormatInteger(kEditorTableRows),
            true);
    return -1;
}

bool Ask(const EditorContext& context, const std::string& text) {
    return context.ui.question && context.ui.question(text, WarningTitle());
}

// A question whose Yes replaces what the file holds.
bool AskToReplace(const EditorContext& context, const std::string& text) {
    if (context.ui.replaceQuestion)
        return context.ui.replaceQuestion(text, WarningTitle());
    return Ask(context, text);
}

// A file its reader refuses: tells why and asks whether what the user enters now replaces it.
// Without a Yes nothing is shown and the file stays as it is.
bool ReplaceRefusedFile(const EditorContext& context, const Status& status) {
    const std::string why = StatusMessage(status);
    if (!context.ui.question) {
        Message(context, why, true);
        return false;
    }
    return AskToReplace(context, why + "\r\n\r\n" +
                            Translate("Il contenuto del file andr\xE0 perso. Volete sostituire il file con i dati "
                                      "che inserite ora") +
                            "?");
}

// The file's write failure told once; false keeps the form open.
bool Written(const EditorContext& context, const Status& status) {
    if (!status.ok())
        ReportFailure(context, status);
    return status.ok();
}

double Cell(const DialogExchange& exchange, int row, int columns, int c) {
    return NumericPrefix(exchange.DataBuffer[static_cast<std::size_t>((row - 1) * columns + c)]);
}

void SetCell(DialogExchange& exchange, int row, int columns, int c, const std::string& text) {
    exchange.DataBuffer[static_cast<std::size_t>((row - 1) * columns + c)] = text;
}

double Degrees(double radians) {
    return radians * 45.0 / std::atan(1.0);
}

double Radians(double degrees) {
    return degrees * std::atan(1.0) / 45.0;
}

double FromNorthDegrees(double radians) {
    double v = 90.0 - RoundHalfUp(Degrees(radians), 3);
    if (v < 0)
        v += 360.0;
    else if (v > 360)
        v -= 360.0;
    return v;
}

// The face of the form's five fields (unit weight in kN/m3, dip, dip direction, width, height)
// with the kept second value of the file.
dataset::FaceParameters FaceFromFields(const std::vector<std::string>& texts, double kept) {
    const auto field = [&](std::size_t k) { return k < texts.size() ? NumericPrefix(texts[k]) : 0.0; };
    return {field(0) / 10, kept, field(1), field(2), field(3), field(4)};
}

// The face as the chain reads it back from the written file (seven decimals).
dataset::FaceParameters WrittenFace(const dataset::FaceParameters& face) {
    dataset::FaceParameters written = face;
    dataset::ReadFaceParametersText(dataset::FaceParametersFileText(face), {}, written);
    return written;
}

// The form's text field (from 0) that a refusal of the face check names.
int FaceFieldOf(const std::string& reason) {
    const char* reasons[] = {dataset::kUnitWeightNotPositive, dataset::kFaceDipOutOfLimits,
                             dataset::kFaceDipDirectionOutOfLimits, dataset::kFaceWidthNotPositive,
                             dataset::kFaceHeightNotPositive};
    for (int k = 0; k < 5; ++k)
        if (reason == reasons[k])
            return k;
    return 0;
}

// Where a refused value of a file stands in the grid: the record (row key) its row was loaded as,
// and its grid column (0 when the grid does not show it).
struct CellOfRefused {
    int record = 0;
    int column = 0;
};

// The refused values whose cells the confirmed rows (1 to `rows`, `columns` a row) still hold
// empty, each as the reader names it: such a cell would be written as 0.
std::vector<std::string> RefusedCellsLeftEmpty(const DialogExchange& ex, int rows, int columns,
                                               const std::vector<dataset::RefusedValue>& refused,
                                               const std::function<CellOfRefused(const dataset::RefusedValue&)>& cellOf) {
    std::vector<std::string> empty;
    for (const dataset::RefusedValue& value : refused) {
        const CellOfRefused cell = cellOf(value);
        if (cell.record < 1 || cell.column < 1)
            continue;
        // The row the record's row has become (row 0 holds no record).
        const auto at = std::find(ex.RowKeys.begin(), ex.RowKeys.end(), cell.record);
        const int r = static_cast<int>(at - ex.RowKeys.begin());
        if (at != ex.RowKeys.end() && r >= 1 && r <= rows &&
            TrimBlanks(ex.DataBuffer[static_cast<std::size_t>((r - 1) * columns + cell.column)]).empty())
            empty.push_back(ComposeDetail(Translate("riga"), value.line, value.token, Translate(value.reason)));
    }
    return empty;
}

} // namespace

void EditTit(const EditorContext& context) {
    if (context.dataSet.empty()) {
        Message(context, Translate("Non \xE8 possibile editare dati prima di aver aperto un file."), false);
        return;
    }
    const std::string path = context.dataSet + ".tit";
    auto& lines = context.memory.TitleLines;
    if (FileExists(path)) {
        dataset::TitlesFile titles;
        if (Status s = ReadTitlesFile(path, titles); !s.ok()) {
            ReportFailure(context, s); // a file that cannot be read is not overwritten
            return;
        }
        for (std::size_t i = 0; i < 4; ++i)
            lines[i + 1] = titles.lines[i];
    }
    DialogExchange& exchange = context.tables.exchange;
    if (!OpenMask(exchange, context.masks, kTitlesMask))
        return;
    for (int i = 1; i <= 4; ++i)
        SetField(exchange, i, lines[static_cast<std::size_t>(i)]);
    // Written on Conferma while the form is open; a cancelled form writes nothing.
    exchange.SaveValues = [&context, &path, &lines](DialogExchange& ex) {
        dataset::TitlesFile titles;
        for (std::size_t i = 0; i < 4; ++i)
            titles.lines[i] = GetField(ex, static_cast<int>(i) + 1);
        if (!Written(context, WriteTitlesFile(path, titles)))
            return false;
        for (std::size_t i = 0; i < 4; ++i)
            lines[i + 1] = titles.lines[i];
        return true;
    };
    ShowMask(exchange, context.ui.showForm);
    CloseMask(exchange);
}

void EdizioneParametri(const EditorContext& context) {
    if (NoDataSet(context))
        return;
    const std::string path = context.dataSet + ".PAR";
    auto& p = context.memory.FaceParameters;
    if (FileExists(path)) {
        dataset::FaceParameters face;
        const Status s = ReadFaceParametersFile(path, face);
        const bool layout = s.code == StatusCode::EndOfFile || s.code == StatusCode::Malformed;
        if (!s.ok() && !layout) {
            ReportFailure(context, s); // a file that cannot be read is not overwritten
            return;
        }
        // A file of another layout is shown with the values read before the refusal, and
        // replaced only when the user wants it so.
        if (!s.ok() && !ReplaceRefusedFile(context, s))
            return;
        p = {face.unitWeight,       face.parameter2, face.faceDip,
             face.faceDipDirection, face.faceWidth,  face.faceHeight};
    }
    DialogExchange& exchange = context.tables.exchange;
    if (!OpenMask(exchange, context.masks, kFaceMask))
        return;
    SetField(exchange, 1, FormatNumberDot(10 * p[0]));
    for (int i = 2; i <= 5; ++i)
        SetField(exchange, i, FormatNumberDot(p[static_cast<std::size_t>(i)]));
    const double kept = p[1];
    // The face as the file will hold it must pass the chain's own check before the form closes.
    exchange.ConfirmValues = [kept, &path](const std::vector<std::string>& texts) -> std::optional<ConfirmRefusal> {
        const Status status = dataset::CheckFaceParameters(WrittenFace(FaceFromFields(texts, kept)), path);
        if (status.ok())
            return std::nullopt;
        // The refusal quotes the field as typed (an empty field: nothing), not the value it stands for.
        const int field = FaceFieldOf(status.reason);
        const auto at = static_cast<std::size_t>(field);
        const std::string typed = at < texts.size() ? std::string(TrimBlanks(texts[at])) : std::string();
        return ConfirmRefusal{field, ComposeDetail(Translate("riga"), 0, typed, Translate(status.reason))};
    };
    // Written on Conferma while the form is open; a cancelled form writes nothing, so no face is
    // made up for the data set.
    exchange.SaveValues = [&context, &path, &p, kept](DialogExchange& ex) {
        std::vector<std::string> texts;
        for (int i = 1; i <= 5; ++i)
            texts.push_back(GetField(ex, i));
        const dataset::FaceParameters face = FaceFromFields(texts, kept);
        // A form that hands back a face the chain refuses: nothing is written or kept.
        if (Status s = dataset::CheckFaceParameters(WrittenFace(face), path); !s.ok()) {
            ReportFailure(context, s);
            return false;
        }
        if (!Written(context, WriteFaceParametersFile(path, face)))
            return false;
        p = {face.unitWeight, face.parameter2, face.faceDip, face.faceDipDirection, face.faceWidth, face.faceHeight};
        return true;
    };
    ShowMask(exchange, context.ui.showForm);
    CloseMask(exchange);
}

// Tells that the survey holds values that are no numbers: the reader's refusal of the first (as
// every program that reads the survey tells it), the next few and how many more, and that the
// editor shows them as empty cells and leaves the file as it is unless the user confirms changes.
void TellRefusedSurveyValues(const EditorContext& context, const Status& status,
                             const std::vector<dataset::RefusedValue>& refused) {
    std::vector<std::string> others;
    for (std::size_t k = 1; k < refused.size(); ++k)
        others.push_back(ComposeDetail(Translate("riga"), refused[k].line, refused[k].token, Translate(refused[k].reason)));
    Message(context,
            StatusMessage(status) + "\r\n" + RefusedListing(others) +
                Translate("I valori che non si leggono come numeri sono mostrati come celle vuote: il file resta "
                          "com'\xE8 se non confermate dati cambiati."),
            true);
}

// Tells that the survey holds values out of their limits (a trace's start beyond the maps'
// coordinates, a dip over 90, ...): the reader's refusal of the first, as every program that
// reads the survey tells it, the next few, and that the rows can be mended in the form but not
// written as they are.
void TellValuesOutOfLimits(const EditorContext& context, const std::string& path,
                           const std::vector<dataset::ValueOutOfLimits>& found) {
    std::vector<std::string> others;
    for (std::size_t k = 1; k < found.size(); ++k)
        others.push_back(ComposeDetail(Translate("riga"), dataset::kSurveyHeaderLines + found[k].record,
                                       dataset::SurveyValueText(found[k].value), Translate(found[k].reason)));
    Message(
        context,
        StatusMessage(dataset::SurveyValueRefusal(found.front(), path)) + "\r\n" + RefusedListing(others) +
            Translate(
                "I valori fuori dei limiti sono mostrati come sono: il rilievo si scrive solo dopo averli "
                "corretti."),
        true);
}

void EdizioneRilievo(const EditorContext& context) {
    if (NoDataSet(context))
        return;
    ReadTitlesIfPresent(context);
    const std::string path = context.dataSet + ".ril";
    auto& table = context.tables.SurveyTable;
    int& count = context.memory.SurveyCount;
    dataset::SurveyFile survey; // nine empty header lines unless the file gives them
    std::vector<dataset::RefusedValue> refused;
    const bool existed = FileExists(path);
    if (existed) {
        if (Status s = ReadSurveyFile(path, survey, &refused); !s.ok()) {
            if (refused.empty()) {
                ReportFailure(context, s);
                return;
            }
            if (survey.records.size() <= static_cast<std::size_t>(kEditorTableRows))
                TellRefusedSurveyValues(context, s, refused);
        }
        if (survey.records.size() > static_cast<std::size_t>(kEditorTableRows)) {
            TooManyRows(context, path);
            return;
        }
        if (const auto found = dataset::ValuesOutOfLimits(survey.records); !found.empty())
            TellValuesOutOfLimits(context, path, found);
        for (std::size_t k = 0; k < survey.records.size(); ++k)
            table[k + 1] = survey.records[k];
        count = static_cast<int>(survey.records.size());
    }

    DialogExchange& exchange = context.tables.exchange;
    if (!OpenMask(exchange, context.masks, kSurveyMask))
        return;
    exchange.DataBuffer[0] = FormatInteger(count);
    // Each row is the record of its number, so that a refused value is found after rows were
    // inserted or deleted.
    exchange.RowKeys.assign(static_cast<std::size_t>(count) + 1, 0);
    for (int r = 1; r <= count; ++r) {
        exchange.RowKeys[static_cast<std::size_t>(r)] = r;
        const dataset::SurveyRecord& rec = table[static_cast<std::size_t>(r)];
        const double values[7] = {rec.dip,         rec.dipDirection, rec.traceX,       rec.traceY,
                                  rec.traceLength, rec.friction,     10 * rec.cohesion};
        for (int c = 1; c <= 7; ++c)
            SetCell(exchange, r, 7, c, FormatNumberDot(values[c - 1]));
    }
    // A value that is no number is shown as an empty cell, never as a number made up for it.
    for (const dataset::RefusedValue& value : refused)
        SetCell(exchange, static_cast<int>(value.line - dataset::kSurveyHeaderLines), 7, value.column, "");
    // The rows as shown, without the rows the grid drops as blank, to tell an unchanged confirm.
    std::vector<std::string> shown;
    for (int r = 1; r <= count; ++r) {
        const auto first = exchange.DataBuffer.begin() + (r - 1) * 7 + 1;
        if (std::any_of(first, first + 7, [](const std::string& cell) { return !cell.empty(); }))
            shown.insert(shown.end(), first, first + 7);
    }
    // On Conferma, while the form is open: confirmed as shown, the file stays as it is, byte for
    // byte; otherwise it is written, after a question when cells of refused values are still empty
    // (they would be written as 0).
    exchange.SaveValues = [&](DialogExchange& ex) {
        const int rows = ConfirmedRows(context, ex);
        if (rows < 0)
            return false;
        const bool unchanged = static_cast<std::size_t>(rows) * 7 == shown.size() &&
                               std::equal(shown.begin(), shown.end(), ex.DataBuffer.begin() + 1);
        std::vector<dataset::SurveyRecord> records;
        for (int r = 1; r <= rows; ++r)
            records.push_back({Cell(ex, r, 7, 1), Cell(ex, r, 7, 2), Cell(ex, r, 7, 3), Cell(ex, r, 7, 4),
                               Cell(ex, r, 7, 5), Cell(ex, r, 7, 6), Cell(ex, r, 7, 7) / 10});
        if (!(existed && unchanged)) {
            const std::vector<std::string> empty = RefusedCellsLeftEmpty(
                ex, rows, 7, refused, [](const dataset::RefusedValue& value) {
                    return CellOfRefused{static_cast<int>(value.line - dataset::kSurveyHeaderLines), value.column};
                });
            if (!empty.empty() &&
                !AskToReplace(context, Translate("Queste celle di valori del file che non si leggevano come numeri sono "
                                        "ancora vuote e sarebbero scritte come 0:") +
                                  "\r\n" + RefusedListing(empty) + Translate("Volete scriverle come 0") + "?"))
                return false;
            // A value the chain refuses (one read from the file as it was) is not written: the
            // form stays open on it.
            if (const auto found = dataset::ValuesOutOfLimits(records); !found.empty()) {
                std::vector<std::string> cells;
                for (const dataset::ValueOutOfLimits& value : found) {
                    const auto row = static_cast<int>(value.record);
                    const std::string name(
                        TrimBlanks(ex.CurrentColumnNames[static_cast<std::size_t>(value.column)]));
                    cells.push_back(
                        Translate("riga") + " " + FormatInteger(row) + ", " + Translate("colonna") + " " +
                        FormatInteger(value.column) + (name.empty() ? "" : " (" + name + ")") + ": \"" +
                        std::string(TrimBlanks(
                            ex.DataBuffer[static_cast<std::size_t>((row - 1) * 7 + value.column)])) +
                        "\" " + Translate(value.reason));
                }
                Message(
                    context,
                    Translate("Il rilievo non \xE8 stato scritto: questi valori sono fuori dei loro limiti. "
                              "Correggerli e confermare di nuovo.") +
                        "\r\n" + RefusedListing(cells),
                    true);
                return false;
            }
            survey.records = records;
            if (!Written(context, WriteSurveyFile(path, survey)))
                return false;
        }
        count = rows;
        for (int r = 1; r <= rows; ++r)
            table[static_cast<std::size_t>(r)] = records[static_cast<std::size_t>(r - 1)];
        return true;
    };
    ShowMask(exchange, context.ui.showForm);
    CloseMask(exchange);
}

FamilyEditRow FamilyRowFromFile(double plunge, double angle, double friction, double cohesion) {
    return {FromNorthDegrees(plunge), FromNorthDegrees(angle), Degrees(friction), cohesion};
}

std::array<double, 4> FamilyFileValues(const FamilyEditRow& row) {
    const double halfPi = 2 * std::atan(1.0);
    return {halfPi - Radians(row[0]), halfPi - Radians(row[1]), Radians(row[2]), row[3]};
}

int CompactFamilies(std::vector<FamilyEditRow>& table, int count, std::vector<int>* rowKeys) {
    std::vector<FamilyEditRow> kept, zeros;
    std::vector<int> keptKeys, zeroKeys;
    for (int r = 1; r <= count; ++r) {
        const auto at = static_cast<std::size_t>(r);
        const int key = rowKeys && at < rowKeys->size() ? (*rowKeys)[at] : 0;
        if (table[at] == FamilyEditRow{0, 0, 0, 0}) {
            zeros.push_back(table[at]);
            zeroKeys.push_back(key);
        } else {
            kept.push_back(table[at]);
            keptKeys.push_back(key);
        }
    }
    kept.insert(kept.end(), zeros.begin(), zeros.end());
    keptKeys.insert(keptKeys.end(), zeroKeys.begin(), zeroKeys.end());
    for (std::size_t i = 0; i < kept.size(); ++i)
        table[i + 1] = kept[i];
    if (rowKeys) {
        rowKeys->assign(1, 0);
        rowKeys->insert(rowKeys->end(), keptKeys.begin(), keptKeys.end());
    }
    return static_cast<int>(kept.size() - zeros.size());
}

std::vector<std::vector<int>> MemberListsOfRows(const std::vector<std::vector<int>>& fileMembers,
                                                const std::vector<int>& rowKeys, int count) {
    std::vector<std::vector<int>> members(static_cast<std::size_t>(std::max(count, 0)));
    for (int i = 1; i <= count; ++i) {
        const int key =
            static_cast<std::size_t>(i) < rowKeys.size() ? rowKeys[static_cast<std::size_t>(i)] : 0;
        if (key >= 1 && static_cast<std::size_t>(key) <= fileMembers.size())
            members[static_cast<std::size_t>(i - 1)] = fileMembers[static_cast<std::size_t>(key - 1)];
    }
    return members;
}

void EdizioneFamiglie(const EditorContext& context) {
    if (NoDataSet(context))
        return;
    ReadTitlesIfPresent(context);
    const std::string path = context.dataSet + ".FAM";
    auto& table = context.tables.FamilyEditTable;
    int& count = context.memory.FamilyEditCount;
    // A families file its reader refuses is replaced only when the user wants it so: the form then
    // shows every family value the file still gives in its place, the refused ones as empty cells
    // (or, when it gives no family, the families held, as for a data set without the file), and
    // Conferma writes a new file. The file stays as it is until then.
    bool replacing = false;
    dataset::FamiliesReadable readable; // what a refused file still gives
    // The refused file's values kept when it is replaced: its header, its poles when every one was
    // read, and then its maximum angle and member lists (pole rows) when they were read.
    dataset::FamiliesFile kept;
    const auto showRows = [&](const dataset::FamiliesFile& families) {
        for (std::size_t i = 0; i < families.rows.size(); ++i) {
            const dataset::FamilyRow& row = families.rows[i];
            table[i + 1] = FamilyRowFromFile(row.familyPlunge, row.familyAngle, row.friction, row.cohesion);
        }
        count = families.familyCount;
    };
    if (FileExists(path)) {
        dataset::FamiliesFile families;
        if (Status s = ReadFamiliesFile(path, families, dataset::FamiliesScope::Whole, &readable); !s.ok()) {
            if (s.code == StatusCode::LimitExceeded) {
                TooManyRows(context, path);
                return;
            }
            if (s.code != StatusCode::EndOfFile && s.code != StatusCode::Malformed) {
                ReportFailure(context, s);
                return;
            }
            if (!ReplaceRefusedFile(context, s))
                return;
            replacing = true;
            if (readable.familiesRead) {
                showRows(readable.file);
                const bool polesRead = std::none_of(readable.refused.begin(), readable.refused.end(),
                                                    [](const dataset::RefusedValue& value) { return value.column <= 2; });
                kept.header = readable.file.header;
                if (polesRead)
                    kept.rows = readable.file.rows;
                if (polesRead && readable.membersRead) {
                    kept.maxAngle = readable.file.maxAngle;
                    kept.members = readable.file.members;
                }
            }
        } else {
            showRows(families);
        }
    }

    DialogExchange& exchange = context.tables.exchange;
    if (!OpenMask(exchange, context.masks, kFamiliesMask))
        return;
    exchange.DataBuffer[0] = FormatInteger(count);
    // Each row is the family of its number: its member list stays with the row in the grid.
    exchange.RowKeys.assign(static_cast<std::size_t>(count) + 1, 0);
    for (int f = 1; f <= count; ++f) {
        exchange.RowKeys[static_cast<std::size_t>(f)] = replacing && !readable.familiesRead ? 0 : f;
        const FamilyEditRow& row = table[static_cast<std::size_t>(f)];
        for (int c = 1; c <= 3; ++c)
            SetCell(exchange, f, 4, c, FormatNumberDot(row[static_cast<std::size_t>(c - 1)]));
        SetCell(exchange, f, 4, 4, FormatNumberDot(10 * row[3]));
    }
    // A family value the file does not give is shown as an empty cell, never as a number made up
    // for it (values 3 to 6 of a row are the grid's columns 1 to 4).
    const auto cellOfRefused = [count](const dataset::RefusedValue& value) {
        const bool shown = value.column >= 3 && value.row >= 1 && value.row <= static_cast<std::size_t>(count);
        return shown ? CellOfRefused{static_cast<int>(value.row), value.column - 2} : CellOfRefused{};
    };
    for (const dataset::RefusedValue& value : readable.refused)
        if (const CellOfRefused cell = cellOfRefused(value); cell.column > 0)
            SetCell(exchange, cell.record, 4, cell.column, "");
    // Written on Conferma while the form is open; a cancelled form touches no file.
    exchange.SaveValues = [&](DialogExchange& ex) {
        const int confirmed = ConfirmedRows(context, ex);
        if (confirmed < 0)
            return false;
        std::vector<FamilyEditRow> edited(table.size(), FamilyEditRow{0, 0, 0, 0});
        // Rows after the confirmed ones are no families any more (deleted in the dialog, or left
        // beyond the family count of the file): emptied, so no recount can take them up.
        for (int f = 1; f <= confirmed; ++f)
            edited[static_cast<std::size_t>(f)] = {Cell(ex, f, 4, 1), Cell(ex, f, 4, 2), Cell(ex, f, 4, 3),
                                                   Cell(ex, f, 4, 4) / 10};
        // Cells of family values the file did not give, still empty: written as 0 only when the
        // user wants it so.
        if (const std::vector<std::string> empty = RefusedCellsLeftEmpty(ex, confirmed, 4, readable.refused, cellOfRefused);
            !empty.empty() &&
            !AskToReplace(context, Translate("Queste celle di valori del file che non si potevano leggere sono ancora "
                                             "vuote e sarebbero scritte come 0:") +
                                       "\r\n" + RefusedListing(empty) + Translate("Volete scriverle come 0") + "?"))
            return false;
        std::vector<int> rowKeys = ex.RowKeys;
        const int familyCount = CompactFamilies(edited, confirmed, &rowKeys);
        ReadTitlesIfPresent(context);

        dataset::FamiliesFile families = replacing ? kept : dataset::FamiliesFile{};
        if (!replacing && FileExists(path)) {
            if (Status s = ReadFamiliesFile(path, families); !s.ok()) {
                if (s.code == StatusCode::LimitExceeded)
                    TooManyRows(context, path);
                else
                    ReportFailure(context, s);
                return false;
            }
        }
        // Member lists stay with their grid rows: a family whose values were edited keeps its list,
        // inserted, deleted and moved rows carry theirs; a family typed anew has none until famgen
        // assigns them.
        families.members = MemberListsOfRows(families.members, rowKeys, familyCount);

        // Rows: the old file's poles, more rows (pole 0) when there are more families than rows;
        // the family values of rows 1 to the count, zeros after them.
        const std::size_t rows = std::max(families.rows.size(), static_cast<std::size_t>(familyCount));
        families.rows.resize(rows);
        for (std::size_t i = 0; i < rows; ++i) {
            dataset::FamilyRow& row = families.rows[i];
            std::array<double, 4> v{0, 0, 0, 0};
            if (i < static_cast<std::size_t>(familyCount))
                v = FamilyFileValues(edited[i + 1]);
            row.familyPlunge = v[0];
            row.familyAngle = v[1];
            row.friction = v[2];
            row.cohesion = v[3];
        }
        families.familyCount = familyCount;
        if (!Written(context, WriteFamiliesFile(path, families)))
            return false;
        table = std::move(edited);
        count = familyCount;
        return true;
    };
    ShowMask(exchange, context.ui.showForm);
    CloseMask(exchange);
}

} // namespace orvelt::editors
