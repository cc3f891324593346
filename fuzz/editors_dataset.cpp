// The data-set editors and the pen-table editor: read a file, confirm the form unchanged, write.
// The first byte picks the file (titles, face parameters, survey, families, pen table), the rest is
// the file. Confirming leaves a file that its reader takes, and confirming it once more writes the
// same bytes again; an editor that refuses the file before its form is shown changes no file, and
// the survey editor confirmed unchanged changes none either.
#include "base/textfile.h"
#include "dataset/faceparametersfile.h"
#include "dataset/familiesfile.h"
#include "dataset/surveyfile.h"
#include "editors/core/dataset_editors.h"
#include "editors/core/fieldform.h"
#include "editors/core/gridmodel.h"
#include "editors/core/pentable_editor.h"
#include "fuzz/fuzz_support.h"
#include "plot/pentable.h"

#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <numbers>

namespace {

using namespace orvelt;
using fuzz::Require;

const MaskTables& ShippedMasks() {
    static const MaskTables tables = [] {
        const std::string share = std::string(ORVELT_SHARE_DIR) + "/";
        MaskTables t;
        const MaskTextServices plain{[](std::string_view text) { return std::string(text); }, [](std::string&) {}};
        Require(LoadMasks({share + "edittab.MAV", share + "editfam.MAV", share + "editfro.MAV", share + "edittit.MAV"},
                          plain, t)
                    .ok());
        return t;
    }();
    return tables;
}

std::map<std::string, std::string> Files() {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(fuzz::ScratchFolder()))
        files[entry.path().filename().string()] = fuzz::FileBytes(entry.path().string()).value_or("");
    return files;
}

struct Run {
    int shown = 0;
    bool confirmed = false;
    std::vector<std::string> messages;
};

// One editor on the data set "set" of the scratch folder, its form confirmed unchanged.
Run Edit(const std::function<void(const editors::EditorContext&)>& edit) {
    Run run;
    const std::string base = fuzz::ScratchFolder() + "/set";
    dataset::DataSetMemory memory;
    editors::EditorTables tables;
    editors::EditorUi ui;
    const auto note = [&run](const std::string& text, const std::string&, bool) { run.messages.push_back(text); };
    ui.message = note;
    ui.showForm = [&](editors::DialogExchange& ex) {
        ++run.shown;
        if (ex.CurrentMaskKind == 1) {
            editors::FieldFormModel form(ex, {note, {}});
            form.ButtonClick(0);
            run.confirmed = form.Closed() && ex.MaskResult == 0;
        } else {
            editors::GridModel grid(ex, {note, [](const std::string&, const std::string&) { return false; }, {}, {},
                                         {}, {}, {}});
            if (grid.Loaded()) {
                grid.Start();
                grid.ButtonClick(0);
                run.confirmed = grid.Closed() && ex.MaskResult == 0;
            }
        }
        if (!run.confirmed)
            ex.MaskResult = 1;
        return true;
    };
    edit(editors::EditorContext{base, memory, ShippedMasks(), tables, ui});
    return run;
}

// Two families files with the same families: the same planes (a pole angle may differ by whole
// turns: the editor keeps it unwrapped, and an angle of many turns, which no program writes, comes
// back a turn away), friction, cohesion and member lists.
bool SamePlanes(const std::string& a, const std::string& b) {
    dataset::FamiliesFile fa, fb;
    if (!dataset::ReadFamiliesText(a, "a", fa, dataset::FamiliesScope::Whole).ok() ||
        !dataset::ReadFamiliesText(b, "b", fb, dataset::FamiliesScope::Whole).ok())
        return false;
    if (fa.rows.size() != fb.rows.size() || fa.familyCount != fb.familyCount || fa.members != fb.members ||
        fa.maxAngle != fb.maxAngle)
        return false;
    const auto near = [](double x, double y) { return std::abs(x - y) <= 1e-6 * (1 + std::abs(x)); };
    const auto sameTurn = [](double x, double y) {
        return std::abs(std::remainder(x - y, 2 * std::numbers::pi)) <= 1e-6 * (1 + std::abs(x));
    };
    for (std::size_t i = 0; i < fa.rows.size(); ++i) {
        const auto& r = fa.rows[i];
        const auto& q = fb.rows[i];
        if (!near(r.polePlunge, q.polePlunge) || !near(r.familyPlunge, q.familyPlunge) ||
            !sameTurn(r.poleAngle, q.poleAngle) || !sameTurn(r.familyAngle, q.familyAngle) ||
            !near(r.friction, q.friction) || !near(r.cohesion, q.cohesion))
            return false;
    }
    return true;
}

void DataSetEditor(int choice, std::string_view bytes) {
    struct Editor {
        const char* file;
        std::function<void(const editors::EditorContext&)> edit;
        std::function<bool(const std::string&)> readable;
    };
    const Editor editors[] = {
        {"set.tit", editors::EditTit, [](const std::string&) { return true; }},
        {"set.PAR", editors::EdizioneParametri,
         [](const std::string& b) {
             dataset::FaceParameters face;
             return dataset::ReadFaceParametersText(b, "set.PAR", face).ok();
         }},
        {"set.ril", editors::EdizioneRilievo, [](const std::string&) { return true; }},
        {"set.FAM", editors::EdizioneFamiglie,
         [](const std::string& b) {
             dataset::FamiliesFile families;
             return dataset::ReadFamiliesText(b, "set.FAM", families, dataset::FamiliesScope::Whole).ok();
         }},
    };
    const Editor& editor = editors[choice];
    fuzz::PutScratchFile(editor.file, bytes);
    const auto before = Files();
    const Run first = Edit(editor.edit);
    // The survey confirmed as the grid shows it is not rewritten, whether it read or not.
    if (choice == 2)
        Require(Files() == before);
    if (first.shown == 0) {
        if (!first.messages.empty())
            Require(Files() == before);
        return;
    }
    if (!first.confirmed)
        return;
    const auto written = fuzz::FileBytes(fuzz::ScratchFolder() + "/" + editor.file);
    Require(written && editor.readable(*written));
    const Run second = Edit(editor.edit);
    Require(second.shown == 1 && second.confirmed);
    const auto again = fuzz::FileBytes(fuzz::ScratchFolder() + "/" + editor.file);
    if (choice == 3 && again != written)
        Require(again && SamePlanes(*written, *again));
    else
        Require(again == written);
}

void PenTableEditor(std::string_view bytes) {
    const std::string path = fuzz::PutScratchFile("module47ita.CFG", bytes);
    editors::PenTableDocument document;
    if (!editors::ReadPenTableDocument(path, document).ok())
        return;
    // What the editor writes, the editor and the plot library read back.
    const std::string copy = fuzz::ScratchFolder() + "/copy.CFG";
    Require(editors::WritePenTableDocument(copy, document).ok());
    editors::PenTableDocument back;
    Require(editors::ReadPenTableDocument(copy, back).ok());
    Require(back.pens == document.pens && back.colours == document.colours);
    plot::PenTable pens;
    Require(plot::ReadPenTable(copy, pens).ok());
    // Confirm with the margins as their boxes show them: the file reads back the same once more.
    editors::PenTableEditorModel model(document);
    Require(model.Confirm("1.5", "2", copy).ok());
    Require(editors::ReadPenTableDocument(copy, back).ok());
    Require(back.pens == document.pens && back.colours == document.colours && back.sheetOffsetX == 1.5 &&
            back.sheetOffsetY == 2);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const int choice = data[0] % 5;
    const std::string_view bytes = fuzz::AsText(data + 1, size - 1);
    fuzz::ClearScratch();
    if (choice < 4)
        DataSetEditor(choice, bytes);
    else
        PenTableEditor(bytes);
    return 0;
}
