#include "blocks/geometry/polygonsets.h"

#include <cmath>

#include <gtest/gtest.h>

using namespace orvelt::geometry;

namespace {

Ring Rect(double x0, double y0, double x1, double y1)
{
  return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
}

PolygonSet Set(const Ring& r) { return {{r, {}}}; }

} // namespace

// Areas of unions and differences of rectangles, by hand.
TEST(PolygonSets, RectangleOverlaysHaveTheirHandAreas)
{
  PolygonSets ops(1e-4);
  // Two 2 x 1 rectangles overlapping by 1 x 1: 3 m².
  EXPECT_NEAR(Area(ops.UnionOfRings({Rect(0, 0, 2, 1), Rect(1, 0, 3, 1)})), 3.0, 1e-12);
  // A 4 x 4 square less a 1 x 1 square inside it: one polygon with a hole, 15 m².
  PolygonSet d = ops.Difference(Set(Rect(0, 0, 4, 4)), Set(Rect(1, 1, 2, 2)));
  ASSERT_EQ(d.size(), 1u);
  EXPECT_EQ(d[0].holes.size(), 1u);
  EXPECT_GT(RingArea(d[0].outer), 0.0);
  EXPECT_LT(RingArea(d[0].holes[0]), 0.0);
  EXPECT_NEAR(Area(d), 15.0, 1e-12);
  // Two squares touching at one corner stay two polygons; their intersection has no area.
  EXPECT_EQ(ops.UnionOfRings({Rect(0, 0, 1, 1), Rect(1, 1, 2, 2)}).size(), 2u);
  EXPECT_TRUE(ops.Intersection(Set(Rect(0, 0, 1, 1)), Set(Rect(1, 1, 2, 2))).empty());
  // Symmetric difference of two overlapping unit squares shifted by 0.5: 2 x 0.5 = 1 m².
  EXPECT_NEAR(Area(ops.SymDifference(Set(Rect(0, 0, 1, 1)), Set(Rect(0.5, 0, 1.5, 1)))), 1.0, 1e-12);
  EXPECT_TRUE(ops.ok());
}

// Near-duplicate pieces a tenth of the grid apart count once; the difference leaves no sliver.
TEST(PolygonSets, NearDuplicatesWithinTheGridCountOnce)
{
  PolygonSets ops(1e-4);
  const double e = 1e-5;
  Ring a = {{0, 0}, {10, 0}, {10, 5}, {0, 5}, {0, 5}}; // a repeated corner
  Ring b = {{e, -e}, {10 + e, e}, {10 - e, 5 + e}, {-e, 5 - e}};
  PolygonSet u = ops.UnionOfRings({a, b, a});
  EXPECT_NEAR(Area(u), 50.0, 50 * 4e-5);
  EXPECT_NEAR(Area(ops.Difference(Set(Rect(0, 0, 10, 5)), u)), 0.0, 1e-3);
}

// Rings that cross themselves, have no area or non-finite corners give a defined result.
TEST(PolygonSets, DegenerateRingsGiveADefinedResult)
{
  PolygonSets ops(1e-6);
  Ring bowtie = {{0, 0}, {2, 2}, {2, 0}, {0, 2}}; // two triangles of area 1 each
  EXPECT_NEAR(Area(ops.UnionOfRings({bowtie})), 2.0, 1e-9);
  EXPECT_TRUE(ops.UnionOfRings({{{0, 0}, {1, 1}, {2, 2}}}).empty());
  EXPECT_TRUE(ops.UnionOfRings({{{0, 0}, {NAN, 1}, {2, 0}}}).empty());
  EXPECT_TRUE(ops.UnionOfRings({}).empty());
  EXPECT_TRUE(ops.ok());
}
