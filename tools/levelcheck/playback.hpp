#pragma once
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/game_harness.hpp"
#include "engine/geometry.hpp"
#include "play/level_stage.hpp"

namespace bingle::check {

// One go of the player: wait `wait` frames with the performer at rest, grab
// it, pull it by (dx, dy) from where it rests, hold one frame, let go.
struct Fling {
    float dx = 0, dy = 0;
    int wait = 0;
    bool operator==(const Fling&) const = default;
};

// The aiming box, open on every side: what the performer accepts as a pull.
inline bool insideAimingBox(float dx, float dy) {
    return dx > -35 && dx < 35 && dy > 0 && dy < 50;
}

// A pull within a unit of the box's side: the player chose only one of
// direction and depth.
inline bool onBoxEdge(const Fling& f) {
    return f.dx <= -33 || f.dx >= 33 || f.dy <= 2 || f.dy >= 48;
}

struct FlightOutcome {
    int ringsPassed = 0;  // rings this flight counted
    int coins = 0;        // coins taken in this flight
    bool rimHit = false;
    bool won = false, lost = false;
    bool landed = true;              // false: still in the air when the frame budget ran out
    int frames = 0;                  // from the grab to the end of the flight
    std::vector<engine::Vec2> path;  // the performer's centre, frame by frame
};

struct FlightOptions {
    bool keepPath = false;
    // A rim hit decides the flight (it counts nothing): stop simulating there.
    // The level is then left mid-flight and cannot be played on.
    bool stopAtRimHit = false;
    int maxFrames = 1200;
};

// The four performers, numbered as the checker and the solutions file name
// them: 1 clown, 2 newClown, 3 magician, 4 stuntMan.
constexpr int kPerformers = 4;
const char* performerName(int performer);
int performerNumber(const std::string& name);  // 0 for no such performer

// A level played headless by the game's own scene, character and objects,
// with the HUD replaced by a recorder of what the character reports.
class Playback {
  public:
    explicit Playback(const nlohmann::json& doc, int performer = 1);
    ~Playback();
    Playback(const Playback&) = delete;
    Playback& operator=(const Playback&) = delete;

    // The level from its start again, in the same game.
    void restart();

    FlightOutcome fling(const Fling& f, const FlightOptions& options = {});
    // Plays flings in order while the level goes on; the outcomes of those played.
    std::vector<FlightOutcome> play(const std::vector<Fling>& flings,
                                    const FlightOptions& options = {});

    int ringsLeft() const;
    // Which rings are still on the stage: bit i for the i-th ring of the level.
    unsigned ringMask() const;
    int flings() const { return flings_; }
    // Frames played since the level started: where the moving stage is in its cycle.
    int frames() const { return frames_; }
    int coins() const;
    bool won() const { return won_; }
    bool lost() const { return lost_; }
    bool over() const { return won_ || lost_ || broken_; }
    // The stars the game's scoring gives the result so far (0 unless won).
    int stars();

    GameHarness& harness() { return *h_; }
    LevelStage& levelStage();
    Character& character();

  private:
    struct Board;
    std::string docs_;
    std::unique_ptr<GameHarness> h_;
    std::unique_ptr<Board> board_;
    int flings_ = 0, frames_ = 0;
    bool won_ = false, lost_ = false, broken_ = false;
};

}  // namespace bingle::check
