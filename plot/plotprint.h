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
    "Sovrapposizione dei fogli non valida: deve essere almeno 0 e minore della larghezza e dell'altezza "
    "del foglio";
inline constexpr const char* kPrintNotStarted = "Impossibile avviare la stampa";
inline constexpr const char* kDxfFailure = "Impossibile scrivere il disegno DXF";

// Sends the plot to the shared printer: at real scale over as many sheets as needed (fitToSheet
// false) or fitted to one sheet. Failures that end the program go to `sink`; an overlap that cannot
// tile and a printer that refuses the job give a message and print nothing.
void PlotPrint(const Plotter& plotter, bool fitToSheet, PlotSink& sink);

// The same on a given printer (tests).
void PlotPrintOn(QPrinter& printer, const Plotter& plotter, bool fitToSheet, PlotSink& sink);

// Writes the plot as a DXF drawing at `path`; with an empty path the save dialog asks for it, with
// the data set's name and ".DXF" as the proposed name (Cancel writes nothing). A failure goes to
// `sink` and leaves any earlier file at the path as it was.
void PlotExportDxf(const Plotter& plotter, const std::string& dataSet, std::string path, PlotSink& sink);

} // namespace orvelt::plot
