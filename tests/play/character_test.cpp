#include <gtest/gtest.h>

#include <cmath>

#include "objects/props.hpp"
#include "persistence/gameData.hpp"
#include "shell/events.hpp"
#include "support/levelFixture.hpp"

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
    EXPECT_EQ(h.g().NavigatorPower, 1);
}

TEST_F(CharacterTest, AReleaseWithoutDisplacementCostsNothing) {
    play(1);
    auto* c = character();
    h.tap(c->xOrig, c->yOrig + 10);
    h.advance(500);
    EXPECT_FALSE(c->flying());
    EXPECT_EQ(c->retryCount, 3);
    EXPECT_TRUE(board.events.empty());
    EXPECT_EQ(h.g().NavigatorPower, 1);
}

// The navigator's dots lie on the real flight: the preview's 0.18 and 9.8
// against the world's gravity.
TEST_F(CharacterTest, TheNavigatorPreviewTracesTheRealFlight) {
    Vec2 drags[] = {{-30, 20}, {-20, 40}, {-10, 45}, {-34, 5}, {20, 30}};
    for (auto d : drags) {
        play(1);
        // Nothing on the stage but the stand: the flight is free.
        for (auto& r : tarvo()->allRings()) r->destroy();
        tarvo()->rings()->clear();
        h.g().trajectoryActive = 1;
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

TEST_F(CharacterTest, Level1IsWonByOneFlingThroughItsRing) {
    play(1);
    auto ring = tarvo()->allRings().at(0);
    fling(-30, 30);
    untilLanded();
    const UpdateEvent* done = board.last("levelComplete");
    ASSERT_TRUE(done) << "the fling missed the ring";
    EXPECT_EQ(done->attemptsLeft, 2);
    EXPECT_EQ(done->minRetryCount, 1);
    EXPECT_EQ(done->target->coinsCollected, character()->coinsCollected);
    EXPECT_GT(character()->coinsCollected, 0);
    EXPECT_EQ(levelReached(h.game().files, 1), 1);
    EXPECT_EQ(h.g().gameOverFlag, 1);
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
        auto ring = tarvo()->allRings().at(0);
        fling(k.drag.x, k.drag.y);
        bool struck = false, frozen = false;
        for (int i = 0; i < 300 && character()->flying(); ++i) {
            h.frame();
            if (!struck && h.g().clownCollided == 1) {
                struck = true;
                frozen = character()->flightBody()->type() == engine::BodyType::Static;
            }
        }
        EXPECT_TRUE(struck) << k.level;
        EXPECT_TRUE(frozen) << k.level;
        untilLanded();
        EXPECT_FALSE(ring->leaving()) << k.level;
        EXPECT_EQ(character()->retryCount, 2) << k.level;
        ASSERT_TRUE(board.last("updateRetry")) << k.level;
        auto plays = h.audio().plays();
        auto played = [&](engine::Sound s) {
            return std::any_of(plays.begin(), plays.end(),
                               [&](auto& p) { return p.path == h.audio().pathOf(s); });
        };
        EXPECT_EQ(played(h.game().sounds.burningSound), k.burns) << k.level;
        EXPECT_EQ(played(h.game().sounds.eleShockSound), !k.burns) << k.level;
        EXPECT_EQ(h.g().clownCollided, 0);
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
    ASSERT_TRUE(board.last("gameOver"));
    EXPECT_EQ(board.last("gameOver")->attemptsLeft, 0);
    EXPECT_EQ(h.g().gameOverFlag, 0);
    EXPECT_EQ(levelReached(h.game().files, 1), 0);
}

TEST_F(CharacterTest, AnExtraLifeAddsAnAttempt) {
    play(1);
    h.rt().events().dispatch(IncreaseLifeEvent{1});
    EXPECT_EQ(character()->retryCount, 4);
    EXPECT_EQ(character()->totalLife, 3);
    ASSERT_TRUE(board.last("updateRetry"));
    EXPECT_EQ(board.last("updateRetry")->attemptsLeft, 4);
}

TEST(CharacterKinds, DifferOnlyByTheirTables) {
    struct Row {
        const CharacterKind* k;
        float w, h, ref, density, preview;
        bool frozen;
        const char* shock;
    } rows[] = {
        {&clownKind(), 48, 68, 15, 1.0f, 0.4f, true, "images/clown/eleClown.png"},
        {&magicianKind(), 48, 68, 15, 1.3739f, 0.3f, false, "images/magician/eleClown.png"},
        {&newClownKind(), 50, 64, 8, 1.6072f, 0.3f, false, "images/newClown/eleClown.png"},
        {&stuntManKind(), 48, 68, 15, 1.03051f, 0.3f, false, "images/stuntMan/eleClown.png"},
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
    EXPECT_TRUE(clownKind().has("eleClown1"));
    EXPECT_TRUE(magicianKind().has("movingClownAnimation1"));
    EXPECT_EQ(std::string(clownKind().restFile), "images/clown/clown.png");
    Globals g;
    EXPECT_EQ(&characterInUse(g), &clownKind());
    g.buyChar3 = 2;
    g.buyChar4 = 1;
    EXPECT_EQ(&characterInUse(g), &stuntManKind());
    g.buyChar1 = 2;
    EXPECT_EQ(&characterInUse(g), &newClownKind());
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
        h.g().buyChar1 = u.which == 1 ? 2 : 0;
        h.g().buyChar2 = u.which == 2 ? 2 : 0;
        h.g().buyChar3 = u.which == 3 ? 2 : 0;
        h.g().buyChar4 = u.which == 4 ? 2 : 1;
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
        h.g().buyChar1 = 0;
        h.g().buyChar2 = k.who == 2 ? 2 : 0;
        h.g().buyChar3 = 0;
        h.g().buyChar4 = k.who == 4 ? 2 : 1;
        play(k.level);
        fling(k.drag.x, k.drag.y);
        double hit = -1, freed = -1;
        for (int i = 0; i < 400 && character()->flying(); ++i) {
            h.frame();
            auto body = character()->flying() ? character()->flightBody() : nullptr;
            if (!body) break;
            if (hit < 0 && h.g().clownCollided == 1) hit = h.rt().now();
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
        if (h.g().clownCollided == 1) hit = h.rt().now();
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
    EXPECT_EQ(h.g().clownCollided, 0);
    ASSERT_TRUE(board.last("updateRetry"));
}

}  // namespace
