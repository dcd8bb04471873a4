/*
 * Decides when the daily pull is due and plays the slot machine that spends it. dailyPrizeGate
 * compares saved stamps and opens either the machine or the waiting screen. In the machine the
 * lever sets the reels rolling, a timer calls stop(), which draws the outcome and saves the stamp,
 * and further timers play the sound and show the panel that pays the prize. A pull carries two
 * stamps, slotDate in server time and slotDateOs from the device clock, and the online state
 * selects which is looked at first.
 */
#include "economy/daily_prize.hpp"

#include <algorithm>

#include "persistence/game_documents.hpp"
#include "services/sound_rules.hpp"

namespace bingle {

using namespace engine;

// ---- The daily prize rule -----------------------------------------------------

DateDiff dateDiff(const DateTime& now, const DateTime& stamp) {
    // Subtracts field by field, then borrows from the smallest unit upwards, so each borrow is
    // seen by the next test. 4 May 08:10:05 minus 3 May 09:20:10 gives 22 hours, 49 minutes and 55
    // seconds, with the day used up.
    DateDiff d{now.year - stamp.year, now.month - stamp.month,   now.day - stamp.day,
               now.hour - stamp.hour, now.minute - stamp.minute, now.second - stamp.second};
    if (d.seconds < 0) {
        d.seconds += 60;
        --d.minutes;
    }
    if (d.minutes < 0) {
        d.minutes += 60;
        --d.hours;
    }
    if (d.hours < 0) {
        d.hours += 24;
        --d.days;
    }
    if (d.days < 0) {
        // A borrowed month counts as 30 days, whatever its real length.
        d.days += 30;
        --d.months;
    }
    if (d.months < 0) {
        d.months += 12;
        // Years have nothing to borrow from, so a stamp later than now shows as negative years
        // with the other fields made positive.
        --d.years;
    }
    return d;
}

bool pullDue(const DateDiff& d, int dailyPrize) {
    // The limit must be exceeded: with dailyPrize 2, 1:59:59 is not due and 2:00:00 is. After
    // borrowing, hours do not pass 23, so under the other limit it is a full day, month or year
    // that makes the pull due. The checks for years >= 0 keep a stamp ahead of now from passing by
    // its borrowed months or days.
    int limit = dailyPrize == 2 ? 1 : 23;
    return d.years > 0 || (d.months > 0 && d.years >= 0) ||
           (d.days > 0 && d.months >= 0 && d.years >= 0) || d.hours > limit;
}

// Looks at the time of day alone, so the answer fits a pull less than a day old. With now
// 10:15:00, a stamp of 20:40:30 and the long wait, 13 hours 34 minutes have passed, which leaves
// 23 - 13 = 10 hours and 59 - 34 = 25 minutes. Seconds serve for the borrow and are then dropped.
RemainingTime remainingTime(const DateTime& now, const DateTime& stamp, int dailyPrize) {
    int seconds = now.second - stamp.second;
    int minutes = now.minute - stamp.minute;
    int hours = now.hour - stamp.hour;
    if (seconds < 0) --minutes;
    if (minutes < 0) {
        minutes += 60;
        --hours;
    }
    if (hours < 0) hours += 24;
    int wait = dailyPrize == 2 ? 1 : 23;
    RemainingTime r{wait - hours, 59 - minutes};
    // Past the wait (the 2-hour wait bought long after the pull): nothing left.
    if (r.hours < 0) r = {0, 0};
    return r;
}

// "0" stands for no stamp, and a missing key or a value of another type reads the same. Integers
// are turned into text because stop() may store the number 1, which counts as a stamp but holds no
// date.
std::string stampText(const json& doc, const char* key) {
    auto it = doc.find(key);
    if (it == doc.end()) return "0";
    if (it->is_string()) return it->get<std::string>();
    if (it->is_number_integer()) return std::to_string(it->get<long long>());
    return "0";
}

bool isOnline(const Game& game) {
    return game.g.isOnline();
}

std::optional<PullTimes> pullTimes(Game& game) {
    json doc = sanitizeGameData(readGameData(game.files, kGameDataFile).value_or(json::object()));
    std::string stamp = stampText(doc, isOnline(game) ? "slotDate" : "slotDateOs");
    if (stamp == "0") return std::nullopt;
    auto s = parseDateTime(stamp);
    auto now = parseDateTime(stampText(doc, "currDate"));
    if (s && now) return PullTimes{*now, *s};
    // The pull has no usable server time yet: the device clock timed it too.
    auto os = parseDateTime(stampText(doc, "slotDateOs"));
    auto device = parseDateTime(game.deviceClock.now());
    if (os && device) return PullTimes{*device, *os};
    // Neither pair of times can be read. The gate takes this like a pull that is due and opens the
    // machine.
    return std::nullopt;
}

void dailyPrizeGate(Game& game, const Owner& owner) {
    json doc = sanitizeGameData(readGameData(game.files, kGameDataFile).value_or(json::object()));
    // No earlier pull under this key: there is nothing to compare, so the machine opens without
    // the wait.
    if (stampText(doc, isOnline(game) ? "slotDate" : "slotDateOs") == "0") {
        game.rt.scenes().showPopup("slots");
        return;
    }
    game.rt.busy().set(true);
    Game* g = &game;
    game.rt.timer(owner, kDateWaitMs, [g] {
        // Loads the document and asks for the online state afresh, so a server date saved during
        // the wait is used.
        auto times = pullTimes(*g);
        int wait = gameDataInt(g->files, "dailyPrize");
        if (!times || pullDue(dateDiff(times->now, times->stamp), wait)) {
            g->rt.busy().set(false);
            g->rt.scenes().showPopup("slots");
        } else {
            // The waiting screen hides the indicator itself.
            g->rt.scenes().showPopup("slots-remTime");
        }
    });
}

// ---- The slot machine ---------------------------------------------------------

namespace {

const char* const kSlides[7] = {"slot/slide11.png", "slot/slide12.png", "slot/slide13.png",
                                "slot/slide14.png", "slot/slide15.png", "slot/slide16.png",
                                "slot/slide17.png"};

// Symbols bottom to top, by their place in kSlides; each reel starts one further on.
constexpr int kReelStart[3] = {0, 1, 2};

// The stops differ between reels because the strips start at different symbols; together they
// bring up the same picture. For draw 5, places 0+3, 1+2 and 2+1 are all 3, slide14.png. Of the
// ten draws one wins nothing, three give power 1, two power 2 and four power 3.
const SlotOutcome kOutcomes[10] = {
    {{0, 6, 5}, 11, 0, 0},  // 1: nothing
    {{1, 0, 6}, 12, 1, 1},  // 2
    {{1, 0, 6}, 12, 1, 1},  // 3
    {{2, 1, 0}, 13, 1, 2},  // 4
    {{3, 2, 1}, 14, 2, 1},  // 5
    {{3, 2, 1}, 14, 2, 1},  // 6
    {{4, 3, 2}, 15, 3, 1},  // 7
    {{4, 3, 2}, 15, 3, 1},  // 8
    {{5, 4, 3}, 16, 3, 2},  // 9
    {{6, 5, 4}, 17, 3, 3},  // 10
};

struct PowerLook {
    const char* picture;  // + count + ".png"
    const char* label;
};
// The row is the outcome's power minus one, as 0 means no prize. Power 3 with count 2 shows
// slot/navigator-2.png, so a new count in kOutcomes needs its own picture.
const PowerLook kPowerLooks[3] = {
    {"slot/extra-life-", "slot/lifePower.png"},
    {"slot/skip-", "slot/skipPower.png"},
    {"slot/navigator-", "slot/starPower.png"},
};

std::shared_ptr<Image> image(Group* parent, const std::string& file, float w, float h, float x,
                             float y) {
    auto i = Image::create(parent, file, w, h);
    i->setPosition(x, y);
    return i;
}

std::shared_ptr<Button> closeButton(Game& game, Group* parent, const std::string& id, float x,
                                    float y, std::function<void(Button&)> onRelease) {
    ButtonOptions o;
    o.defaultFile = "slot/close.png";
    o.width = 40;
    o.height = 32;
    o.id = id;
    o.onRelease = std::move(onRelease);
    auto b = Button::create(parent, game.rt.input(), o);
    b->setPosition(x, y);
    // Lets the back button press it too, which is why showResult() has to switch off the machine's
    // button before adding the panel's.
    b->answersBack();
    return b;
}

}  // namespace

const SlotOutcome& slotOutcome(int draw) {
    // Draws run from 1 and rows from 0; a draw outside 1 to 10 gets the nearest row.
    return kOutcomes[std::clamp(draw, 1, 10) - 1];
}

std::string Slots::reelImage(int reel, int i) {
    // Wraps around the seven symbols: reel 2 at place 5 gives (2 + 5) % 7 = 0, slide11.png.
    return kSlides[(kReelStart[reel] + i) % 7];
}

float Slots::reelOffset(int reel) const {
    return reels_[reel].strip->y - kWindowY;
}

std::shared_ptr<Group> Slots::create() {
    auto& g = game_.g;
    game_.audio.stop(kMenuMusicChannel);
    // close() reads this flag to decide whether the menu music has to be started again.
    g.menuMusicPlaying = false;
    rolling_ = game_.audio.load("slot/SlotMachineRolling.mp3");
    winner_ = game_.audio.load("slot/SlotMachineWinner.mp3");
    loser_ = game_.audio.load("slot/SlotMachineLoser.mp3");

    group_ = Group::create();
    Group* root = group_.get();
    Slots* self = this;

    // The menu stays beneath; nothing of it takes touches while the machine is up.
    auto shield = Rect::create(root, 480, 320, rgb(0, 0, 0, 0));
    shield->anchorX = shield->anchorY = 0;
    shield->touch = [](const TouchEvent&) { return true; };
    shield->tap = [](const TapEvent&) { return true; };

    image(root, "slot/spin-bg.png", 212, 110, 226, 182);
    for (int r = 0; r < 3; ++r) {
        auto strip = Group::create(root);
        strip->name = "reel" + std::to_string(r + 1);
        strip->setPosition(kReelXs[r], kWindowY);
        // Symbol i sits i * kStep above the strip's origin, so moving the strip down by i * kStep
        // brings it into the window. The stops in kOutcomes count in these steps.
        for (int i = 0; i < 7; ++i) image(strip.get(), reelImage(r, i), 50, 188, 0, -i * kStep);
        reels_[r].strip = strip;
    }
    image(root, "slot/daily-spin-bg.png", 480, 320, 240, 160);
    title_ = image(root, "slot/win-power.png", 146, 78, 226, 58);
    title2_ = image(root, "slot/win-power-1.png", 146, 78, 226, 58);
    title2_->isVisible = false;
    // Weak pointers keep the blink timer from holding the titles alive. The second title is set to
    // the opposite of the first, so they cannot drift into showing together.
    std::weak_ptr<Image> t1 = title_, t2 = title2_;
    blink_ = game_.rt.timer(
        group_, kBlinkMs,
        [t1, t2](const TimerEvent&) {
            auto a = t1.lock();
            auto b = t2.lock();
            if (!a || !b) return;
            a->isVisible = !a->isVisible;
            b->isVisible = !a->isVisible;
        },
        0);

    pullCall_ = image(root, "slot/pull-lever.png", 218, 22, 226, 260);
    lever_ = image(root, "slot/free-spin-button.png", 56, 210, 428, 174);
    leverPulled_ = image(root, "slot/free-spin-button-1.png", 56, 210, 428, 174);
    leverPulled_->isVisible = false;
    auto onLever = [self](const TouchEvent& e) {
        // Acts on release but returns true for the other phases as well, so the whole touch stays
        // with the lever.
        if (e.phase == TouchPhase::Ended) self->onLever();
        return true;
    };
    lever_->touch = onLever;
    leverPulled_->touch = onLever;

    closeBtn_ = closeButton(game_, root, "closeBtn", 452, 24, [self](Button& b) {
        b.isActive = false;
        self->close();
    });
    return group_;
}

void Slots::unloadMe() {
    // The reel and result callbacks hold a bare Slots pointer and must not run once the scene is
    // gone. cancelAll() leaves the blink timer out, so it is cancelled here.
    blink_.cancel();
    cancelAll();
}

void Slots::onLever() {
    if (closing_) return;
    lever_->isVisible = false;
    leverPulled_->isVisible = true;
    playSound(game_, game_.sounds.tapSound);
    // Further taps still click, but one opening of the machine gives one pull.
    if (pulled_) return;
    pulled_ = true;
    playSound(game_, rolling_, Audio::kForever, kSlotChannel);
    for (int r = 0; r < 3; ++r) roll(r);
    int delay = game_.random.uniform(kStopDelayMin, kStopDelayMax);
    Slots* self = this;
    // Closing before this timer fires leaves no stamp, since the draw and the saving both happen
    // in stop().
    stopDelay_ = game_.rt.timer(group_, delay, [self] { self->stop(); });
}

void Slots::roll(int reel) {
    auto& r = reels_[reel];
    r.tween.cancel();
    r.strip->y = kWindowY;
    TweenParams p;
    p.time = kRollMs;
    p.y = kWindowY + kSteps * kStep;
    Slots* self = this;
    // Starts the same run over again, so a reel rolls until stopReel() cancels its tween.
    p.onComplete = [self, reel] { self->roll(reel); };
    r.tween = game_.rt.tween(r.strip, p);
}

void Slots::stop() {
    // Drawn once and kept: the stops, the sound and the panel all read draw_, so they agree.
    draw_ = game_.random.uniform(1, 10);
    bool online = isOnline(game_);
    std::string device = game_.deviceClock.now();
    // From here the pull counts, whatever happens next.
    updateGameData(game_.files, [&](json& d) {
        // A readable server date is stamped as it is when online. Otherwise an empty slotDate
        // becomes 1, which marks the pull as made but untimed; pullTimes() then falls back to the
        // device times, and slotDateOs is written in both cases.
        std::string curr = stampText(d, "currDate");
        // Online without any server time yet, the pull waits for one like an offline pull.
        if (online && parseDateTime(curr))
            d["slotDate"] = curr;
        else if (stampText(d, "slotDate") == "0")
            d["slotDate"] = 1;
        d["slotDateOs"] = device;
    });
    stopDelay_.cancel();
    reels_[0].tween.cancel();
    // The other two reels keep rolling until the one before them has come to rest.
    stopReel(0);

    Slots* self = this;
    bool prize = slotOutcome(draw_).power != 0;
    resultSound_ = game_.rt.timer(group_, kResultSoundMs, [self, prize] {
        self->game_.audio.stop(kSlotChannel);
        playSound(self->game_, prize ? self->winner_ : self->loser_, 0, kSlotChannel);
    });
    // Both timers count from here, not from the last reel's stop. The three reels take kStopMs one
    // after another, so a longer kStopMs needs a later panel.
    resultPanel_ = game_.rt.timer(group_, kResultPanelMs, [self] { self->showResult(); });
}

void Slots::stopReel(int reel) {
    auto& r = reels_[reel];
    r.tween.cancel();
    // Draw 5 stops reel 0 at three steps. A strip already at five steps is set back to two and
    // rolls the last one; with target 0 it is set straight into place.
    float target = slotOutcome(draw_).stops[reel] * kStep;
    // Always roll forwards into place.
    if (target == 0 || reelOffset(reel) > target)
        r.strip->y = kWindowY + std::max(0.0f, target - kStep);
    TweenParams p;
    p.time = kStopMs;
    p.y = kWindowY + target;
    Slots* self = this;
    p.onComplete = [self, reel] {
        // Reel 2 ends the chain.
        if (reel < 2) self->stopReel(reel + 1);
    };
    r.tween = game_.rt.tween(r.strip, p);
}

void Slots::showResult() {
    // The panel brings its own close button; the machine's would be a second, dead one.
    closeBtn_->isActive = false;
    closeBtn_->isVisible = false;
    pullCall_->isVisible = false;
    const SlotOutcome& out = slotOutcome(draw_);
    auto panel = Group::create(group_.get());
    panel->name = "resultPanel";
    Group* p = panel.get();
    if (out.power == 0) {
        image(p, "slot/sorry-bg.png", 258, 178, 240, 160);
    } else {
        const PowerLook& look = kPowerLooks[out.power - 1];
        image(p, "slot/you-won-bg.png", 258, 178, 240, 160);
        image(p, std::string(look.picture) + std::to_string(out.count) + ".png", 60, 60, 240, 160);
        image(p, look.label, 98, 24, 240, 210);
        auto& g = game_.g;
        const auto power = static_cast<Power>(out.power - 1);
        // The prize is paid here, when the panel shows, both to the running game and to the saved
        // document. The saved count is raised by itself, from 4 to 6 for a count of 2, and not
        // overwritten with the running one.
        g.powers[power] += out.count;
        const std::string& key = powerKey(power);
        int count = out.count;
        updateGameData(game_.files,
                       [&](json& d) { d[key] = sanitizeGameData(d)[key].get<int>() + count; });
    }
    Slots* self = this;
    closeButton(game_, p, "mainmenuButton", 347, 93, [self](Button&) { self->close(); });
}

void Slots::cancelAll() {
    stopDelay_.cancel();
    resultSound_.cancel();
    resultPanel_.cancel();
    // May run twice, from close() and then from unloadMe(), and also before the lever was pulled.
    for (auto& r : reels_) r.tween.cancel();
}

void Slots::close() {
    if (closing_) return;
    // Set before anything else, so a second press of a button or the lever during the closing
    // delay does nothing.
    closing_ = true;
    game_.g.modalOpen = false;
    playSound(game_, game_.sounds.tapSound);
    game_.audio.stop(kSlotChannel);
    cancelAll();
    // The callback captures the Game and not this scene, because closePopup() takes the scene
    // down.
    Game* g = &game_;
    game_.rt.timer(group_, kCloseMs, [g] {
        // Music comes back if the player has it on and nothing has started it during the delay.
        if (g->g.musicOn() && !g->g.menuMusicPlaying) {
            playMenuMusic(*g);
            g->g.menuMusicPlaying = true;
        }
        g->rt.scenes().closePopup();
    });
}

}  // namespace bingle
