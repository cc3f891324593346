// Clipping of a segment to a rectangle, one edge at a time.
#pragma once

namespace orvelt::plot {

// Clips the segment (x1, y1)-(x2, y2) in place to the rectangle xmin..xmax, ymin..ymax (points on an
// edge are inside). flag := 1 when nothing of the segment is left (the end points are then partly
// changed and must not be used), else 0 with the end points holding the part inside; the end points
// may come back exchanged.
void ClipSegment(double& x1, double& y1, double& x2, double& y2, double xmin, double xmax, double ymin,
                 double ymax, int& flag);

} // namespace orvelt::plot
