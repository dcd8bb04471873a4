#pragma once
#include <string>
#include <vector>

namespace bingle::check {

// One level's numbers for the plot: per performer (1 to 4, index 0 unused)
// the three-star share, the share won within retry and the fewest flings.
struct CurvePoint {
    int level = 0;
    double starShare[5] = {}, winShare[5] = {};
    int fewest[5] = {};
    bool measured[5] = {};
};

// Draws the difficulty curve with the game's headless renderer: levels
// across, shares on a log scale, one line per performer, the pages of ten
// marked, and the designed shares (when given, one per level from level 1)
// as a dashed line.
bool drawCurve(const std::vector<CurvePoint>& points, const std::vector<double>& designed,
               const std::string& file, float scale);

}  // namespace bingle::check
