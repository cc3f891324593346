// regsplit: decomposes the maximum regions of the face into convex polygons and builds their
// convex blocks. No arguments; its files are named by `orvname` in the current folder.
#include "engines/regsplit/regsplit_run.h"

int main() {
    return orvelt::regsplit::RegsplitMain(".");
}
