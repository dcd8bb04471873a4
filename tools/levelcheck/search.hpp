#pragma once
#include <atomic>
#include <condition_variable>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "playback.hpp"

namespace bingle::check {

struct Solution {
    bool won = false;
    std::vector<Fling> flings;
    int coins = 0;
    std::string note;  // why the win is missing or shaky
};

// Runs fn(0..n-1) on up to `threads` threads.
void parallelFor(int n, int threads, const std::function<void(int)>& fn);

// The threads of a whole run, shared by every level's measure: a batch of
// flights is flung by its caller and by any thread with no level of its
// own left, so the longest level does not run alone on one thread at the end.
class Workers {
  public:
    // `measures`: how many callers of forEach there will be, each ending with done().
    explicit Workers(int measures) : measures_(measures) {}
    // Runs fn(0..n-1) on the caller and on idle threads; returns when all
    // have returned, rethrowing the first exception.
    void forEach(int n, const std::function<void(int)>& fn);
    // One measure has ended.
    void done();
    // Helps with the others' batches until every measure has ended.
    void serve();

  private:
    struct Batch {
        const std::function<void(int)>* fn;
        int n, next = 0, finished = 0;
        std::exception_ptr error;
    };
    bool runOne(std::unique_lock<std::mutex>& lock, Batch* own);
    std::mutex lock_;
    std::condition_variable changed_;
    std::vector<Batch*> open_;  // batches with items not yet claimed
    int measures_;
};

// Games played before, started again on take(): building a fresh one for
// every fling costs as much as the flight.
class PlaybackPool {
  public:
    PlaybackPool(const nlohmann::json& doc, int performer) : doc_(doc), performer_(performer) {}
    std::unique_ptr<Playback> take();
    void give(std::unique_ptr<Playback> p);

  private:
    // A game restarted thousands of times keeps a little of each start: it
    // is built afresh after this many.
    static constexpr int kUses = 500;
    std::mutex lock_;
    std::vector<std::pair<std::unique_ptr<Playback>, int>> pool_;
    std::map<const Playback*, int> uses_;
    const nlohmann::json& doc_;
    int performer_;
};

// The flights of one level and performer from the sets of rings left, each
// flown once: the share measure and the aiming player fling the same drags
// from the level's start, and the share measure's checks of its best drags
// fling points of its grid again. A rim hit ends a flight, and one still
// going after 15 s is no answer.
class Flights {
  public:
    Flights(const nlohmann::json& doc, int performer) : games_(doc, performer) {}
    struct Outcome {
        unsigned char mask = 0;  // the rings left; fromMask when the flight counted nothing
        int coins = 0;
    };
    Outcome fling(const std::vector<Fling>& prefix, unsigned fromMask, const Fling& f);
    // Flights flown, not those answered again.
    int flown() const { return flown_; }

  private:
    struct Key {
        float dx, dy;
        int wait;
        unsigned from;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& k) const;
    };
    struct PrefixLess {
        bool operator()(const std::vector<Fling>& a, const std::vector<Fling>& b) const;
    };
    PlaybackPool games_;
    std::mutex lock_;
    std::map<std::vector<Fling>, std::unordered_map<Key, Outcome, KeyHash>, PrefixLess> known_;
    std::atomic<int> flown_{0};
};

// What moves on the stage: then the moment of release matters. The longest
// cycle of motion in frames, 0 for a still stage.
int motionCycleFrames(const nlohmann::json& doc);

// A grid of the aiming box's drags in `layers` copies (one per release
// moment): which rings each drag leaves. Every other point in both
// directions is flung, then, round after round, every point whose flung
// neighbours disagree; a point left out takes the outcome its flung
// neighbours share. fling gets a batch of points and returns their outcomes.
struct GridPoint {
    int layer, ix, iy;
};
using FlingBatch = std::function<std::vector<unsigned char>(const std::vector<GridPoint>&)>;
std::vector<std::vector<unsigned char>> refineGrids(int layers, int columns, int rows,
                                                    const FlingBatch& fling);

struct MeasureOptions {
    int moments = 8;     // release moments swept over a moving stage's cycle
    float grid = 1;      // units between the drags of the aiming box flung
    int maxStates = 14;  // sets of rings left swept beyond the start
    // A set of rings from which three stars can still be won is swept when
    // drags at random reach it this often; one that only counts towards the
    // share won within retry, up to maxWinStates of them, at minReach.
    double minStarReach = 0.0001;
    double minReach = 0.002;
    int maxWinStates = 6;
    // How many threads a sweep may fling on now (none given: one).
    std::function<int()> threads;
    // The run's shared threads, instead of `threads`.
    Workers* workers = nullptr;
    // Flights already flown for this level and performer (none: the measure's own).
    Flights* flights = nullptr;
};

// How hard a level is for one performer. Every drag of the aiming box on a
// one-unit grid (options.grid) is flung (on a moving stage at each of a spread of release
// moments), from the start and from the sets of rings left that the first
// flings reach. From those shares: the chance that drags picked anywhere in
// the box win within the level's retry (winShare) and within its
// minimumRetry, that is with three stars (starShare). For a level won in one
// fling starShare is just the share of the box's drags that win.
struct Measure {
    int performer = 1;
    double winShare = 0, starShare = 0;
    int fewest = 0;  // fewest flings that win; 0: no win found
    int retry = 0, minimumRetry = 1;
    // The fewest flings again, each the one a player repeats best: the most
    // coins among the drags whose every neighbour a unit away does the same.
    Solution solution;
    int flights = 0, statesSwept = 0;
};
Measure measure(const nlohmann::json& doc, int performer, const MeasureOptions& options = {});

// Replays flings from the level's start on a fresh game, as the player would.
struct Replay {
    bool won = false;
    int flings = 0, coins = 0, stars = 0, minimumRetry = 1, retry = 0;
    std::vector<FlightOutcome> outcomes;
};
Replay replay(const nlohmann::json& doc, const std::vector<Fling>& flings, int performer = 1,
              bool keepPaths = false);

// Does every flight end? Every drag of a grid on the aiming box (`grid`
// units apart) flung once at the release, from the level's start or on its
// last attempt, each given at most maxFrames to end: back on the band, or
// the level's result.
struct EndingSweep {
    int flights = 0;
    int longestFrames = 0;  // the longest flight that ended
    Fling longest;
    std::vector<Fling> unended;  // still flying when their frames ran out
};
EndingSweep sweepEndings(const nlohmann::json& doc, int performer, bool lastAttempt, float grid,
                         int maxFrames);

}  // namespace bingle::check
