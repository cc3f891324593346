// Shared set-up of the plot library tests: a plotter drawing into a recording sink with one of the
// pen tables beside the tests.
#pragma once

#include "plot/plotter.h"
#include "plot/recordingsink.h"

#include <filesystem>
#include <string>

#include <stdlib.h>

namespace orvelt::plot::testing {

// A new folder of the caller's own in the temporary folder (a unique name, never shared with a test
// running at the same time); empty when it cannot be made.
inline std::filesystem::path UniqueTempFolder(const std::string& prefix) {
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "XXXXXX")).string();
    return ::mkdtemp(pattern.data()) != nullptr ? std::filesystem::path(pattern) : std::filesystem::path();
}

inline std::string Fixture(const std::string& name) {
    return std::string(ORVELT_SOURCE_DIR) + "/plot/tests/" + name;
}

// Pens of the fixtures: 1 white (draws black), 2 red 255 (1.0 mm), 3 green 65280 (0.1 mm), 4 blue
// 16711680 with the quoted font "Times New Roman", 5 yellow 65535 (width 0), 6 cyan (DejaVu Sans),
// widths 0.3 mm for pen 1 and 0.2 mm elsewhere; pen 29 palette index 0, pen 30 index 16 (no colour).
inline constexpr RgbColour kRed = 255;
inline constexpr RgbColour kGreen = 65280;
inline constexpr RgbColour kBlue = 16711680;

struct PlotFixture {
    RecordingSink sink;
    Plotter plotter{sink};
    explicit PlotFixture(const std::string& penTable = "pens_no_margins.CFG") {
        plotter.SetPenTablePath(Fixture(penTable));
    }
};

} // namespace orvelt::plot::testing
