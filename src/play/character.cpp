/*
 * Runs a performer's attempts in a level, from the pull on the band to the count of rings passed.
 * Dragging moves the resting picture; letting go hides it and launches a separate sprite with a
 * physics body, at a velocity taken from the pull. Contacts during the flight only leave marks on
 * the rings, in part and clownPassed. The attempt ends in reset, reached from the per-frame test
 * or a delayed stuck test, which reads those marks, removes passed rings, takes one attempt off
 * and tells the scoreboard. Callbacks hold a raw pointer to the character, so its display objects
 * must go when it does.
 */
#include "play/character.hpp"

#include <algorithm>
#include <cmath>

#include "game/events.hpp"
#include "objects/props.hpp"
#include "objects/ring.hpp"
#include "persistence/game_documents.hpp"
#include "play/performers.hpp"
#include "play/trajectory.hpp"
#include "services/number_text.hpp"
#include "services/sound_rules.hpp"

namespace bingle {

using namespace engine;

namespace {
constexpr Color kBand = rgb(152, 118, 54);
// Spark cyan with a night-navy rim: apart from the gold coins and the gold trims of
// every scenery, and readable on their dark skies and light tents alike.
constexpr Color kDots = rgb(92, 225, 230);
constexpr Color kDotRim = rgb(27, 31, 59);
constexpr float kPi = 3.14159265358979f;
// A flight slower than this a second on is stuck.
constexpr float kStuckSpeed = 10;
// Serves both as the delay before stuckTest looks at the speed and, converted to physics steps, as
// the time frameTest lets a flight stay slow.
constexpr double kStuckMs = 1000;
}  // namespace

bool CharacterKind::has(const std::string& sequence) const {
    return std::any_of(sequences.begin(), sequences.end(),
                       [&](const SpriteSequence& s) { return s.name == sequence; });
}

const CharacterKind& characterInUse(const Globals& g) {
    return performerKind(g.performerInUse());
}

// Screen y grows downwards, so a point straight above gives -pi/2. plotTrajectory flips the sign
// to get an angle that counts upwards.
double Character::GetAngle(Vec2 a, Vec2 b) {
    return std::atan2(b.y - a.y, b.x - a.x);
}

double Character::Distance(Vec2 a, Vec2 b) {
    return std::hypot(b.x - a.x, b.y - a.y);
}

Character::Character(LevelContext& level, CharacterSetup setup, const CharacterKind& kind)
    : xOrig(setup.x),
      yOrig(setup.y),
      force(setup.force),
      retryCount(setup.retryCount),
      totalLife(setup.retryCount),
      minRetryCount(setup.minRetryCount),
      rings(setup.rings ? setup.rings : std::make_shared<std::vector<std::shared_ptr<Ring>>>()),
      stand(setup.stand),
      scoreboardGroup(setup.scoreboardGroup),
      level_(level),
      kind_(kind) {
    coinTotal_ = level.game.g.totalCoin;
    // The distance from the band's crossing down to the middle of the picture. A height of 100
    // with the crossing 30 below the top gives 50 - 30 = 20.
    c_ = kind.restHeight / 2 - kind.referenceBelowTop;
    image_ = Image::create(level.view.get(), kind.restFile, kind.restWidth, kind.restHeight);
    // Puts the anchor on the band's crossing (30 / 100 = 0.3 in the same example), so that the
    // picture's position equals xOrig, yOrig at rest and the pull is a plain difference.
    image_->anchorY = kind.referenceBelowTop / kind.restHeight;
    image_->setPosition(xOrig, yOrig);
    image_->name = "character";
    Character* self = this;
    image_->touch = [self](const TouchEvent& e) { return self->touch(e); };
    // An empty group that serves as owner of the event subscriptions and the frame listener, so
    // they don't hang on a picture or sprite that is replaced between attempts.
    owner_ = Group::create(level.view.get());
    owner_->name = "characterListeners";
    level.rt.events().subscribe<DestroyEvent>(owner_,
                                              [self](const DestroyEvent&) { self->destroy(); });
    level.rt.events().subscribe<IncreaseLifeEvent>(
        owner_, [self](const IncreaseLifeEvent& e) { self->increaseLife(e.retry); });
    level.character = this;
}

Character::~Character() {
    // Another character may have registered itself with the level since; its pointer must not be
    // cleared.
    if (level_.character == this) level_.character = nullptr;
    // Nothing that calls back into this object may outlive it.
    for (DisplayPtr o :
         {DisplayPtr(image_), DisplayPtr(owner_), DisplayPtr(movingClown_), DisplayPtr(fire_),
          DisplayPtr(shock_), DisplayPtr(line_), DisplayPtr(trajectoryGroup_)})
        if (o) o->removeSelf();
}

// Gives null for a ring that reset has already taken out of the list, and onContact then ignores
// the contact.
Ring* Character::ringOf(const DisplayObject* obj) const {
    for (auto& r : *rings)
        if (r && r->group.get() == obj) return r.get();
    return nullptr;
}

bool Character::touch(const TouchEvent& e) {
    auto& g = level_.game.g;
    switch (e.phase) {
        case TouchPhase::Began:
            level_.rt.input().setFocus(image_, e.id);
            // Keeps the finger's distance from the picture's position, so the picture does not
            // jump to the finger on the first move.
            grab_ = Vec2{e.x - image_->x, e.y - image_->y};
            touchStart_ = {image_->x, image_->y};
            lastMovePos_ = touchStart_;
            playSound(level_.game, level_.game.sounds.band_stretchSound, 0, kBandChannel);
            break;
        case TouchPhase::Moved: {
            if (!grab_) break;
            if (stand && stand->staticLine) stand->staticLine->isVisible = false;
            // Taken before the picture moves, so at release it holds the position before the
            // latest move event. createMovingClown compares it with touchStart_.
            lastMovePos_ = {image_->x, image_->y};
            float wx = e.x - grab_->x, wy = e.y - grab_->y;
            // Pulled down and sideways within a small box, never above the band.
            if (wx > xOrig - 35 && wx < xOrig + 35) image_->x = wx;
            // Each axis is tested alone with open limits; a value outside leaves that axis where
            // it was. With yOrig at 200, a wanted y of 249 is taken, while 250 keeps the last one,
            // and the sideways pull still follows the finger.
            if (wy > yOrig && wy < yOrig + 50) image_->y = wy;
            createBand();
            plotTrajectory();
            break;
        }
        case TouchPhase::Ended:
        // A cancelled touch launches just like a lifted finger.
        case TouchPhase::Cancelled:
            if (!grab_) break;
            g.shotUnderway = true;
            g.trajectoryArmed = false;
            // Cleared before the launch, so a second end of the same touch finds no grab and
            // cannot launch again.
            grab_.reset();
            level_.rt.input().clearFocus(e.id);
            release();
            if (stand && stand->staticLine) stand->staticLine->isVisible = true;
            break;
    }
    return true;
}

void Character::release() {
    // A touch that never moved the picture only clears the band line. No flight starts and reset
    // is not called, so no attempt is used.
    if (image_->x == xOrig && image_->y == yOrig) {
        if (line_) line_->removeSelf();
        line_.reset();
        return;
    }
    image_->isVisible = false;
    level_.game.audio.stop(kBandChannel);
    playSound(level_.game, level_.game.sounds.clownRelease);
    createMovingClown();
    // The velocity is the pull reversed and multiplied by force: 20 to the left and 40 down with
    // force 10 gives (200, -400), up and to the right. It needs the body that createMovingClown
    // has just made, and the picture must still be at its pulled position.
    movingBody_->setLinearVelocity((xOrig - image_->x) * force, (yOrig - image_->y) * force);
    if (line_) line_->removeSelf();
    line_.reset();
    Character* self = this;
    // Watches the flight each frame until reset or destroy cancels it.
    frameTest_ = level_.rt.onFrame(owner_, [self](double) { self->frameTest(); });
}

void Character::createBand() {
    if (line_) line_->removeSelf();
    float x = image_->x, y = image_->y, hw = kind_.restWidth / 2;
    line_ = Line::create(
        level_.view.get(),
        {{xOrig - 50, yOrig}, {x - hw + 7, y}, {x - hw + 41, y}, {xOrig + 50, yOrig}}, 3, kBand);
    line_->anchorX = line_->anchorY = 0;
    // The line is made anew at every move and would otherwise cover the picture.
    image_->toFront();
}

void Character::plotTrajectory() {
    if (!level_.game.g.trajectoryArmed) return;
    if (trajectoryGroup_) trajectoryGroup_->removeSelf();
    trajectoryGroup_ = Group::create(level_.view.get());
    trajectoryGroup_->name = "trajectory";
    Vec2 here{image_->x, image_->y}, rest{xOrig, yOrig};
    double d = Distance(here, rest);
    // Converts to degrees counted upwards. With the picture 40 straight below its rest, GetAngle
    // gives -90 degrees and this gives 90; at force 10 the speed passed on is 40 * 10 * 0.18 = 72.
    double a = -GetAngle(here, rest) * 180.0 / kPi;
    auto traj = trajectory::calcTrajectoryPoints(here.x, here.y, d * force * 0.18, a, 0.15, 2);
    // Cuts the preview to the performer's share of the path: 40 points at a fraction of 0.5 show
    // 20 dots. When the product is below 1, none are drawn.
    int n = static_cast<int>(
        std::floor(static_cast<double>(traj.points.size()) * kind_.previewFraction));
    for (int i = 0; i < n; ++i) {
        auto& p = traj.points[static_cast<std::size_t>(i)];
        float r = std::max(2.0f, static_cast<float>(p.velocityy * 0.05));
        // The rim lies inside the radius, so the dot keeps its size.
        float rim = std::clamp(r * 0.3f, 0.8f, 1.5f);
        // The stroke straddles the circle's edge, so half of it is taken off the radius. For r = 5
        // the rim is 1.5 and the circle 4.25, which puts the outer edge back at 5.
        auto dot = Circle::create(trajectoryGroup_.get(), r - rim / 2, kDots);
        dot->stroke = kDotRim;
        dot->strokeWidth = rim;
        // The calculated heights count upwards, so they are subtracted from the screen y. c_
        // starts the path at the middle of the picture, where the flight sprite will appear.
        dot->setPosition(here.x + static_cast<float>(p.x), here.y + c_ - static_cast<float>(p.y));
        dot->alpha = static_cast<float>(n - i) / static_cast<float>(n);
    }
    image_->toFront();
}

// Makes everything one flight needs: the sprite, its body, the hidden fire and shock effects, and
// fresh flags. reset takes these objects down again before the next attempt.
void Character::createMovingClown() {
    auto sheet = std::make_shared<ImageSheet>(ImageSheet{
        kind_.sheetFile, kind_.frameWidth, kind_.frameHeight, kind_.frames, kind_.columns});
    movingClown_ = level_.rt.newSprite(level_.view.get(), sheet, kind_.sequences);
    movingClown_->name = "clown";
    movingClown_->setPosition(image_->x, image_->y + c_);
    std::string seq = "movingClownAnimation";
    if (kind_.stillFlightWhenBarelyMoved && std::fabs(lastMovePos_.x - touchStart_.x) < 8 &&
        std::fabs(lastMovePos_.y - touchStart_.y) < 10)
        seq = "movingClownAnimation1";
    movingClown_->setSequence(seq);
    movingClown_->play();

    BodyDef def;
    def.type = BodyType::Dynamic;
    def.name = "clown";
    def.fixedRotation = true;
    // Bullet bodies get continuous collision checks, so a fast performer does not pass through
    // thin parts between two steps.
    def.bullet = true;
    def.elements.push_back(Element::polygon(kind_.polygon).withDensity(kind_.density));
    movingBody_ = level_.physics.addBody(movingClown_, def);
    movingBody_->resetMassData();
    Character* self = this;
    movingBody_->onCollision = [self](const Collision& c) { self->onContact(c); };
    // The second pair of handles mirrors the private one; reset clears both together.
    movingClown = movingClown_;
    movingBody = movingBody_;

    auto fireSheet =
        std::make_shared<ImageSheet>(ImageSheet{"images/fireSprite.png", 72, 82, 6, 3});
    fire_ = level_.rt.newSprite(level_.view.get(), fireSheet,
                                {SpriteSequence{"fireAnimation", {}, 1, 6, 300, 1}});
    fire_->isVisible = false;
    fire_->setPosition(movingClown_->x, movingClown_->y);

    shock_ = Image::create(level_.view.get(), kind_.shockFile, kind_.shockWidth, kind_.shockHeight);
    shock_->alpha = 0;
    shock_->setPosition(movingClown_->x, movingClown_->y);

    // These flags belong to a single flight. Left over from the last one, contactsOff_ would make
    // the new flight ignore every contact.
    contactsOff_ = false;
    springPlayed_ = false;
    shockEnded_ = false;
    stillSince_.reset();
}

// Sorts contacts by the other body's name. For a ring, element 1 marks a pass and elements 2 and 3
// are the rim. After a rim hit, contactsOff_ drops all further contacts of this flight.
void Character::onContact(const Collision& c) {
    if (c.phase != ContactPhase::Began || contactsOff_ || !movingClown_) return;
    const std::string& other = c.otherName();
    auto& game = level_.game;
    if (other == "ring") {
        Ring* ring = ringOf(c.otherObject.get());
        if (!ring || ring->leaving()) return;
        if (c.otherElement == 1) {
            Vec2 v = movingBody_->linearVelocity();
            // clownPassed has three states: empty before any contact, true after a pass and false
            // after a rim hit. Empty differs from false, so a first pass counts, but a pass can no
            // longer overwrite a rim hit. A speed of 10 or less does not count as a pass.
            if (ring->clownPassed != false && v.length() > 10) {
                ring->part = 1;
                ring->clownPassed = true;
            }
        } else if (c.otherElement == 2 || c.otherElement == 3) {
            rimHit(*ring, c.otherElement);
        }
    } else if (other == "obstacle1") {
        playSound(game, game.sounds.hit_obstacleSound);
        Character* self = this;
        level_.rt.timer(movingClown_, kStuckMs, [self] { self->stuckTest(); });
    } else if (other == "spring") {
        if (!springPlayed_) {
            springPlayed_ = true;
            playSound(game, game.sounds.springSound);
        }
    } else if (other == "coin") {
        // Only the displayed total grows here; the balance in g.totalCoin is not written.
        coinTotal_ += 25;
        if (auto t = game.g.coinBalText.lock()) t->setText(formatNumber(coinTotal_));
    } else if (other == "monkey") {
        Vec2 v = movingBody_->linearVelocity();
        // A push to the right that leaves the vertical speed alone: (50, -20) becomes (60, -20).
        movingBody_->setLinearVelocity(v.x + 10, v.y);
    }
}

// Looks at the speed once, when the delay after an obstacle or rim hit is over. Without a sprite
// or body the attempt has already ended, and a second reset would cost another attempt.
void Character::stuckTest() {
    if (!movingClown_ || !movingBody_) return;
    if (movingBody_->linearVelocity().length() < kStuckSpeed) {
        reset();
        level_.game.g.rimHit = false;
    }
}

void Character::rimHit(Ring& ring, int element) {
    auto& game = level_.game;
    // Set before anything else, so that touching the other side of the rim cannot start a second
    // shock or burn in this flight.
    contactsOff_ = true;
    Character* self = this;
    level_.rt.timer(movingClown_, kStuckMs, [self] { self->stuckTest(); });
    // Holds the body in place and leaves the marks by which reset recognises a rim hit: part 2 or
    // 3 together with clownPassed false.
    auto freeze = [&] {
        game.g.rimHit = true;
        movingBody_->setType(BodyType::Static);
        ring.part = element;
        ring.clownPassed = false;
    };
    if (kind_.frozenAtRim) freeze();

    std::weak_ptr<Sprite> ws = movingClown_;
    if (ring.type == "fire") {
        playSound(game, game.sounds.burningSound);
        fire_->isVisible = true;
        fire_->setSequence("fireAnimation");
        fire_->play();
        // The timer keeps only a weak reference, since reset may drop the sprite before the 400 ms
        // are over.
        std::weak_ptr<Sprite> wf = fire_;
        level_.rt.timer(fire_, 400, [wf] {
            if (auto f = wf.lock()) f->removeSelf();
        });
        movingClown_->setSequence("burningClownAnimation");
        movingClown_->play();
        level_.rt.timer(shock_, 400, [self] { self->endShock(); });
    } else {
        playSound(game, game.sounds.eleShockSound);
        shockBlink(1);
        level_.rt.timer(shock_, 600, [self] { self->endShock(); });
    }

    // Performers that don't stay at the rim are held for just 300 ms and fall again while the burn
    // (400 ms) or shock (600 ms) still runs. The others wait for endShock to make the body
    // dynamic.
    if (!kind_.frozenAtRim) {
        freeze();
        movingClown_->setSequence("burningClownAnimation");
        movingClown_->play();
        level_.rt.timer(movingClown_, 300, [self, ws] {
            if (ws.lock() && self->movingBody_) self->movingBody_->setType(BodyType::Dynamic);
        });
    }
    // The fire was placed at the launch point, so it has to be brought to where the flight was
    // stopped.
    if (fire_ && !fire_->isRemoved()) fire_->setPosition(movingClown_->x, movingClown_->y);
}

// Alternates between dimming the performer with the shock shown, on odd steps, and the reverse on
// even ones. Steps 1 and 2 last 150 ms and later ones 65, so changes fall at 0, 150, 300, 365,
// 430, 495 and 560 ms, until endShock stops the chain at 600.
void Character::shockBlink(int step) {
    if (shockEnded_ || !movingClown_ || !shock_ || shock_->isRemoved()) return;
    bool first = step % 2 == 1;
    if (first) {
        movingClown_->alpha = 0.1f;
        if (kind_.has("eleClown1") && movingClown_->sequence() != "eleClown1") {
            movingClown_->setSequence("eleClown1");
            movingClown_->play();
        }
        shock_->alpha = 1;
    } else {
        movingClown_->alpha = 1;
        shock_->alpha = 0.1f;
    }
    shock_->setPosition(movingClown_->x, movingClown_->y);
    Character* self = this;
    double next = step <= 2 ? 150 : 65;
    level_.rt.timer(shock_, next, [self, step] { self->shockBlink(step + 1); });
}

void Character::endShock() {
    // Stops a blink step that is still pending, which would otherwise dim the performer again
    // after its alpha is restored below.
    shockEnded_ = true;
    if (shock_) shock_->removeSelf();
    if (!movingClown_) return;
    movingClown_->alpha = 1;
    movingClown_->setSequence("burningClownAnimation");
    movingClown_->play();
    if (movingBody_) movingBody_->setType(BodyType::Dynamic);
}

void Character::frameTest() {
    if (!movingClown_) {
        frameTest_.cancel();
        return;
    }
    float x = movingClown_->x, y = movingClown_->y;
    // There is no limit at the top, because a flight above the stage can still come down into it.
    if (x < -30 || x > 510 || y > 400) {
        reset();
        level_.game.g.rimHit = false;
        return;
    }
    // A flight that has stopped anywhere is over, whatever it met before: a
    // rim hit leaves no barrel test to catch it where it lands. Counted in
    // physics steps, so a paused stage does not run the time; a body held
    // static (at a rim, in a spring's catch) is not at rest on its own.
    if (!movingBody_ || movingBody_->type() != BodyType::Dynamic ||
        !(movingBody_->linearVelocity().length() < kStuckSpeed)) {
        stillSince_.reset();
        return;
    }
    std::uint64_t step = level_.physics.stepCount();
    if (!stillSince_) stillSince_ = step;
    // The time is turned into a count of steps: with a step of 20 ms, 1000 ms would be 50. Any
    // faster step in between empties stillSince_ and the count starts over.
    if (step - *stillSince_ >= static_cast<std::uint64_t>(std::lround(kStuckMs / kStepMs))) {
        reset();
        level_.game.g.rimHit = false;
    }
}

// Ends the attempt in a fixed order: judge the rings, clear their marks, take off one attempt,
// report, then restore the resting picture. The marks must be read before they are cleared, and
// the count lowered before it is reported.
void Character::reset() {
    // After the level's end no attempt counts, however many checks of the
    // last flight are still running.
    if (level_.ended) return;
    auto& game = level_.game;
    auto& g = game.g;
    g.shotUnderway = false;
    frameTest_.cancel();
    if (trajectoryGroup_) trajectoryGroup_->removeSelf();
    trajectoryGroup_.reset();

    // One rim hit spoils the whole attempt: rings passed earlier in the same flight stay in the
    // level.
    bool rimWasHit = std::any_of(rings->begin(), rings->end(), [](auto& r) {
        return (r->part == 2 || r->part == 3) && r->clownPassed != true;
    });
    int passed = 0;
    if (!rimWasHit) {
        // Runs backwards because erase shifts the later entries down: removing index 1 of 3 moves
        // only index 2, already visited. The local shared pointer keeps the ring alive past the
        // erase.
        for (int i = static_cast<int>(rings->size()) - 1; i >= 0; --i) {
            auto ring = (*rings)[static_cast<std::size_t>(i)];
            if (ring->part == 1 && ring->clownPassed == true) {
                playSound(game, game.sounds.ringInvisibleSound);
                ring->move(MoveEvent{MovePhase::MoveUp});
                rings->erase(rings->begin() + i);
                ++passed;
            }
        }
    }
    // Rings that are left start the next attempt unmarked. Those already removed stay gone, so a
    // level can be cleared over several attempts.
    for (auto& r : *rings) {
        r->part = 0;
        r->clownPassed.reset();
    }
    --retryCount;

    UpdateEvent ev;
    ev.target = this;
    ev.attemptsLeft = retryCount;
    ev.minRetryCount = minRetryCount;
    // Tested before the attempts, so passing the last ring with the last attempt wins.
    if (rings->empty()) {
        // Progress is only ever raised: replaying level 3 with level 7 reached writes nothing.
        // Modes count from 1 and the stored list from 0, hence mode - 1.
        if (levelReached(game.files, g.gameMode) < g.levelNo) {
            int lv = g.levelNo, mode = g.gameMode;
            updateLevelData(game.files, [lv, mode](json& d) {
                d[static_cast<std::size_t>(mode - 1)]["level"] = lv;
            });
        }
        g.outcome = LevelOutcome::Won;
        ev.phase = UpdatePhase::LevelComplete;
        if (scoreboardGroup) scoreboardGroup->update(ev);
    } else if (retryCount < 1) {
        g.outcome = LevelOutcome::Lost;
        ev.phase = UpdatePhase::GameOver;
        if (scoreboardGroup) scoreboardGroup->update(ev);
        return;  // the performer stays where the flight left it
    } else {
        if (passed == 0) playSound(game, game.sounds.out_of_screenSound);
        ev.phase = UpdatePhase::AttemptUsed;
        if (scoreboardGroup) scoreboardGroup->update(ev);
    }

    image_->setPosition(xOrig, yOrig);
    image_->isVisible = true;
    if (movingClown_) movingClown_->removeSelf();
    movingClown_.reset();
    movingBody_.reset();
    movingClown.reset();
    movingBody.reset();
    if (fire_) fire_->removeSelf();
    if (shock_) shock_->removeSelf();
    fire_.reset();
    shock_.reset();
    // After a win no further attempt follows, so the picture shown above is hidden again.
    if (rings->empty()) image_->isVisible = false;
}

// Reports with the AttemptUsed phase, although no attempt is spent, to have the scoreboard take
// the new count: 1 left and a retry of 2 reports 3.
void Character::increaseLife(int retry) {
    retryCount += retry;
    UpdateEvent ev;
    ev.phase = UpdatePhase::AttemptUsed;
    ev.target = this;
    ev.attemptsLeft = retryCount;
    ev.minRetryCount = minRetryCount;
    if (scoreboardGroup) scoreboardGroup->update(ev);
}

// Takes away the resting picture and the listeners' owner but leaves the flight's sprite and
// effects, which the destructor removes.
void Character::destroy() {
    frameTest_.cancel();
    if (image_) image_->removeSelf();
    if (owner_) owner_->removeSelf();
}

}  // namespace bingle
