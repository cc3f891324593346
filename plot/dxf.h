// DXF export of a recorded plot: an ASCII drawing (header, tables with 9 line types, 16 layers and one
// text style, LINE and TEXT entities), one centimetre of the plot one drawing unit, pen colours as
// layers. The writer works in the pen-plotter style of the library: move, draw, end.
#pragma once

#include "base/status.h"
#include "plot/plotrecord.h"
#include "plot/plotter.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace orvelt::plot {

// DxfStyleFile, in the program folder.
inline constexpr const char* kDxfStyleFileName = "dxf.cfg";
// The style written into a new dxf.cfg.
inline constexpr const char* kDefaultDxfStyle = "MONOTXT";
// Passed in place of a coordinate (DxfPlot) or a height (DxfText): a control call that sets a layer.
inline constexpr double kDxfControlValue = -403.1959;

// The text style name: the first free-format item of programFolder/dxf.cfg; when the file does not
// exist it is created with the single line MONOTXT and that name is used. An empty or unreadable file
// is an error.
Status ReadDxfStyleName(const std::string& programFolder, std::string& styleName);

// The layer (1 to 15) of an RGB colour: black, white and every exact grey go to layer 15; other
// colours are quantised component by component (below 64: 0, below 192: 128, else 255) and matched to
// the palette of the layers; a colour that matches none keeps `currentLayer`.
int DxfLayerOf(RgbColour colour, int currentLayer);

// The DXF colour number of layer 1 to 15 (layer 0: 7).
int DxfLayerColourNumber(int layer);

// The default name of an export: the data set's name after its last '/', cut before its first '.',
// followed by ".DXF" ("/lavori/galleria" gives "galleria.DXF").
std::string DefaultDxfName(std::string_view dataSet);

// The drawing, streamed to a private temporary file beside `path` and renamed over it when it ends,
// so that memory stays bounded whatever the size of the plot and a failed or unfinished drawing never
// replaces an earlier file.
class DxfWriter {
public:
    DxfWriter() = default;
    DxfWriter(const DxfWriter&) = delete;
    DxfWriter& operator=(const DxfWriter&) = delete;
    // An unfinished drawing is thrown away: its temporary file is removed.
    ~DxfWriter();

    // Starts the drawing for the file at `path`: header and tables up to the opening of the ENTITIES
    // section, with the extent (cm) and the text style name; both current layers become layer 15.
    void DxfOpen(std::string path, double xmin, double ymin, double xmax, double ymax, std::string styleName);
    // Makes the layer of the RGB colour the current line layer and the current text layer.
    void DxfColour(RgbColour colour);
    // ipen 2: a LINE from the previous pen point to (x, y); 999: end of the drawing, which then
    // replaces the file; any other ipen: a move. The point becomes the previous pen point. With x
    // equal to the control value: the current line layer := ipen, nothing else.
    void DxfPlot(double x, double y, int ipen);
    // A TEXT at (x, y) with that height and angle (degrees); nchar -2 centres the text on the point.
    // With height equal to the control value: the current text layer := the number in `text`.
    void DxfText(double x, double y, double height, std::string_view text, double angle, int nchar);

    // Bytes of the drawing so far.
    std::uint64_t Size() const { return size_; }
    // The first failure of creating, writing or renaming the file (Ok while there is none).
    const Status& WriteStatus() const { return writeStatus_; }
    int LineLayer() const { return lineLayer_; }
    int TextLayer() const { return textLayer_; }

private:
    void DxfHeader(double xmin, double ymin, double xmax, double ymax);
    void Line(std::string_view line);
    void FlushBuffer();
    void Finish();
    void Discard();

    std::string path_;
    std::string tempPath_;
    std::FILE* file_ = nullptr;
    std::string buffer_; // bytes not yet handed to the file, at most about kBufferBytes
    std::uint64_t size_ = 0;
    std::string styleName_;
    int lineLayer_ = 15;
    int textLayer_ = 15;
    double penX_ = 0, penY_ = 0;
    Status writeStatus_;
};

// Writes the recorded plot of `plotter` as a DXF drawing at `path`, with the style of
// programFolder/dxf.cfg: every segment (spill files included, in drawing order) as a LINE, then every
// text as a TEXT, in the window of the whole plot. The record is not changed. The drawing is streamed
// (memory does not grow with the plot); a failure leaves no partial drawing and no temporary file: an
// existing file at `path` stays as it was.
Status WritePlotDxf(const Plotter& plotter, const std::string& path, const std::string& programFolder);

} // namespace orvelt::plot
