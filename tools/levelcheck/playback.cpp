/*
 * Plays flings against one level in a headless-style harness and reports what each flight did. The
 * constructor prepares a scratch directory, the performers and a scene factory, then calls
 * restart(), which loads the level and clears the counters. fling() sends touches, steps frames
 * and learns the result from events that the scoreboard collects; play() chains flings until
 * over() holds. The scene, the board and the won_, lost_ and broken_ flags are shared by these
 * calls, so results describe the run since the last restart().
 */
#include "playback.hpp"

#include <atomic>
#include <filesystem>

#include <unistd.h>

#include "objects/ring.hpp"
#include "overlays/overlays.hpp"

namespace bingle::check {

using engine::TouchPhase;
using engine::Vec2;

struct Playback::Board : Scoreboard {
    std::vector<UpdateEvent> events;
    void update(const UpdateEvent& e) override { events.push_back(e); }
};

namespace {

// The level as the player meets it after a replay: no intro, the stage at once.
class LevelScene : public engine::Scene {
  public:
    LevelScene(Game& game, const nlohmann::json& doc, Scoreboard* board)
        : game_(game), doc_(doc), board_(board) {}
    std::shared_ptr<engine::Group> create() override {
        auto group = engine::Group::create();
        Scoreboard* b = board_;
        // The callback passes the recording board back through its out parameter and returns a
        // null display object, so no scoreboard display comes from here.
        levelStage =
            std::make_unique<LevelStage>(game_, [b](LevelContext&, int, int, Scoreboard*& out) {
                out = b;
                return std::shared_ptr<engine::DisplayObject>();
            });
        levelStage->start(doc_);
        group->insert(levelStage->root());
        return group;
    }
    std::unique_ptr<LevelStage> levelStage;

  private:
    Game& game_;
    // Only a reference: the document must outlive the scene, which the factory's shared copy in
    // Playback provides.
    const nlohmann::json& doc_;
    Scoreboard* board_;
};

// A won level writes level.txt and syncs it to disk; in memory that costs
// nothing, on a disk it is most of a search's time.
std::string scratchDir() {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path base =
        fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
    // Thousands of games a second: a counter, not the random device, names them.
    static std::atomic<unsigned> counter{0};
    // create_directory returns false for a name that already exists, so the loop moves on to the
    // next counter value. After 100 failures the result is an empty string.
    for (int i = 0; i < 100; ++i) {
        auto p =
            base / ("bingle-check-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
        if (fs::create_directory(p, ec)) return p.string();
    }
    return {};
}

GameHarness::Options optionsIn(const std::string& dir) {
    GameHarness::Options o;
    o.documentsDir = dir;
    return o;
}

}  // namespace

// Numbers start at 1, so 3 gives names[2], "magician"; a number out of range gives an empty
// string. The table must keep an entry for each number up to kPerformers.
const char* performerName(int performer) {
    static const char* names[] = {"clown", "newClown", "magician", "stuntMan"};
    return performer >= 1 && performer <= kPerformers ? names[performer - 1] : "";
}

int performerNumber(const std::string& name) {
    for (int p = 1; p <= kPerformers; ++p)
        if (name == performerName(p)) return p;
    return 0;
}

// The harness options read docs_, so docs_ must be declared before h_ in the class. A performer
// out of range leaves them all merely Owned.
Playback::Playback(const nlohmann::json& doc, int performer)
    : docs_(scratchDir()),
      h_(std::make_unique<GameHarness>(optionsIn(docs_))),
      board_(std::make_unique<Board>()) {
    auto& game = h_->game();
    // Every performer owned, the one played in use; level-check counts
    // them from the clown.
    static constexpr bingle::Performer byNumber[] = {
        bingle::Performer::Clown, bingle::Performer::NewClown, bingle::Performer::Magician,
        bingle::Performer::StuntMan};
    auto& g = h_->g();
    for (auto& o : g.performers) o = bingle::Ownership::Owned;
    if (performer >= 1 && performer <= kPerformers)
        g.performers[byNumber[performer - 1]] = bingle::Ownership::InUse;
    Board* b = board_.get();
    // The factory shares ownership of this copy, so a later restart() works even if the caller's
    // document is gone.
    auto copy = std::make_shared<nlohmann::json>(doc);
    h_->rt().scenes().registerScene(
        "level-check", [&game, copy, b] { return std::make_unique<LevelScene>(game, *copy, b); });
    restart();
}

void Playback::restart() {
    auto& g = h_->g();
    g.levelNo = 1;
    g.replaying = true;
    board_->events.clear();
    flings_ = 0;
    won_ = lost_ = broken_ = false;
    h_->rt().scenes().gotoScene("level-check", engine::Effect::None);
    h_->frame();
    // Zeroed after the setup frame, so that frame is not counted.
    frames_ = 0;
}

Playback::~Playback() {
    // The harness goes first, so it is no longer using the directory when that is deleted.
    h_.reset();
    std::error_code ec;
    if (!docs_.empty()) std::filesystem::remove_all(docs_, ec);
}

LevelStage& Playback::levelStage() {
    // The cast is unchecked: the level scene must be current and its create() must have run.
    return *static_cast<LevelScene*>(h_->rt().scenes().current())->levelStage;
}

Character& Playback::character() {
    return *levelStage().character();
}

int Playback::ringsLeft() const {
    auto* s = static_cast<LevelScene*>(h_->rt().scenes().current());
    return static_cast<int>(s->levelStage->rings()->size());
}

// Bit i is set while allRings()[i] is still among rings(). With three rings and the middle one
// gone, the mask is 1 + 4 = 5. Ring indexes must stay below the bit width of unsigned.
unsigned Playback::ringMask() const {
    auto* s = static_cast<LevelScene*>(h_->rt().scenes().current());
    auto& all = s->levelStage->allRings();
    unsigned mask = 0;
    for (auto& r : *s->levelStage->rings())
        for (std::size_t i = 0; i < all.size(); ++i)
            if (all[i] == r) mask |= 1u << i;
    return mask;
}

int Playback::coins() const {
    auto* s = static_cast<LevelScene*>(h_->rt().scenes().current());
    return s->levelStage->character()->coinsCollected;
}

int Playback::stars() {
    if (!won_) return 0;
    auto& c = character();
    // The outcome is written to the shared game state before scoring, and lastResult() is read
    // only after calculateScore() has run.
    h_->g().outcome = LevelOutcome::Won;
    anim::calculateScore(h_->game(), c.retryCount, c.totalLife, c.coinsCollected, c.minRetryCount);
    return anim::lastResult(h_->game()).stars;
}

FlightOutcome Playback::fling(const Fling& f, const FlightOptions& o) {
    FlightOutcome out;
    if (over()) {
        out.landed = false;
        return out;
    }
    for (int i = 0; i < f.wait; ++i) h_->frame();
    // Waiting counts in frames_ but not in out.frames: a wait of 5, the pull frame and 40 flight
    // frames add 46 to frames_ and give 40 in out.frames.
    frames_ += f.wait;
    auto& c = character();
    int ringsBefore = ringsLeft(), coinsBefore = c.coinsCollected;
    // Taken after the wait, so rings, coins and events from the waiting frames are not credited to
    // this flight.
    std::size_t eventsBefore = board_->events.size();
    Vec2 grab{c.xOrig, c.yOrig + 10};
    h_->touch(TouchPhase::Began, grab.x, grab.y);
    h_->touch(TouchPhase::Moved, grab.x + f.dx, grab.y + f.dy);
    h_->frame();
    ++frames_;
    h_->touch(TouchPhase::Ended, grab.x + f.dx, grab.y + f.dy);
    ++flings_;
    auto rimWasHit = [this] {
        for (auto& r : *levelStage().rings())
            if ((r->part == 2 || r->part == 3) && r->clownPassed != true) return true;
        return false;
    };
    // Any new scoreboard event ends the loop, even if the character still counts as flying.
    while (c.flying() && board_->events.size() == eventsBefore) {
        if (o.keepPath)
            if (auto s = c.flightSprite()) out.path.push_back({s->x, s->y});
        // Checked before stepping, so at most maxFrames flight frames run; a flight still going
        // then marks the run broken.
        if (out.frames >= o.maxFrames) {
            out.landed = false;
            broken_ = true;
            break;
        }
        if (rimWasHit()) {
            out.rimHit = true;
            // Without this option a rim hit is only noted and the flight continues.
            if (o.stopAtRimHit) {
                broken_ = true;
                break;
            }
        }
        h_->frame();
        ++frames_;
        ++out.frames;
    }
    out.ringsPassed = ringsBefore - ringsLeft();
    out.coins = c.coinsCollected - coinsBefore;
    // Starts at the first event of this flight. The won_ and lost_ flags stay set until restart().
    for (std::size_t i = eventsBefore; i < board_->events.size(); ++i) {
        if (board_->events[i].phase == UpdatePhase::LevelComplete) out.won = won_ = true;
        if (board_->events[i].phase == UpdatePhase::GameOver) out.lost = lost_ = true;
    }
    return out;
}

// The result can be shorter than the input: if the second of three flings ends the run, two
// outcomes come back.
std::vector<FlightOutcome> Playback::play(const std::vector<Fling>& flings,
                                          const FlightOptions& options) {
    std::vector<FlightOutcome> out;
    for (auto& f : flings) {
        if (over()) break;
        out.push_back(fling(f, options));
    }
    return out;
}

}  // namespace bingle::check
