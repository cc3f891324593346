// The Calcoli menu: family generation, real and pseudo-random trace maps and the block
// calculation. Each checks its prerequisites, invalidates what the step makes anew, writes the
// hand-over files and runs its chain of programs, with the main menu disabled meanwhile.
#pragma once

#include "base/status.h"
#include "platform/cursor.h"
#include "platform/dialogs.h"
#include "shell/shell_core.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace orvelt::shell {

class MainWindow;

// The prerequisite message of a command for a missing prerequisite (Italian source text).
enum class CalcCommand { Families, RealMaps, PseudoRandomMaps, Blocks };
std::string PrerequisiteMessage(CalcCommand command, Prerequisite missing);

// The real-maps command's message when the chain would refuse the survey or the families: the
// command is not run, the earlier maps stay, and the file's own reason follows.
std::string RealMapsRefusedMessage(const Status& refusal);

// The real-maps command's warning after the maps of traces that lie outside the face's rectangle: how
// many of the map's traces do, the rectangle, where the face's coordinates start and what to check;
// the maps hold every trace and the page shows them.
std::string TracesOffFaceMessage(const RealMapTraces& traces);

// The pseudo-random maps command's message when scatgen would refuse the current data set's survey
// or families: nothing is written or removed, and the file's own reason follows.
std::string PseudoRandomMapsRefusedMessage(const Status& refusal);

// The block calculation's message after maps that failed: compute them again, and why.
std::string MapsAgainMessage(const MapsFailure& failure);

// The block calculation's information when the maps found no region for the chosen pyramid: no
// block forms on these maps, and what the user may do.
std::string NoRegionMessage();

// The block calculation's message when the chain would refuse the survey or the families: nothing
// is removed or run, the blocks of the earlier run stay, and the file's own reason follows.
std::string BlocksRefusedMessage(const Status& refusal);

// The block calculation's message when regsplit would refuse the trace maps: nothing is removed or
// run, the blocks of the earlier run stay; the file, its line and the reader's record follow, with
// the advice to compute the maps again.
std::string MapsRefusedMessage(const MapsRefusal& refusal);

// A box the block calculation shows: its text and icon.
struct CalcBox {
    std::string text;
    platform::MsgIcon icon;
};
// The families command's information when the user left famgen before confirming: no family was
// generated, and the families file, its report and what rests on them stay as they were.
CalcBox FamiliesNotGeneratedBox();

// The title of a box of the calculation commands: information for a box that informs, else the
// warning title.
std::string BoxTitle(platform::MsgIcon icon);
// The block calculation's one box before any step for maps that give no blocks: the information of
// NoRegionMessage when they found no region, else MapsAgainMessage as a failure.
CalcBox MapsBox(const MapsFailure& failure);

// What the commands need around them.
struct CalcContext {
    MainWindow& window;
    // Runs a program of the program folder (by name, no extension) and waits for it; false when it
    // could not be started (after a message naming it). `reason` receives the reason the program
    // left when it failed, or nullopt.
    std::function<bool(const std::string& program, std::optional<Status>& reason)> run;
    // The trace-map page: reads temporan and draws the data set of its line 1.
    std::function<void()> drawTraceMap;
};

// The main menu is disabled and the hourglass shown while a chain, or a program that a command
// waits for, runs, so that no second command rewrites the hand-over files under it; windows keep
// repainting.
class ChainRunning {
public:
    explicit ChainRunning(MainWindow& window);
    ~ChainRunning();
    ChainRunning(const ChainRunning&) = delete;
    ChainRunning& operator=(const ChainRunning&) = delete;

private:
    MainWindow& window_;
    platform::WaitCursor cursor_;
};

// The message of a chain step that left an expected file missing: the step and the file, and the
// reason the program left, in the chosen language, on a line of its own.
std::string MissingOutputMessage(const std::string& program, const std::string& output,
                                 const std::optional<Status>& reason);

// The message of a chain step that ended with a status or a reason of its own: the output it did
// not leave, or, with its outputs there, that it stopped before its end; then the reason, in the
// chosen language, and for a status what to do.
std::string StepFailedMessage(const std::string& program, const std::string& missing, const Status& reason);

// A program of a command that failed with `reason` (what RunAndWait gave): one box naming it, its
// reason and what to do (a signal, a status, a reason of its own; `missing`: an output it did not
// leave, or empty). Nothing is shown for a program that showed its failure itself or that ran
// well.
void TellStepFailure(const std::string& program, const std::string& missing, const std::optional<Status>& reason);

// The record of the stop that ended regsplit's run, from its listing (its lines): the last line
// naming a STOP before the line that tells the run was interrupted; nullopt when it ran to its end.
std::optional<std::string> RegionSplitStop(const std::vector<std::string>& listing);

// The box of a step of the block calculation that stopped: the step, its own reason (lines already
// in the chosen language, or records of a listing) and what to do (`advice`, translated; by default
// to correct the cause and repeat); `listingPath` when the reason comes from a listing.
std::string BlockStepStoppedMessage(const std::string& program, const std::string& reason,
                                    const std::string& listingPath = {}, const std::string& advice = {});

// The box of a program of the block calculation that failed with `reason` (what RunAndWait gave):
// a signal (a limit the system sets, a crash) with what it means and what to do, an exit status
// with the output `missing` it did not leave, a reason the program left (a file it could not write:
// free space or make the folder writable), or, without any, the output `missing`.
std::string BlockProgramFailedMessage(const std::string& program, const std::optional<Status>& reason,
                                      const std::string& missing);

// The box of a file the block calculation could not write or remove before or between its
// programs: the step, the file with the system's reason, and what to do.
std::string BlockFilesFailedMessage(const Status& status);

// A region that regsplit's listing reports partly without convex blocks: its number in the
// maximum regions file (0 when the line names none) and the area left, as the listing writes it.
struct UncoveredRegion {
    int region = 0;
    std::string area;
};
// The regions of regsplit's listing (its lines) whose area no block covers, in listing order.
std::vector<UncoveredRegion> UncoveredRegions(const std::vector<std::string>& listing);
// The message telling them in the chosen language: each region with its area, what it means and
// what to do, naming the listing file.
std::string UncoveredAreaMessage(const std::vector<UncoveredRegion>& regions, const std::string& listingPath);

// The regions that regsplit's listing (its lines) gives as not decomposed because their contour
// touches itself at a node: their numbers in the maximum regions file, in listing order.
std::vector<int> UndecomposedRegions(const std::vector<std::string>& listing);
// The message telling them in the chosen language: each region, why it has no block and what to
// do, naming the listing file.
std::string UndecomposedRegionsMessage(const std::vector<int>& regions, const std::string& listingPath);
// The convex blocks file holds no block: only counts and end records, no corner (a line with a
// decimal point).
bool HoldsNoBlock(const std::string& cvxPath);

// What to do after regsplit's stop record `stop`: a stop on the maps' files (the intersection
// points or the maximum regions of data set `base`, their nodes, regions and coordinates) asks for
// the trace maps again; any other, to correct the cause and repeat.
std::string RegionSplitStopAdvice(const std::string& stop, const std::string& base);

// A region that regsplit left out because it overflowed a table: its number in the maximum regions
// file and the table, as the listing names it.
struct SkippedRegion {
    int region = 0;
    std::string table;
};
// The regions regsplit's listing (its lines) gives as left out, in listing order.
std::vector<SkippedRegion> SkippedRegions(const std::vector<std::string>& listing);
// The message telling them in the chosen language: each region with its table, what it means and
// what to do, naming the listing file.
std::string SkippedRegionsMessage(const std::vector<SkippedRegion>& regions, const std::string& listingPath);

// The box of a convex blocks file that regsplit left empty or blank with no region accounted for:
// a file cut short, to be computed again.
std::string CutShortBlocksMessage(const std::string& cvxPath);

void CalcoliGenerazioneFamiglie(CalcContext& context);
void CalcoliMappeReali(CalcContext& context);
void CalcoliMappePseudoCasuali(CalcContext& context);
void CalcoloBlocchi(CalcContext& context);

// Attaches the four commands to the main window's Calcoli menu.
void AttachCalcCommands(CalcContext& context);

} // namespace orvelt::shell
