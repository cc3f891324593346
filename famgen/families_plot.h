// The families plot of draw mode: poles marked by family, mean-pole rings and the great circle of
// each family's mean plane on a stereographic projection of radius 9 cm centred at (10, 14) on a
// 19.4 x 27.7 cm page. Draws only through the pen-plotter calls.
#pragma once

#include "famgen/famgen_files.h"

#include <string_view>

namespace orvelt::plot {
class Plotter;
}

namespace orvelt::famgen {

// The plot library's drawing calls that the page uses.
class PlotCalls {
public:
    virtual ~PlotCalls() = default;
    virtual void Plot(double x, double y, int ipen) = 0;
    virtual void Symbol(double x, double y, double height, std::string_view text, double angle,
                        int nchar) = 0;
    virtual void NewPen(int n) = 0;
};

// The calls on a Plotter.
class PlotterCalls : public PlotCalls {
public:
    explicit PlotterCalls(plot::Plotter& plotter) : plotter_(plotter) {}
    void Plot(double x, double y, int ipen) override;
    void Symbol(double x, double y, double height, std::string_view text, double angle, int nchar) override;
    void NewPen(int n) override;

private:
    plot::Plotter& plotter_;
};

// Page point of a direction of plunge p and angle a: (10 + 9 r cos a, 14 + 9 r sin a),
// r = cos p / (1 + sin p).
struct PagePoint {
    double x = 0, y = 0;
};
PagePoint FamiliesPagePoint(const Pole& pole);

// The poles drawn as poles of no family: with a maximum angle above 0 those whose nearest family
// mean lies at maxAngle or more; otherwise those in no member list. Pole numbers, ascending.
std::vector<int> PolesOfNoFamily(const FamgenTables& tables);

// Draws the page (a new plot must be open) and ends the plot with Plot(0, 0, 999).
void DrawFamiliesPlot(const FamgenTables& tables, PlotCalls& plot, const Translator& translate);

} // namespace orvelt::famgen
