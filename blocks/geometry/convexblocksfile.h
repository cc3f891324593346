// The convex-blocks file B.cvx, read into the block records, and the outward normals of the faces:
// what blkgeom and blksafe both take the convex blocks from.
#pragma once

#include "blocks/geometry/records.h"

#include <stdexcept>
#include <string>
#include <vector>

namespace orvelt::geometry {

// B.cvx gives coordinates with eight decimals: one corner read from two blocks, or a plane taken
// through rounded corners, is off by some steps of 1E-8 m. No tolerance is finer than ten steps.
inline constexpr double kCoordinateFloor = 1E-7;

// A B.cvx that cannot be read, or a block with a flat face. cause is an Italian text (passed through
// Translate when shown), detail what it is about (a line and the file, a block); pastEnd when the
// file ended before what it announced.
class ConvexBlocksError : public std::runtime_error {
public:
    ConvexBlocksError(bool pastEnd, const std::string& cause, const std::string& detail)
        : std::runtime_error(detail.empty() ? cause : cause + ": " + detail), pastEnd_(pastEnd), cause_(cause),
          detail_(detail) {}
    bool pastEnd() const { return pastEnd_; }
    const std::string& cause() const { return cause_; }
    const std::string& detail() const { return detail_; }

private:
    bool pastEnd_;
    std::string cause_;
    std::string detail_;
};

// B.cvx into the block table (block n at index n - 1, id n), every face polygon closed. Counts are
// read from their lines, a vertex from the three 15-column fields of its line (or, on a line of
// another width, as three numbers separated by blanks), so a coordinate that fills its field reads
// back. The tables grow with the file: no count is trusted beyond what the file holds.
std::vector<ConvexBlock> ReadConvexBlocks(const std::string& cvxPath);

// Gives every face its outward unit normal, from the whole polygon, turned away from the vertex of
// the block farthest from the face's plane. A face whose corners span no area fails.
void OrientFaceNormals(std::vector<ConvexBlock>& blocks);

} // namespace orvelt::geometry
