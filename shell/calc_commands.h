// The Calcoli menu: family generation, real and pseudo-random trace maps and the block
// calculation. Each checks its prerequisites, invalidates what the step makes anew, writes the
// hand-over files and runs its chain of programs, with the main menu disabled meanwhile.
#pragma once

#include "shell/shell_core.h"

#include <functional>
#include <string>
#include <vector>

namespace orvelt::shell {

class MainWindow;

// The prerequisite message of a command for a missing prerequisite (Italian source text).
enum class CalcCommand { Families, RealMaps, PseudoRandomMaps, Blocks };
std::string PrerequisiteMessage(CalcCommand command, Prerequisite missing);

// What the commands need around them.
struct CalcContext {
    MainWindow& window;
    // Runs a program of the program folder (by name, no extension) and waits for it; false when it
    // could not be started (after a message naming it).
    std::function<bool(const std::string& program)> run;
    // The trace-map page: reads temporan and draws the data set of its line 1.
    std::function<void()> drawTraceMap;
};

void CalcoliGenerazioneFamiglie(CalcContext& context);
void CalcoliMappeReali(CalcContext& context);
void CalcoliMappePseudoCasuali(CalcContext& context);
void CalcoloBlocchi(CalcContext& context);

// Attaches the four commands to the main window's Calcoli menu.
void AttachCalcCommands(CalcContext& context);

} // namespace orvelt::shell
