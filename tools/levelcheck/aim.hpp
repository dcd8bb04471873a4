#pragma once
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "playback.hpp"
#include "search.hpp"

namespace bingle::check {

// How the player lets go on a moving stage: at any moment of its cycle, or
// at a moment chosen, missed by up to 100 ms either way. A still stage has
// one moment.
enum class Release { Still, Random, Aimed };
const char* releaseName(Release r);

struct AimOptions {
    std::vector<float> sigmas{2, 4, 8};  // the hand's error, units per axis
    // Release moments of a moving stage's cycle whose grids are flung; the
    // random release is averaged over them.
    int moments = 4;
    int aimedSpread = 6;  // frames an aimed release may land either side
    float grid = 1;       // units between the drags of the aiming box flung
    // A set of rings left that the aimed flings reach less often than this
    // is not swept: it counts as a miss.
    double minReach = 0.002;
    int maxStates = 16;
    int threads = 1;
    Workers* workers = nullptr;  // the run's shared threads, instead of `threads`
    // Flights the share measure flew for this level and performer (none: the measure's own).
    Flights* flights = nullptr;
};

// One error and release: what a play and a whole campaign cost.
struct AimFigures {
    float sigma = 0;
    Release release = Release::Still;
    // Three stars: the player restarts as soon as they are lost.
    double starChance = 0;  // of one play
    double starPlays = 0, starFlings = 0;
    // A win: the player plays every attempt, and restarts when the level is lost.
    double winChance = 0;
    double winPlays = 0, winFlings = 0;
    Fling aim;  // the first fling aimed at for three stars
};

struct AimMeasure {
    int performer = 1;
    std::vector<AimFigures> figures;  // per sigma, per release
    int flights = 0, statesSwept = 0;
    const AimFigures* find(float sigma, Release release) const;
};

// A player who aims at the best drag, misses it by a Gaussian error of
// sigma units per axis (a pull past the box's side stops at it) and, on a
// moving stage, lets go at a random or an aimed moment. The best drag of a
// set of rings left is found on the box's grid of drags; the chance it wins
// is then summed over drags around it on the Gaussian's weights, every one
// a real flight. Expected plays are 1 / chance; flings are the expected
// flings of a play over the chance.
AimMeasure measureAiming(const nlohmann::json& doc, int performer, const AimOptions& options = {});

// The curve a designer signs, by the plays to three stars of each level
// (more plays: harder): every page harder than the one before; within a page
// each level harder than the one before it except the page's one breather,
// written down in the page's notes; a page's first level easier than the
// last of the page before; the last level the page's hardest. Levels up to
// `given` keep the layout the game opened with and stand outside it.
struct CurveRules {
    int levelsPerPage = 10;
    int given = 3;
    std::map<int, int> breathers;  // page (from 1) to its breather's level
};
std::vector<std::string> aimCurveBreaks(const std::map<int, double>& plays,
                                        const CurveRules& rules);

// The breathers the designers' notes give: under a "## Page N" heading, a
// line "- Breather: level M" (or "- Breather: none").
std::map<int, int> breathersOf(const std::string& notes);

}  // namespace bingle::check
