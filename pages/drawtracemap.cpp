/*
 * Draws the trace-map page through RunTraceMap on a page plotter wrapped around the host's
 * plotter, then reports the outcome in message boxes. The order is fixed: a failure with the
 * critical icon, then a warning, then each engine notice, then the left-out note, each of those
 * with the exclamation icon. The reports come only after the run has finished.
 */
#include "pages/drawtracemap.h"

#include "pages/tracemap_page.h"
#include "platform/dialogs.h"
#include "plot/plotwindow.h"
#include "texts/translate.h"

#include <string>

namespace orvelt::pages {

namespace {

// The text is translated, but the detail is appended untranslated after ": ", and only when it is
// non-empty.
void Tell(const PageFailure& failure, platform::MsgIcon icon) {
    std::string text = Translate(failure.text);
    if (!failure.detail.empty())
        text += ": " + failure.detail;
    platform::MessageBox(text, Translate("ATTENZIONE") + "!", icon);
}

} // namespace

void DrawTraceMap(plot::PlotHost& host, std::string& currentDataSet, std::array<std::string, 10>& titleLines,
                  std::array<double, 6>& faceParameters, const std::string& handOverFolder) {
    LibraryPagePlotter out(host.plotter());
    const TraceMapOutcome outcome =
        RunTraceMap(out, TraceMapShared{currentDataSet, titleLines, faceParameters}, handOverFolder);
    if (outcome.failure)
        Tell(*outcome.failure, platform::MsgIcon::Critical);
    if (outcome.warning)
        Tell(*outcome.warning, platform::MsgIcon::Exclamation);
    for (const PageFailure& notice : outcome.scan.engineNotices)
        Tell(notice, platform::MsgIcon::Exclamation);
    // An empty note means nothing was left out, so no box is shown.
    if (const std::string note = LeftOutNote(outcome); !note.empty())
        platform::MessageBox(note, Translate("ATTENZIONE") + "!", platform::MsgIcon::Exclamation);
}

} // namespace orvelt::pages
