#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>

#include "game/events.hpp"
#include "objects/props.hpp"
#include "persistence/game_documents.hpp"
#include "play/performers.hpp"
#include "services/sound_rules.hpp"
#include "support/level_fixture.hpp"
#include "support/ownership.hpp"

using namespace bingle;
using engine::TouchPhase;
using engine::Vec2;

namespace {

using CharacterTest = LevelFixture;

TEST_F(CharacterTest, DraggingIsHeldInsideItsBox) {
    play(1);
    auto* c = character();
    auto img = c->image();
    Vec2 grab{c->xOrig, c->yOrig + 10};
    h.touch(TouchPhase::Began, grab.x, grab.y);
    struct Step {
        Vec2 offset;    // of the finger from where it grabbed
        Vec2 expected;  // position relative to the rest position
    } steps[] = {
        {{-20, 30}, {-20, 30}}, {{-40, 30}, {-20, 30}},  // too far sideways: x keeps its value
        {{-34, 49}, {-34, 49}}, {{-34, 50}, {-34, 49}},  // 50 down is outside the box
        {{10, -5}, {10, 49}},                            // never above the band
        {{35, 10}, {10, 10}},                            // exactly 35: outside
        {{0, 0}, {0, 10}},  // back to the band line: y 0 is not strictly inside
    };
    for (auto& s : steps) {
        h.touch(TouchPhase::Moved, grab.x + s.offset.x, grab.y + s.offset.y);
        EXPECT_FLOAT_EQ(img->x - c->xOrig, s.expected.x) << s.offset.x << "," << s.offset.y;
        EXPECT_FLOAT_EQ(img->y - c->yOrig, s.expected.y) << s.offset.x << "," << s.offset.y;
        // The band runs through the performer.
        ASSERT_TRUE(c->line());
        EXPECT_EQ(c->line()->points.size(), 4u);
    }
    EXPECT_FALSE(c->stand->staticLine->isVisible);
    h.touch(TouchPhase::Ended, grab.x, grab.y);
    EXPECT_TRUE(c->stand->staticLine->isVisible);
}

TEST_F(CharacterTest, AReleaseLaunchesWithTheDisplacementTimesForce) {
    play(1);
    fling(-30, 20, 4);
    auto* c = character();
    ASSERT_TRUE(c->flying());
    // One frame after the release the body moves at the launch velocity less a frame of gravity.
    Vec2 v = c->flightBody()->linearVelocity();
    EXPECT_NEAR(v.x, 300, 1);
    EXPECT_NEAR(v.y, -200 + engine::kGravity / 60, 6);
    EXPECT_FALSE(c->image()->isVisible);
    EXPECT_TRUE(h.g().shotUnderway);
}

TEST_F(CharacterTest, AReleaseWithoutDisplacementCostsNothing) {
    play(1);
    auto* c = character();
    h.tap(c->xOrig, c->yOrig + 10);
    h.advance(500);
    EXPECT_FALSE(c->flying());
    EXPECT_EQ(c->retryCount, 3);
    EXPECT_TRUE(board.events.empty());
    EXPECT_TRUE(h.g().shotUnderway);
}

// The navigator's dots lie on the real flight: the preview's 0.18 and 9.8
// against the world's gravity.
TEST_F(CharacterTest, TheNavigatorPreviewTracesTheRealFlight) {
    Vec2 drags[] = {{-30, 20}, {-20, 40}, {-10, 45}, {-34, 5}, {20, 30}};
    for (auto d : drags) {
        play(1);
        // Nothing on the stage but the stand: the flight is free.
        for (auto& r : levelStage()->allRings()) r->destroy();
        levelStage()->rings()->clear();
        h.g().trajectoryArmed = true;
        auto* c = character();
        Vec2 grab{c->xOrig, c->yOrig + 10};
        h.touch(TouchPhase::Began, grab.x, grab.y);
        h.touch(TouchPhase::Moved, grab.x + d.x, grab.y + d.y);
        ASSERT_TRUE(c->trajectoryGroup()) << d.x << "," << d.y;
        std::vector<Vec2> dots;
        // Dots beyond the stage's edges are past the end of the flight.
        for (auto& o : c->trajectoryGroup()->children())
            if (o->x > -30 && o->x < 510 && o->y < 400) dots.push_back({o->x, o->y});
        ASSERT_GT(dots.size(), 3u);
        h.touch(TouchPhase::Ended, grab.x + d.x, grab.y + d.y);
        std::vector<Vec2> path;
        for (int i = 0; i < 240 && c->flying(); ++i) {
            path.push_back({c->flightSprite()->x, c->flightSprite()->y});
            h.frame();
        }
        for (auto dot : dots) {
            double best = 1e9;
            for (std::size_t i = 0; i + 1 < path.size(); ++i) {
                Vec2 a = path[i], b = path[i + 1], ab = b - a, ap = dot - a;
                float len2 = ab.x * ab.x + ab.y * ab.y;
                float t =
                    len2 > 0 ? std::clamp((ap.x * ab.x + ap.y * ab.y) / len2, 0.0f, 1.0f) : 0.0f;
                best = std::min(best, static_cast<double>((a + ab * t - dot).length()));
            }
            EXPECT_LT(best, 5.0) << "drag " << d.x << "," << d.y << " dot " << dot.x << ","
                                 << dot.y;
        }
        h.rt().events().dispatch(DestroyEvent{});
    }
}

// On every scenery each clearly drawn navigator dot stands out from what lies under it
// (the same frame drawn without the dots) and is nothing like the gold of a coin, at
// its own size. The aim of level 3 lays the arc over coins, sky and gold trims.
TEST_F(CharacterTest, NavigatorDotsStandOutOnEveryScenery) {
    const std::string dir = h.documentsDir();
    auto load = [](const std::string& path) {
        SDL_Surface* raw = IMG_Load(path.c_str());
        SDL_Surface* s = raw ? SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
        SDL_FreeSurface(raw);
        return std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)>(s, SDL_FreeSurface);
    };
    // The mean colour over a disc, on the double-size picture.
    auto at = [](SDL_Surface* s, Vec2 p, float radius) {
        std::array<double, 3> sum{};
        int n = 0;
        for (int y = static_cast<int>((p.y - radius) * 2); y <= (p.y + radius) * 2; ++y)
            for (int x = static_cast<int>((p.x - radius) * 2); x <= (p.x + radius) * 2; ++x) {
                if (std::hypot((x + 0.5f) / 2 - p.x, (y + 0.5f) / 2 - p.y) > radius) continue;
                const auto* px = static_cast<const std::uint8_t*>(s->pixels) + y * s->pitch + 4 * x;
                for (int k = 0; k < 3; ++k) sum[k] += px[k];
                ++n;
            }
        return std::array<int, 3>{static_cast<int>(sum[0] / n), static_cast<int>(sum[1] / n),
                                  static_cast<int>(sum[2] / n)};
    };
    auto distance = [](std::array<int, 3> a, std::array<int, 3> b) {
        return std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]);
    };
    const std::array<int, 3> coinGold{244, 180, 0};
    for (Scenery scenery : allOf<Scenery>()) {
        SCOPED_TRACE("scenery " + sceneryKey(scenery));
        for (Scenery s : allOf<Scenery>())
            h.g().sceneries[s] = s == scenery ? Ownership::InUse : Ownership::Owned;
        play(3);
        h.advance(400);  // the level's fade-in is over
        h.g().trajectoryArmed = true;
        auto* c = character();
        Vec2 grab{c->xOrig, c->yOrig + 10};
        h.touch(TouchPhase::Began, grab.x, grab.y);
        h.touch(TouchPhase::Moved, grab.x + 25, grab.y + 45);
        auto dots = c->trajectoryGroup();
        ASSERT_TRUE(dots);
        ASSERT_TRUE(h.screenshot(dir + "/with.png", 2));
        dots->isVisible = false;
        ASSERT_TRUE(h.screenshot(dir + "/without.png", 2));
        dots->isVisible = true;
        auto with = load(dir + "/with.png"), without = load(dir + "/without.png");
        ASSERT_TRUE(with && without) << IMG_GetError();
        const auto img = c->image();
        int checked = 0;
        float smallest = 1e9f;
        for (auto& o : dots->children()) {
            auto& dot = static_cast<engine::Circle&>(*o);
            smallest = std::min(smallest, dot.radius + dot.strokeWidth / 2);
            const Vec2 centre = o->localToContent({0, 0});
            // The performer stands over the dots near its hand.
            const Vec2 performer = img->localToContent({0, 0});
            bool underPerformer =
                std::abs(centre.x - performer.x) < 30 && std::abs(centre.y - performer.y) < 40;
            if (o->alpha < 0.5f || underPerformer || centre.x < 2 || centre.x > 478 ||
                centre.y < 2 || centre.y > 318)
                continue;
            ++checked;
            // Its middle, inside any rim it has.
            const float core = dot.radius * 0.8f;
            auto shown = at(with.get(), centre, core);
            EXPECT_GT(distance(shown, at(without.get(), centre, core)), 60)
                << "dot at " << centre.x << "," << centre.y << " is lost in what lies under it";
            EXPECT_GT(distance(shown, coinGold), 90)
                << "dot at " << centre.x << "," << centre.y << " looks like a coin";
        }
        EXPECT_GT(checked, 5);
        // A rim lies inside the dot: the far dots keep the smallest size, 2 units.
        EXPECT_FLOAT_EQ(smallest, 2);
        h.touch(TouchPhase::Ended, grab.x + 25, grab.y + 45);
        h.rt().events().dispatch(DestroyEvent{});
    }
}

TEST_F(CharacterTest, Level1IsWonByOneFlingThroughItsRing) {
    play(1);
    auto ring = levelStage()->allRings().at(0);
    fling(-30, 30);
    untilLanded();
    const UpdateEvent* done = board.last(UpdatePhase::LevelComplete);
    ASSERT_TRUE(done) << "the fling missed the ring";
    EXPECT_EQ(done->attemptsLeft, 2);
    EXPECT_EQ(done->minRetryCount, 1);
    EXPECT_EQ(done->target->coinsCollected, character()->coinsCollected);
    EXPECT_GT(character()->coinsCollected, 0);
    EXPECT_EQ(levelReached(h.game().files, 1), 1);
    EXPECT_EQ(h.g().outcome, LevelOutcome::Won);
    EXPECT_FALSE(character()->image()->isVisible);
    // The ring rises off the stage and is gone after 1200 ms.
    EXPECT_TRUE(ring->leaving());
    float y0 = ring->group->y;
    h.advance(600);
    EXPECT_LT(ring->group->y, y0);
    h.advance(700);
    EXPECT_TRUE(ring->group->isRemoved());
}

TEST_F(CharacterTest, ARimHitPassesNoRingAndSpendsTheAttempt) {
    struct Case {
        int level;
        Vec2 drag;
        bool burns;
    } cases[] = {{1, {-30, 44}, false}, {2, {-30, 40}, true}};
    for (auto& k : cases) {
        play(k.level);
        auto ring = levelStage()->allRings().at(0);
        fling(k.drag.x, k.drag.y);
        bool struck = false, frozen = false;
        for (int i = 0; i < 300 && character()->flying(); ++i) {
            h.frame();
            if (!struck && h.g().rimHit) {
                struck = true;
                frozen = character()->flightBody()->type() == engine::BodyType::Static;
            }
        }
        EXPECT_TRUE(struck) << k.level;
        EXPECT_TRUE(frozen) << k.level;
        untilLanded();
        EXPECT_FALSE(ring->leaving()) << k.level;
        EXPECT_EQ(character()->retryCount, 2) << k.level;
        ASSERT_TRUE(board.last(UpdatePhase::AttemptUsed)) << k.level;
        auto plays = h.audio().plays();
        auto played = [&](engine::Sound s) {
            return std::any_of(plays.begin(), plays.end(),
                               [&](auto& p) { return p.path == h.audio().pathOf(s); });
        };
        EXPECT_EQ(played(h.game().sounds.burningSound), k.burns) << k.level;
        EXPECT_EQ(played(h.game().sounds.eleShockSound), !k.burns) << k.level;
        EXPECT_FALSE(h.g().rimHit);
        h.rt().events().dispatch(DestroyEvent{});
        h.audio().clearCalls();
    }
}

TEST_F(CharacterTest, TheLastAttemptLostEndsTheLevel) {
    play(1);
    for (int i = 0; i < 3; ++i) {
        fling(20, 5);  // up and to the left, out of the stage
        untilLanded();
    }
    ASSERT_TRUE(board.last(UpdatePhase::GameOver));
    EXPECT_EQ(board.last(UpdatePhase::GameOver)->attemptsLeft, 0);
    EXPECT_EQ(h.g().outcome, LevelOutcome::Lost);
    EXPECT_EQ(levelReached(h.game().files, 1), 0);
}

TEST_F(CharacterTest, AnExtraLifeAddsAnAttempt) {
    play(1);
    h.rt().events().dispatch(IncreaseLifeEvent{1});
    EXPECT_EQ(character()->retryCount, 4);
    EXPECT_EQ(character()->totalLife, 3);
    ASSERT_TRUE(board.last(UpdatePhase::AttemptUsed));
    EXPECT_EQ(board.last(UpdatePhase::AttemptUsed)->attemptsLeft, 4);
}

TEST(CharacterKinds, DifferOnlyByTheirTables) {
    struct Row {
        const CharacterKind* k;
        float w, h, ref, density, preview;
        bool frozen;
        const char* shock;
    } rows[] = {
        {&performerKind(Performer::Clown), 48, 68, 15, 1.0f, 0.4f, true,
         "images/clown/eleClown.png"},
        {&performerKind(Performer::Magician), 48, 68, 15, 1.3739f, 0.3f, false,
         "images/magician/eleClown.png"},
        {&performerKind(Performer::NewClown), 50, 64, 8, 1.6072f, 0.3f, false,
         "images/newClown/eleClown.png"},
        {&performerKind(Performer::StuntMan), 48, 68, 15, 1.03051f, 0.3f, false,
         "images/stuntMan/eleClown.png"},
    };
    for (auto& r : rows) {
        EXPECT_EQ(r.k->restWidth, r.w) << r.k->module;
        EXPECT_EQ(r.k->restHeight, r.h) << r.k->module;
        EXPECT_EQ(r.k->referenceBelowTop, r.ref) << r.k->module;
        EXPECT_FLOAT_EQ(r.k->density, r.density) << r.k->module;
        EXPECT_FLOAT_EQ(r.k->previewFraction, r.preview) << r.k->module;
        EXPECT_EQ(r.k->frozenAtRim, r.frozen) << r.k->module;
        EXPECT_EQ(r.k->shockFile, r.shock) << r.k->module;
        EXPECT_TRUE(r.k->has("movingClownAnimation")) << r.k->module;
        EXPECT_TRUE(r.k->has("burningClownAnimation")) << r.k->module;
    }
    EXPECT_TRUE(performerKind(Performer::Clown).has("eleClown1"));
    EXPECT_TRUE(performerKind(Performer::Magician).has("movingClownAnimation1"));
    EXPECT_EQ(std::string(performerKind(Performer::Clown).restFile), "images/clown/clown.png");
    Globals g;
    EXPECT_EQ(&characterInUse(g), &performerKind(Performer::Clown));
    g.performers[Performer::StuntMan] = Ownership::InUse;
    g.performers[Performer::Clown] = Ownership::Owned;
    EXPECT_EQ(&characterInUse(g), &performerKind(Performer::StuntMan));
    g.performers[Performer::NewClown] = Ownership::InUse;
    EXPECT_EQ(&characterInUse(g), &performerKind(Performer::NewClown));
}

TEST_F(CharacterTest, EveryCharacterFliesAndBurnsWithItsOwnSheet) {
    struct Use {
        int which;
        const char* sheet;
    } uses[] = {{1, "images/newClown/newClownSprite.png"},
                {2, "images/magician/magicianSprite.png"},
                {3, "images/stuntMan/stuntManSprite.png"},
                {4, "images/clown/clown3.png"}};
    for (auto& u : uses) {
        h.g().performers = ownerships<Performer>({0, 0, 0, 1});
        h.g().performers.items[static_cast<std::size_t>(u.which - 1)] = Ownership::InUse;
        play(2);
        fling(-30, 40);  // into the fire ring's rim
        ASSERT_TRUE(character()->flying());
        EXPECT_EQ(character()->flightSprite()->sheet().file, u.sheet);
        bool burnt = false;
        for (int i = 0; i < 300 && character()->flying(); ++i) {
            h.frame();
            if (character()->flying() &&
                character()->flightSprite()->sequence() == "burningClownAnimation")
                burnt = true;
        }
        EXPECT_TRUE(burnt) << u.sheet;
        h.rt().events().dispatch(DestroyEvent{});
    }
}

}  // namespace

namespace {

// How long a performer is held at a rim: the clown until the shock (600 ms) or
// the burn (400 ms) ends, the others 300 ms; then it falls.
TEST_F(CharacterTest, RimHoldsFollowTheCharacterTable) {
    struct Case {
        int who;  // buyChar index in use
        int level;
        Vec2 drag;
        double heldMs;
    } cases[] = {
        {4, 1, {-30, 44}, 600},
        {4, 2, {-30, 40}, 400},
        {2, 1, {-30, 40}, 300},
        {2, 2, {-30, 40}, 300},
    };
    for (auto& k : cases) {
        h.g().performers = ownerships<Performer>({0, 0, 0, 1});
        h.g().performers.items[static_cast<std::size_t>(k.who - 1)] = Ownership::InUse;
        play(k.level);
        fling(k.drag.x, k.drag.y);
        double hit = -1, freed = -1;
        for (int i = 0; i < 400 && character()->flying(); ++i) {
            h.frame();
            auto body = character()->flying() ? character()->flightBody() : nullptr;
            if (!body) break;
            if (hit < 0 && h.g().rimHit) hit = h.rt().now();
            if (hit >= 0 && freed < 0 && body->type() == engine::BodyType::Dynamic)
                freed = h.rt().now();
        }
        ASSERT_GE(hit, 0) << k.who << " level " << k.level;
        ASSERT_GE(freed, 0) << k.who << " level " << k.level;
        EXPECT_NEAR(freed - hit, k.heldMs, 17) << k.who << " level " << k.level;
        h.rt().events().dispatch(DestroyEvent{});
    }
}

// A performer that comes to rest at a rim is let go by the stuck test 1000 ms
// after the hit, without leaving the stage.
TEST_F(CharacterTest, TheStuckTestEndsAFlightHeldAtARim) {
    play(1);
    fling(-30, 44);
    double hit = -1;
    for (int i = 0; i < 200 && hit < 0; ++i) {
        h.frame();
        if (h.g().rimHit) hit = h.rt().now();
    }
    ASSERT_GE(hit, 0);
    // Held there: nothing lets it fall.
    auto body = character()->flightBody();
    h.advance(650);
    body->setType(engine::BodyType::Static);
    EXPECT_TRUE(character()->flying());
    h.advance(1000 - (h.rt().now() - hit) - 10);
    EXPECT_TRUE(character()->flying());
    h.advance(30);
    EXPECT_FALSE(character()->flying());
    EXPECT_EQ(character()->retryCount, 2);
    EXPECT_FALSE(h.g().rimHit);
    ASSERT_TRUE(board.last(UpdatePhase::AttemptUsed));
}

}  // namespace

namespace {

// Flights over a stage laid out around the free flight of a fling, so that a
// ring, a coin or a barrel sits exactly where the performer will be.
struct Sample {
    Vec2 at, v;  // the flight sprite's centre and velocity, one frame apart
};

struct FlightTest : StageFixture {
    // Out of every flight's reach: the level is not won by the rings it passes.
    const nlohmann::json aside = {{"name", "ring"}, {"type", "fire"}, {"x", 450}, {"y", 30}};

    std::vector<Sample> freeFlight(Vec2 drag) {
        build({aside});
        fling(drag.x, drag.y);
        std::vector<Sample> path;
        for (int i = 0; i < 400 && character()->flying(); ++i) {
            path.push_back({{character()->flightSprite()->x, character()->flightSprite()->y},
                            character()->flightBody()->linearVelocity()});
            h.frame();
        }
        leave();
        return path;
    }
    // A fire ring whose opening lies across the path: the flight crosses its
    // pass zone at s, far from its rims.
    static nlohmann::json ringThrough(const Sample& s) {
        float across = std::atan2(s.v.y, s.v.x) * 180 / 3.14159265f + 90;
        return {
            {"name", "ring"}, {"type", "fire"}, {"x", s.at.x}, {"y", s.at.y}, {"rotation", across}};
    }
    // The same ring moved along its opening so that its first rim lies on the path at s.
    static nlohmann::json rimOn(const Sample& s) {
        auto r = ringThrough(s);
        float a = r["rotation"].get<float>() * 3.14159265f / 180;
        r["x"] = s.at.x + 79.8f * std::cos(a);
        r["y"] = s.at.y + 79.8f * std::sin(a);
        return r;
    }
    std::shared_ptr<Ring> ringAt(std::size_t i) { return stage->allRings().at(i); }
    bool leaves(std::size_t i) { return ringAt(i)->leaving() || ringAt(i)->group->isRemoved(); }
};

// Every ring crossed counts when the attempt ends, each with its sound; a rim
// of any ring, before or after in the list, voids every pass of the attempt.
TEST_F(FlightTest, AnAttemptCountsItsPassesUnlessARimWasHit) {
    auto path = freeFlight({-30, 30});
    ASSERT_GT(path.size(), 60u);
    struct Case {
        const char* what;
        std::vector<nlohmann::json> rings;  // after the ring aside
        std::vector<bool> leave;
        bool struck;
        int passSounds, outOfScreen;
    } cases[] = {
        {"nothing on the way", {}, {}, false, 0, 1},
        {"one ring", {ringThrough(path[15])}, {true}, false, 1, 0},
        {"two rings", {ringThrough(path[15]), ringThrough(path[45])}, {true, true}, false, 2, 0},
        {"a pass, then a rim",
         {ringThrough(path[15]), rimOn(path[45])},
         {false, false},
         true,
         0,
         1},
        {"a rim listed first",
         {rimOn(path[45]), ringThrough(path[15])},
         {false, false},
         true,
         0,
         1},
        {"two passes, then a rim",
         {ringThrough(path[15]), ringThrough(path[30]), rimOn(path[45])},
         {false, false, false},
         true,
         0,
         1},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        nlohmann::json objects = {aside};
        for (auto& r : c.rings) objects.push_back(r);
        build(objects);
        fling(-30, 30);
        bool struck = false;
        for (int i = 0; i < 600 && character()->flying(); ++i) {
            h.frame();
            struck = struck || h.g().rimHit;
        }
        ASSERT_FALSE(character()->flying());
        EXPECT_EQ(struck, c.struck);
        for (std::size_t i = 0; i < c.leave.size(); ++i) {
            EXPECT_EQ(leaves(i + 1), c.leave[i]) << "ring " << i + 1;
            if (!c.leave[i]) {
                EXPECT_EQ(ringAt(i + 1)->part, 0) << "ring " << i + 1;
                EXPECT_FALSE(ringAt(i + 1)->clownPassed.has_value()) << "ring " << i + 1;
            }
        }
        EXPECT_FALSE(leaves(0));
        EXPECT_EQ(plays(h.game().sounds.ringInvisibleSound), c.passSounds);
        EXPECT_EQ(plays(h.game().sounds.out_of_screenSound), c.outOfScreen);
        EXPECT_EQ(character()->retryCount, 2);
        ASSERT_EQ(board.events.size(), 1u);
        EXPECT_EQ(board.events[0].phase, UpdatePhase::AttemptUsed);
    }
}

// A pass zone crossed at 10 units a second or slower passes nothing: the
// speed is the length of the velocity, whatever its direction.
TEST_F(FlightTest, APassCountsOnlyAboveTenUnitsASecond) {
    struct Case {
        Vec2 v;
        bool passes;
    } cases[] = {{{0, 10}, false},  {{0, 10.5f}, true}, {{6, 8}, false},
                 {{6, 8.5f}, true}, {{0, -10}, false},  {{0, -11}, true}};
    for (auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "velocity " << c.v.x << "," << c.v.y);
        // A ring lying flat: its pass zone runs from y 150 to 170.
        build({aside, {{"name", "ring"}, {"type", "fire"}, {"x", 240}, {"y", 160}}});
        fling(-30, 30);
        auto body = character()->flightBody();
        stage->physics().setGravity({0, 0});
        // Just above the zone (or below it, rising): the performer reaches
        // 29 below and 13.5 above its centre.
        body->setPosition(240, c.v.y > 0 ? 120 : 185);
        body->setLinearVelocity(c.v);
        auto r = ringAt(1);
        for (int i = 0; i < 60 && !r->tmpFrontRing.lock(); ++i) h.frame();
        ASSERT_TRUE(r->tmpFrontRing.lock()) << "never reached the pass zone";
        h.frame();
        body->setPosition(240, 450);  // below the stage: the attempt ends
        h.frame();
        ASSERT_FALSE(character()->flying());
        EXPECT_EQ(leaves(1), c.passes);
        EXPECT_EQ(plays(h.game().sounds.ringInvisibleSound), c.passes ? 1 : 0);
    }
}

// What the character marks on the rings during a flight is gone when the
// attempt ends: a ring struck at its rim can be passed later, and the rim hit
// does not void the passes of the next attempt.
TEST_F(FlightTest, MarksOfAnAttemptAreClearedForTheNext) {
    auto low = freeFlight({-30, 30}), high = freeFlight({-30, 44});
    // The low flight strikes ring 1 at its rim; the high one passes ring 2;
    // the third flight crosses ring 1's opening.
    build({rimOn(low[45]), ringThrough(high[55])});
    auto struck = ringAt(0), second = ringAt(1);
    fling(-30, 30);
    untilLanded();
    ASSERT_TRUE(board.last(UpdatePhase::AttemptUsed));
    EXPECT_FALSE(struck->leaving());
    EXPECT_EQ(struck->part, 0);
    EXPECT_FALSE(struck->clownPassed.has_value());

    fling(-30, 44);
    untilLanded();
    EXPECT_TRUE(second->leaving()) << "voided by the rim hit of the attempt before";
    EXPECT_FALSE(struck->leaving());

    fling(-18, 26);
    untilLanded();
    EXPECT_TRUE(struck->leaving()) << "still marked as struck";
    ASSERT_TRUE(board.last(UpdatePhase::LevelComplete));
    EXPECT_EQ(board.last(UpdatePhase::LevelComplete)->attemptsLeft, 0);
}

// After a rim hit the performer collects nothing, not even the coins it
// falls through; before it, it collects what it meets.
TEST_F(FlightTest, NoCoinIsCollectedAfterARimHit) {
    auto path = freeFlight({-30, 30});
    build({aside, {{"name", "coin"}, {"x", path[10].at.x}, {"y", path[10].at.y}}, rimOn(path[45])});
    int before = character()->coinDisplayTotal();
    fling(-30, 30);
    for (int i = 0; i < 120 && !h.g().rimHit; ++i) h.frame();
    ASSERT_TRUE(h.g().rimHit);
    EXPECT_EQ(character()->coinsCollected, 1);
    // A coin right under the struck performer: it falls through it.
    auto at = character()->flightSprite();
    auto below = createCoin(stage->level(), {{"x", at->x}, {"y", at->y + 60}});
    untilLanded();
    EXPECT_EQ(character()->coinsCollected, 1);
    EXPECT_EQ(character()->coinDisplayTotal(), before + 25);
    EXPECT_FALSE(below->sprite->isRemoved());
    EXPECT_EQ(plays(h.game().sounds.coinCollectingSound), 1);
}

// The cannon's monkey is solid and knocks the performer about; on top of
// that each monkey it meets adds 10 units a second to its horizontal speed.
TEST_F(FlightTest, TheMonkeyPushesThePerformer) {
    auto path = freeFlight({-30, 30});
    for (bool solid : {false, true}) {
        SCOPED_TRACE(solid ? "solid monkeys" : "monkeys passing through");
        build({aside, {{"name", "cannon"}, {"x", 157}, {"y", 257}}});
        h.advance(200);  // a monkey rises through the flight's way
        fling(-30, 30);
        std::vector<float> vx;
        for (std::size_t i = 0; i < path.size() && character()->flying(); ++i) {
            if (!solid) {
                // Only the character's own rule acts on the flight then.
                for (auto& m : h.findByName("monkey"))
                    if (auto b = stage->physics().bodyOf(*m))
                        b->onPreSolve = [](const engine::Collision&) { return false; };
            }
            vx.push_back(character()->flightBody()->linearVelocity().x);
            h.frame();
        }
        ASSERT_FALSE(vx.empty());
        EXPECT_FLOAT_EQ(vx.front(), 300);
        auto changed = std::find_if(vx.begin(), vx.end(), [](float v) { return v != 300; });
        ASSERT_NE(changed, vx.end()) << "no monkey met the flight";
        if (solid) {
            EXPECT_NE(*changed, 310);
        } else {
            EXPECT_FLOAT_EQ(*changed, 310);
            EXPECT_TRUE(std::all_of(changed, vx.end(), [](float v) { return v == 310; }));
        }
    }
}

// The spring sounds once when it catches the performer, not again at the
// band on the way up, and again in the next flight's catch.
TEST_F(FlightTest, TheSpringSoundsOncePerCatch) {
    build({aside, {{"name", "spring"}, {"x", 82}, {"y", 380}}});  // under a throw straight up
    for (int flight = 1; flight <= 2; ++flight) {
        fling(0, 40);
        bool caught = false;
        for (int i = 0; i < 600 && character()->flying(); ++i) {
            h.frame();
            if (character()->flying())
                caught = caught || character()->flightBody()->type() == engine::BodyType::Static;
        }
        ASSERT_TRUE(caught) << "flight " << flight;
        EXPECT_EQ(plays(h.game().sounds.springSound), flight);
    }
}

// A performer that comes to rest on a barrel is let go by the stuck test a
// second after the barrel's first touch, on the stage; one whose barrel slides
// or sinks away from under it still ends its flight, once.
TEST_F(FlightTest, APerformerOnABarrelEndsItsFlight) {
    struct Case {
        const char* what;
        nlohmann::json track;
        bool resting;
    } cases[] = {
        {"still", nlohmann::json::object(), true},
        {"sliding away", {{"xDistance", 40}}, false},
        {"sinking", {{"yDistance", 30}}, false},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto barrel = c.track;
        barrel["name"] = "obstacle1";
        barrel["x"] = 82;  // under a throw straight up
        barrel["y"] = 340;
        build({aside, barrel});
        fling(0, 40);
        double firstHit = -1;
        for (int i = 0; i < 900 && character()->flying(); ++i) {
            if (firstHit < 0 && plays(h.game().sounds.hit_obstacleSound) > 0)
                firstHit = h.rt().now();
            if (c.resting && character()->flying()) {
                EXPECT_LT(character()->flightSprite()->y, 340);
            }
            h.frame();
        }
        ASSERT_GE(firstHit, 0) << "never touched the barrel";
        ASSERT_FALSE(character()->flying());
        ASSERT_EQ(board.events.size(), 1u);
        EXPECT_EQ(board.events[0].phase, UpdatePhase::AttemptUsed);
        EXPECT_EQ(character()->retryCount, 2);
        EXPECT_TRUE(character()->image()->isVisible);
        if (c.resting) {
            EXPECT_NEAR(board.times[0] - firstHit, 1000, 20);
        }
        h.advance(3000);
        EXPECT_EQ(board.events.size(), 1u);
    }
}

// With the sound switched off a whole attempt is silent, the band's stretch
// included; switched on, the stretch plays on the band's channel as the
// performer is grabbed.
TEST_F(FlightTest, TheSoundSwitchSilencesEveryEffectOfAnAttempt) {
    auto path = freeFlight({-30, 30});
    for (bool mute : {false, true}) {
        SCOPED_TRACE(testing::Message() << "sound off " << mute);
        h.g().soundOff = mute;
        build({aside,
               {{"name", "coin"}, {"x", path[10].at.x}, {"y", path[10].at.y}},
               rimOn(path[45])});
        auto* c = character();
        h.touch(TouchPhase::Began, c->xOrig, c->yOrig + 10);
        auto grabbed = h.audio().plays();
        h.touch(TouchPhase::Moved, c->xOrig - 30, c->yOrig + 40);
        h.touch(TouchPhase::Ended, c->xOrig - 30, c->yOrig + 40);
        untilLanded();
        ASSERT_TRUE(board.last(UpdatePhase::AttemptUsed));
        auto& sounds = h.game().sounds;
        if (mute) {
            EXPECT_TRUE(h.audio().plays().empty());
        } else {
            ASSERT_EQ(grabbed.size(), 1u);
            EXPECT_EQ(grabbed[0].path, h.audio().pathOf(sounds.band_stretchSound));
            EXPECT_EQ(grabbed[0].result, kBandChannel);
            for (auto s : {sounds.clownRelease, sounds.coinCollectingSound, sounds.burningSound,
                           sounds.out_of_screenSound})
                EXPECT_EQ(plays(s), 1) << h.audio().pathOf(s);
        }
    }
}

}  // namespace

namespace {

// Every performer, as the shop puts it in use.
struct PerformerUse {
    const char* name;
    int buyChar;  // the saved key's number, in use
};
constexpr PerformerUse kPerformers[] = {
    {"clown", 4}, {"newClown", 1}, {"magician", 2}, {"stuntMan", 3}};

void use(Globals& g, const PerformerUse& p) {
    g.performers = inUseAt<bingle::Performer>(p.buyChar, Ownership::Owned);
}

constexpr int kFramesIn30s = 30 * 60;

// Level 50's drags that touch the rim of the quad ring or the fire ring and
// drop the performer onto the barrel at (120, 272): it sits there still, and
// the flight ends a second after it stopped moving, the attempt counted.
TEST_F(CharacterTest, APerformerAtRestOnABarrelAfterARimHitEndsItsFlight) {
    Vec2 drags[] = {{4, 48}, {30, 46}};
    for (auto& p : kPerformers)
        for (auto d : drags) {
            SCOPED_TRACE(testing::Message() << p.name << " drag " << d.x << "," << d.y);
            use(h.g(), p);
            play(50);
            board.events.clear();
            board.times.clear();
            fling(d.x, d.y);
            auto* c = character();
            bool struck = false;
            double moving = h.rt().now();
            Vec2 last{};
            for (int i = 0; i < kFramesIn30s && c->flying(); ++i) {
                auto body = c->flightBody();
                struck = struck || h.g().rimHit;
                if (body->type() != engine::BodyType::Dynamic ||
                    body->linearVelocity().length() >= 10)
                    moving = h.rt().now();
                last = {c->flightSprite()->x, c->flightSprite()->y};
                h.frame();
            }
            EXPECT_TRUE(struck) << "the flight no longer touches a rim";
            ASSERT_FALSE(c->flying()) << "still on the stage at " << last.x << "," << last.y;
            EXPECT_NEAR(last.x, 120, 30);
            EXPECT_LT(last.y, 272 - 24);
            ASSERT_EQ(board.events.size(), 1u);
            EXPECT_EQ(board.events[0].phase, UpdatePhase::AttemptUsed);
            EXPECT_NEAR(board.times[0] - moving, 1000, 20);
            EXPECT_EQ(c->retryCount, c->totalLife - 1);
            EXPECT_TRUE(c->image()->isVisible);
            EXPECT_FALSE(h.g().rimHit);
            h.rt().events().dispatch(DestroyEvent{});
        }
}

// No barrel or spring of any level holds a performer for good. Each
// performer is dropped onto each of them, once as it is and once just
// struck by a rim (which leaves no barrel test, and springs let it through):
// every flight ends, once; a spring's catch, held still for 200 ms, ends
// nothing.
TEST_F(CharacterTest, NoBarrelOrSpringOfAnyLevelHoldsAPerformer) {
    int drops = 0;
    for (int n = 1; n <= 50; ++n) {
        for (auto& p : kPerformers) {
            use(h.g(), p);
            for (bool struck : {false, true}) {
                for (std::size_t k = 0;; ++k) {
                    play(n);
                    // From 100 above the top of a barrel no other barrel
                    // stands on, or of a spring's coil: the fall outlasts
                    // the rim's stuck test.
                    std::vector<Vec2> spots;
                    auto barrels = h.findByFile("images/barrel/barrel.png");
                    for (auto& b : barrels) {
                        bool covered = std::any_of(barrels.begin(), barrels.end(), [&](auto& o) {
                            return std::fabs(o->x - b->x) < 54 && b->y - o->y > 0 &&
                                   b->y - o->y < 80;
                        });
                        if (!covered) spots.push_back({b->x, b->y - 160});
                    }
                    std::size_t springsFrom = spots.size();
                    for (auto& s : h.findByName("spring")) spots.push_back({s->x, s->y - 160});
                    if (k >= spots.size()) break;
                    bool spring = k >= springsFrom;
                    SCOPED_TRACE(testing::Message()
                                 << "level " << n << ", " << p.name
                                 << (spring ? ", spring " : ", barrel ") << "at " << spots[k].x
                                 << "," << spots[k].y << (struck ? ", struck" : ""));
                    ++drops;
                    board.events.clear();
                    board.times.clear();
                    fling(0, 40, 1);
                    auto* c = character();
                    ASSERT_TRUE(c->flying());
                    auto body = c->flightBody();
                    body->setPosition(spots[k].x, spots[k].y);
                    body->setLinearVelocity(0, 30);
                    if (struck) {
                        auto& ring = levelStage()->allRings().at(0);
                        engine::Collision rim;
                        rim.self = body;
                        rim.other = ring->body;
                        rim.object = c->flightSprite();
                        rim.otherObject = ring->group;
                        rim.element = 1;
                        rim.otherElement = 2;
                        body->onCollision(rim);
                        ASSERT_TRUE(h.g().rimHit);
                    }
                    bool caught = false, thrown = false;
                    for (int i = 0; i < kFramesIn30s && c->flying(); ++i) {
                        h.frame();
                        if (!c->flying() || h.g().rimHit) continue;
                        auto b = c->flightBody();
                        caught = caught || b->type() == engine::BodyType::Static;
                        thrown = thrown || (caught && b->type() == engine::BodyType::Dynamic &&
                                            b->linearVelocity().y < -10);
                    }
                    EXPECT_FALSE(c->flying()) << "never ended";
                    EXPECT_EQ(board.events.size(), 1u);
                    if (spring && !struck) {
                        EXPECT_TRUE(caught);
                        EXPECT_TRUE(thrown) << "ended in the spring's catch";
                    }
                    h.rt().events().dispatch(DestroyEvent{});
                }
            }
        }
    }
    EXPECT_GT(drops, 0);
}

}  // namespace

namespace {

// The time at rest runs with the stage: a paused level (the pause overlay
// stops its physics) does not end the flight of a performer sitting still.
TEST_F(CharacterTest, APausedStageDoesNotRunTheTimeAtRest) {
    play(50);
    fling(4, 48);
    auto* c = character();
    // Half a second still, then the pause.
    double still = -1;
    for (int i = 0; i < kFramesIn30s && c->flying(); ++i) {
        auto body = c->flightBody();
        if (body->type() != engine::BodyType::Dynamic || body->linearVelocity().length() >= 10)
            still = -1;
        else if (still < 0)
            still = h.rt().now();
        if (still >= 0 && h.rt().now() - still >= 500) break;
        h.frame();
    }
    ASSERT_TRUE(c->flying() && still >= 0) << "never came to rest";
    levelStage()->physics().pause();
    h.advance(5000);
    EXPECT_TRUE(c->flying());
    EXPECT_TRUE(board.events.empty());
    levelStage()->physics().start();
    h.advance(450);
    EXPECT_TRUE(c->flying());
    h.advance(100);
    EXPECT_FALSE(c->flying());
    ASSERT_EQ(board.events.size(), 1u);
}

}  // namespace
