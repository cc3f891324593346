// The plot record: every drawn segment (SegmentStore, one block in memory, full blocks spilled to
// files) and every drawn text (TextStore), in sheet centimetres, so that the plot window can redraw,
// print and export the plot after the caller has finished it.
#pragma once

#include "base/status.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace orvelt::plot {

// An RGB number: red + 256 x green + 65536 x blue. A pen colour of 0 draws nothing; a recorded 0 is
// black (a white pen draws and records black). -1 is the "no pen selected" colour after PlotOpen.
using RgbColour = std::int32_t;
inline constexpr RgbColour kWhite = 16777215;

// One drawn segment, sheet coordinates (cm), the colour it was drawn with and the pen width (cm).
struct Segment {
    double X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
    RgbColour Colour = 0;
    double Width = 0;
    bool operator==(const Segment&) const = default;
};

// One drawn text: reference point in sheet cm, height (cm), angle (degrees counter-clockwise),
// Nchar (-2 centred on the point, anything else starting there), colour, font face.
struct TextEntry {
    double X = 0, Y = 0, Height = 0, Angle = 0;
    int Nchar = 0;
    std::string Text;
    RgbColour Colour = 0;
    std::string FontName;
    bool operator==(const TextEntry&) const = default;
};

// A private folder for the spill files of this process (created on first use, owner-only), removed
// with its files when the object goes away or, at the latest, when the program ends.
class SpillFolder {
public:
    SpillFolder() = default;
    SpillFolder(const SpillFolder&) = delete;
    SpillFolder& operator=(const SpillFolder&) = delete;
    ~SpillFolder();

    // The folder, created when first asked for; empty path when it cannot be created.
    const std::filesystem::path& Path();
    // The folder if it has been created, else an empty path.
    const std::filesystem::path& CreatedPath() const { return path_; }

private:
    std::filesystem::path path_;
};

// Spill file k: count line, then X1, Y1, X2, Y2, Colour, Width of each segment, one a line (CR LF),
// each number written by FormatNumberDot.
Status WriteSpillFile(const std::filesystem::path& path, std::span<const Segment> segments);
// Reads a spill file into `segments` (replacing its contents).
Status ReadSpillFile(const std::filesystem::path& path, std::vector<Segment>& segments);

class SegmentStore {
public:
    static constexpr int kBlockSize = 32000;

    SegmentStore();

    // Empties the record (SegmentCount 0, SpillCount 0). Spill files of an earlier plot stay until
    // the new plot overwrites them or the folder goes away.
    void Clear();
    // True when the next Add writes the full block to a new spill file.
    bool BlockFull() const { return static_cast<int>(block_.size()) >= kBlockSize; }
    // Records one segment: when the block is full it is first written as spill file SpillCount + 1
    // and the segment becomes entry 1 of the emptied block.
    Status Add(const Segment& segment);
    // End of the plot: with blocks already spilled, the partly filled block is written as the last
    // spill file (and stays in memory), so the spill files hold the whole plot.
    bool EndPlotWritesFile() const { return spillCount_ > 0 && !lastBlockSpilled_; }
    Status EndPlot();

    int SegmentCount() const { return static_cast<int>(block_.size()); }
    int SpillCount() const { return spillCount_; }
    // Entry k (1 to SegmentCount) of the memory block.
    const Segment& Entry(int k) const { return block_.at(static_cast<std::size_t>(k - 1)); }
    std::span<const Segment> Block() const { return block_; }
    // Path of spill file k (1 to SpillCount) in the private spill folder.
    std::filesystem::path SpillFilePath(int k) const;

    // Hands every recorded segment, in drawing order, to `visit`, a block at a time. Spill files are
    // read into a buffer of their own, so the memory block is never overwritten; while a spilled
    // plot is still being drawn, the segments of the unfinished block follow the spill files.
    // `openingFile`, when given, is told before each spill file is read (hourglass).
    Status Replay(const std::function<void(std::span<const Segment>)>& visit,
                  const std::function<void(bool reading)>& readingFile = {}) const;

private:
    std::vector<Segment> block_;
    int spillCount_ = 0;
    bool lastBlockSpilled_ = false; // the block in memory is also the last spill file
    mutable SpillFolder folder_;
};

class TextStore {
public:
    static constexpr int kCapacity = 2000;

    void Clear() { entries_.clear(); }
    // Records a text; false (nothing recorded) when the store already holds kCapacity texts.
    bool Add(TextEntry entry);
    int TextCount() const { return static_cast<int>(entries_.size()); }
    // Entry i (1 to TextCount).
    const TextEntry& Entry(int i) const { return entries_.at(static_cast<std::size_t>(i - 1)); }
    const std::vector<TextEntry>& Entries() const { return entries_; }

private:
    std::vector<TextEntry> entries_;
};

} // namespace orvelt::plot
