#pragma once
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "playback.hpp"

namespace bingle::check {

struct SearchOptions {
    int maxFlings = 6;  // give up past this many (or the level's retry)
    int dragStep = 2;   // coarse grid of the drags, in units
    int waitStep = 6;   // coarse grid of the release moments, in frames
    int maxTests = 60;  // candidates tried for robustness per fling
};

struct Solution {
    bool won = false;
    std::vector<Fling> flings;
    std::vector<int> ringsPerFling;
    int coins = 0;
    int flightsSimulated = 0;
    std::string note;  // why the search gave up
};

// What moves on the stage: then the moment of release matters. The longest
// cycle of motion in frames, 0 for a still stage.
int motionCycleFrames(const nlohmann::json& doc);

// Looks for a short sequence of flings that wins the level: fling by fling,
// the one that passes the most rings, robust to a unit's slip of the finger
// (and a few frames' slip of the release on a moving stage), with as many
// coins as such a fling can take.
Solution search(const nlohmann::json& doc, const SearchOptions& options = {});

// Replays flings from the level's start on a fresh game, as the player would.
struct Replay {
    bool won = false;
    int flings = 0, coins = 0, stars = 0, minimumRetry = 1, retry = 0;
    std::vector<FlightOutcome> outcomes;
};
Replay replay(const nlohmann::json& doc, const std::vector<Fling>& flings, bool keepPaths = false);

}  // namespace bingle::check
