#pragma once
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/device.hpp"
#include "engine/runtime.hpp"
#include "game/game.hpp"
#include "persistence/game_documents.hpp"

namespace bingle {

// ---- The daily prize rule -----------------------------------------------------

// Field-by-field difference of two date-times with the game's own borrows:
// a month counts as 30 days, so the wait stretches over a 31-day month.
struct DateDiff {
    int years = 0, months = 0, days = 0, hours = 0, minutes = 0, seconds = 0;
};
DateDiff dateDiff(const engine::DateTime& now, const engine::DateTime& stamp);

// Whether a pull is due after `d` with the wait `dailyPrize` (1: 24 h, 2: 2 h).
bool pullDue(const DateDiff& d, int dailyPrize);

// The waiting screen's figure: hours and minutes left, from the time of day only.
struct RemainingTime {
    int hours = 0, minutes = 0;
};
RemainingTime remainingTime(const engine::DateTime& now, const engine::DateTime& stamp,
                            int dailyPrize);

// The stamp of the last pull as stored: 0 never pulled, 1 pulled offline and
// not dated yet, otherwise a date-time text.
std::string stampText(const json& doc, const char* key);

// The two times the rule compares, taken from a fresh read of game-data.txt:
// `currDate` against the last-pull stamp (`slotDate` online, `slotDateOs`
// offline). When one of them cannot be read as a date-time (online with the
// offline marker 1 still in `slotDate`), the device clock's record of the
// pull is compared with the device clock instead. Nothing when no pull was
// ever made.
struct PullTimes {
    engine::DateTime now, stamp;
};
std::optional<PullTimes> pullTimes(Game& game);

bool isOnline(const Game& game);

// Opens the slot machine, or the waiting screen while the next pull is not
// yet due. A stamp of 0 opens the machine at once; otherwise the busy
// indicator gives the date service kDateWaitMs to answer first.
void dailyPrizeGate(Game& game, const engine::Owner& owner);
inline constexpr double kDateWaitMs = 3000;

// ---- The slot machine ---------------------------------------------------------

// One row of the prize table, for a draw of 1 to 10.
struct SlotOutcome {
    std::array<int, 3> stops;  // offsets of reels 1-3, in steps
    int symbol;                // 11..17, the same on all three reels
    int power;                 // 0 nothing, 1 extra life, 2 skip, 3 navigator
    int count;
};
const SlotOutcome& slotOutcome(int draw);

class Slots : public engine::Scene {
  public:
    explicit Slots(Game& game) : game_(game) {}
    std::shared_ptr<engine::Group> create() override;
    void unloadMe() override;

    static constexpr float kStep = 180;
    static constexpr int kSteps = 6;
    static constexpr double kRollMs = 2000;
    static constexpr double kStopMs = 1000;
    static constexpr int kStopDelayMin = 1500, kStopDelayMax = 3500;
    static constexpr double kResultSoundMs = 3000;
    static constexpr double kResultPanelMs = 4000;
    static constexpr double kBlinkMs = 125;
    static constexpr double kCloseMs = 500;
    static constexpr float kReelXs[3] = {160, 226, 292};
    static constexpr float kWindowY = 182;

    // Offset of a reel in units (0 .. kSteps * kStep).
    float reelOffset(int reel) const;
    // The image file of a reel's image i (0 = bottom).
    static std::string reelImage(int reel, int i);

  private:
    struct Reel {
        std::shared_ptr<engine::Group> strip;
        engine::TweenHandle tween;
    };
    void onLever();
    void roll(int reel);
    void stop();
    void stopReel(int reel);
    void showResult();
    void close();
    void cancelAll();

    Game& game_;
    std::shared_ptr<engine::Group> group_;
    std::array<Reel, 3> reels_;
    std::shared_ptr<engine::Image> lever_, leverPulled_, title_, title2_, pullCall_;
    std::shared_ptr<engine::Button> closeBtn_;
    engine::Sound rolling_, winner_, loser_;
    engine::TimerHandle blink_, stopDelay_, resultSound_, resultPanel_;
    bool pulled_ = false;
    bool closing_ = false;
    int draw_ = 0;
};

}  // namespace bingle
