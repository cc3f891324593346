// Printing and DXF export of the recorded plot, as the plot window's buttons, keys and script lines
// run them: PlotPrint on the program's shared printer, PlotExportDxf to a file the user chooses.
#pragma once

#include "plot/plotsink.h"
#include "plot/plotter.h"

#include <string>

class QPrinter;

namespace orvelt::plot {

// Italian texts of the messages (keys of the text table).
inline constexpr const char* kOverlapReadFailure = "Impossibile leggere la sovrapposizione dei fogli";
inline constexpr const char* kOverlapInvalid =
    "Sovrapposizione dei fogli non valida: deve essere almeno 0 e al massimo met\xE0 della larghezza e "
    "dell'altezza del foglio";
inline constexpr const char* kSheetsQuestion = "Fogli della stampa in scala reale:";
inline constexpr const char* kSheetsGoOn = "Continuare la stampa?";
inline constexpr const char* kTooManySheets =
    "Troppi fogli per la stampa in scala reale (al massimo 10000): usare la stampa ridotta al foglio";
inline constexpr const char* kPrintNotStarted = "Impossibile avviare la stampa";
inline constexpr const char* kDxfFailure = "Impossibile scrivere il disegno DXF";

// Sends the plot to the shared printer: at real scale over as many sheets as needed (fitToSheet
// false) or fitted to one sheet. A real-scale print of more than kSheetsAsked sheets asks first (No
// prints nothing); more than kMaxSheets is refused. An overlap.cfg that cannot be read or that leaves
// too little of a sheet, a printer that refuses the job, a PDF that cannot be written and a spill
// file that cannot be read give a message; the program and its windows go on. Without a printer the
// PDF is written beside the data set, as "<data set>.plot.pdf" (the data set of the run request when
// `dataSet` is empty).
void PlotPrint(const Plotter& plotter, bool fitToSheet, PlotSink& sink, std::string dataSet = {});

// What became of a print on a printer.
enum class PlotPrintOutcome { Printed, Failed, NotStarted };

// The same on a given printer (tests): Failed when the printer refused the job or could not finish
// it (no message given here), NotStarted when the plot was not sent (its message given).
PlotPrintOutcome PlotPrintOn(QPrinter& printer, const Plotter& plotter, bool fitToSheet, PlotSink& sink);

// The PDF of a printed plot when there is no printer: beside the data set, named after it.
std::string PlotPdfPath(const std::string& dataSet);

// Writes the plot as a DXF drawing at `path`; with an empty path the save dialog asks for it, with
// the data set's name and ".DXF" as the proposed name (Cancel writes nothing). A failure goes to
// `sink` and leaves any earlier file at the path as it was.
void PlotExportDxf(const Plotter& plotter, const std::string& dataSet, std::string path, PlotSink& sink);

} // namespace orvelt::plot
