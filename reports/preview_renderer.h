// The preview renderer (std only): a report rendered into the lines of the report window's list.
// One font, no pages: text lines are placed left, centred or right with leading blanks, and
// tables and lists are laid out in columns, numbers aligned on their decimal points. Widths are
// measured by the window (a callback), in points.
#pragma once

#include "reports/markup_reader.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace orvelt::reports {

class PreviewRenderer {
public:
    // width: the width of a text in the window's font, in points. windowWidth: the report
    // window's width in points, read at every "#RESET". addLine: adds one line to the list.
    PreviewRenderer(std::function<double(std::string_view)> width, std::function<double()> windowWidth,
                    std::function<void(const std::string&)> addLine);

    // One line of a report.
    void RenderPreviewLine(std::string_view line);

    bool Active() const { return active_; }

private:
    enum class Block { None, Table, List };
    std::string Blanks(double x) const;
    double PieceStart(double pieceWidth) const;
    void AddHeaderLines();
    void AddFooterLines();
    void LayOutBlock(bool list);

    std::function<double(std::string_view)> width_;
    std::function<double()> windowWidth_;
    std::function<void(const std::string&)> addLine_;

    bool active_ = false;
    Block block_ = Block::None;
    std::vector<std::string> rows_;
    int lineCount_ = 0;
    std::string header_;
    std::string footer_;
    int alignment_ = 0;
    double leftMargin_ = 0;
    double rightMargin_ = 0;
    double pageWidth_ = 0;
};

} // namespace orvelt::reports
