#pragma once
#include <vector>

#include "engine/geometry.hpp"

namespace engine {

// Outline of a rectangle with rounded corners, clockwise.
std::vector<Vec2> roundedRect(Box b, float r);
// A circle as a polygon with more corners the larger it is drawn.
std::vector<Vec2> circlePoints(Vec2 c, float r, float pixelRadius);
// The smallest upright box around `b` carried through `m`.
Box boundsThrough(const Affine& m, Box b);
// Output pixels per content unit under `m`.
float pixelScale(const Affine& m);

}  // namespace engine
