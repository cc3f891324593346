// The Edit-menu commands of orvelt32 and the pen table editor, for the shell to attach:
//   EdizioneRilievo  "&Rilievo Geostrutturale"  survey table (grid form, scripted form:base2_32)
//   EdizioneFamiglie "&Parametri Famiglie"      family table (grid form, scripted form:base2_32)
//   EdizioneParametri "Parametri &Fronte"       face parameters (field form, scripted form:base1)
//   EditTit          "&Titoli"                  titles (field form, scripted form:base1)
//   Editacfg         "Configura &Grafica"       pen table editor, modeless (scripted wait:Editacfg)
// Scripted lines of the open pen table editor (one action a line):
//   element <n>   select the n-th drawing element of the list (from 1)
//   colour <k>    click colour option k (0 "Non disegnato", 1 to 15)
//   dblclick <k>  double-click colour option k (the colour dialog and the name box take the next lines)
//   width <text>  type the thickness; font <name> pick a font; left <text> / top <text> the margins
//   conferma      "&Conferma" (writes the file); annulla or close: "&Annulla"
#pragma once

#include "editors/core/dataset_editors.h"
#include "editors/masks/masks.h"

#include <string>
#include <vector>

class QWidget;

namespace orvelt::plot {
class Plotter;
}

namespace orvelt::editors {

// What the editors are lent by the program for the whole run: the current data set's base path
// (as it changes), its memory, the masks, the help contexts and the program folder.
struct EditorSession {
    const std::string& dataSet;
    dataset::DataSetMemory& memory;
    const MaskTables& masks;
    const std::vector<int>& helpContextIds;
    const std::string& programFolder;
};

// `tables`: the survey and family tables and the exchange area, kept by the program for the whole run.
void EdizioneRilievo(const EditorSession& session, EditorTables& tables, QWidget* parent);
void EdizioneFamiglie(const EditorSession& session, EditorTables& tables, QWidget* parent);
void EdizioneParametri(const EditorSession& session, EditorTables& tables, QWidget* parent);
void EditTit(const EditorSession& session, EditorTables& tables, QWidget* parent);

// Shows the pen table editor of the current language (ModuleNumber, LanguageSuffix) without
// waiting; a second call while it is open brings the same form forward. `plotter`, when given,
// gets the margins when the form opens and when it confirms.
void Editacfg(const EditorSession& session, QWidget* parent, plot::Plotter* plotter = nullptr);

} // namespace orvelt::editors
