/*
 * Builds the point lists for rounded boxes and circles, and measures what a transform does to
 * lengths and bounds; the functions keep no state.
 */
#include "engine/render/shapes.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace engine {

// The determinant is the factor for areas, so its root is a mean factor for lengths: scales of 2
// and 8 give 4. A mirroring transform has a negative one, hence the fabs.
float pixelScale(const Affine& m) {
    return std::sqrt(std::fabs(m.determinant()));
}

std::vector<Vec2> roundedRect(Box b, float r) {
    std::vector<Vec2> pts;
    // A larger radius would make the corner arcs overlap: a 100 by 20 box asked for 15 gets 10.
    r = std::min({r, b.w / 2, b.h / 2});
    if (r <= 0.01f) return {{b.x, b.y}, {b.x + b.w, b.y}, {b.x + b.w, b.y + b.h}, {b.x, b.y + b.h}};
    const int seg = 6;
    auto arc = [&](float cx, float cy, float a0) {
        for (int i = 0; i <= seg; ++i) {
            float a = a0 + static_cast<float>(i) * (3.14159265f / 2) / seg;
            pts.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
        }
    };
    arc(b.x + b.w - r, b.y + r, -3.14159265f / 2);
    arc(b.x + b.w - r, b.y + b.h - r, 0);
    arc(b.x + r, b.y + b.h - r, 3.14159265f / 2);
    arc(b.x + r, b.y + r, 3.14159265f);
    return pts;
}

std::vector<Vec2> circlePoints(Vec2 c, float r, float pixelRadius) {
    // A pixel radius of 50 gives 40 corners; below 15 it stays at 12.
    int seg = std::clamp(static_cast<int>(pixelRadius * 0.8f), 12, 96);
    std::vector<Vec2> pts;
    pts.reserve(static_cast<std::size_t>(seg));
    for (int i = 0; i < seg; ++i) {
        float a = static_cast<float>(i) * 2 * 3.14159265f / static_cast<float>(seg);
        pts.push_back({c.x + r * std::cos(a), c.y + r * std::sin(a)});
    }
    return pts;
}

Box boundsThrough(const Affine& m, Box b) {
    float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
    for (Vec2 p :
         {Vec2{b.x, b.y}, Vec2{b.x + b.w, b.y}, Vec2{b.x, b.y + b.h}, Vec2{b.x + b.w, b.y + b.h}}) {
        // Under a rotation any corner can become an extreme, so all four are carried through.
        Vec2 q = m.apply(p);
        minX = std::min(minX, q.x);
        minY = std::min(minY, q.y);
        maxX = std::max(maxX, q.x);
        maxY = std::max(maxY, q.y);
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

}  // namespace engine
