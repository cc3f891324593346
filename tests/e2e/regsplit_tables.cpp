// regsplit_tables REGION POLYGONS: regsplit as the block calculation runs it, with room for only
// POLYGONS convex polygons in region REGION (every other table of its least size), so that a
// region of more pieces overflows its table and is left out as any overflow leaves it. REGION 0:
// every region of the map.
#include "engines/regsplit/regsplit_run.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fputs("usage: regsplit_tables REGION POLYGONS\n", stderr);
        return 2;
    }
    orvelt::regsplit::RegionCapacity small;
    small.polygons = std::atoi(argv[2]);
    const int region = std::atoi(argv[1]);
    orvelt::regsplit::RegionTables tables;
    if (region > 0)
        tables[region] = small;
    else
        for (int r = 1; r <= 100000; ++r) tables[r] = small;
    return orvelt::regsplit::RegsplitMain(".", tables);
}
