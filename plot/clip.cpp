#include "plot/clip.h"

#include "plot/varsub.h"

namespace orvelt::plot {

void ClipSegment(double& x1, double& y1, double& x2, double& y2, double xmin, double xmax, double ymin,
                 double ymax, int& flag) {
    // Both end points outside the same edge: nothing is left. After this test a cut at an edge has
    // its two end points on different sides of it, so no cut divides by zero.
    auto rejected = [&] {
        return (x1 < xmin && x2 < xmin) || (x1 > xmax && x2 > xmax) || (y1 < ymin && y2 < ymin) ||
               (y1 > ymax && y2 > ymax);
    };
    auto exchange = [&] {
        Swap(x1, x2);
        Swap(y1, y2);
    };
    flag = 1;
    if (rejected()) {
        return;
    }
    if (x1 == x2) {
        if (y1 > y2) {
            exchange();
        }
        if (y1 < ymin) {
            y1 = ymin;
        }
        if (y2 > ymax) {
            y2 = ymax;
        }
    }
    if (x2 < x1) {
        exchange();
    }
    if (x1 < xmin) {
        y1 = y1 + (y2 - y1) * (xmin - x1) / (x2 - x1);
        x1 = xmin;
        if (rejected()) {
            return;
        }
    }
    if (x2 > xmax) {
        y2 = y1 + (y2 - y1) * (xmax - x1) / (x2 - x1);
        x2 = xmax;
        if (rejected()) {
            return;
        }
    }
    if (y2 < y1) {
        exchange();
    }
    if (y1 < ymin) {
        x1 = x1 + (x2 - x1) * (ymin - y1) / (y2 - y1);
        y1 = ymin;
        if (rejected()) {
            return;
        }
    }
    if (y2 > ymax) {
        x2 = x1 + (x2 - x1) * (ymax - y1) / (y2 - y1);
        y2 = ymax;
        if (rejected()) {
            return;
        }
    }
    flag = 0;
}

} // namespace orvelt::plot
