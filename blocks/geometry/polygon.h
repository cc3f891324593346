// Face polygon measures for blksafe: a vertex order without self-crossings, the signed area relative
// to the plane's normal, and the signed volume between the polygon and the plane z = 0.
// A polygon is a closed std::vector<Vector3>: n = size() counts the closing vertex, V[n-1] == V[0].
#pragma once

#include <cstddef>
#include <vector>

#include "blocks/geometry/vector3.h"

namespace orvelt::geometry {

// Removes crossings of non-adjacent edges one at a time: the corners between the two crossing edges
// are reversed and the crossing point is inserted before and after them (n grows by 2 each time).
// Edges cross when the crossing lies inside both by more than tol in parameter. Returns false (the
// polygon as far as reordered) when the polygon would exceed maxVertices slots.
bool OrderPolygonVertices(std::vector<Vector3>& V, double tol, std::size_t maxVertices = 1000);

// Signed area by a fan of triangles from V[0]: a triangle whose unit direction
// (V[k+1] - V[k]) x (V[k] - V[0]) coincides with R within tol adds its area, any other subtracts it.
// So corners turning clockwise seen from the tip of R give a positive area. n < 4 gives 0.
double PolygonArea(const std::vector<Vector3>& V, const Vector3& R, double tol);

// Signed volume between the polygon and z = 0, by the fan from the corner of smallest y, taken in the
// x-y projection: each triangle's plan area times the mean height of its corners; triangles
// clockwise seen from above add, counter-clockwise ones subtract.
// Fewer than three corners give 0.
double FacePrismVolume(const std::vector<Vector3>& V);

} // namespace orvelt::geometry
