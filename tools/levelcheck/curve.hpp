#pragma once
#include <map>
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
    // The aiming player's plays to three stars at sigma 2, 4 and 8 (mean of
    // the performers), untimed and with the release timed.
    bool aimed = false, moving = false;
    double plays[3] = {}, timedPlays[3] = {};
};

// Draws the difficulty curve with the game's headless renderer: levels
// across, shares on a log scale, one line per performer, the pages of ten
// marked, and the designed shares (when given, one per level from level 1)
// as a dashed line.
bool drawCurve(const std::vector<CurvePoint>& points, const std::vector<double>& designed,
               const std::string& file, float scale);

// Draws the aiming player's curve: plays to three stars on a log scale, one
// line per error, the timed release dashed on moving stages, the pages of ten
// and their breathers (page to level) marked.
bool drawAimCurve(const std::vector<CurvePoint>& points, const std::map<int, int>& breathers,
                  const std::string& file, float scale);

}  // namespace bingle::check
