/*
 * Checks how a barrel travels along its track, that its solid body travels with it, and how stop,
 * end and start orders change the motion. Each test builds a barrel centred at (200, 100) and
 * moves the simulated clock on, so the expected position follows from the time since creation. The
 * track table covers either axis alone, both together and no distance at all.
 */
#include <gtest/gtest.h>

#include <vector>

#include "objects/object_stage.hpp"
#include "objects/props.hpp"

using namespace bingle;
using engine::Vec2;
using json = nlohmann::json;

namespace {

struct BarrelTest : ::testing::Test, objects_test::ObjectStage {
    std::shared_ptr<Barrel> barrel(json distances) {
        distances["x"] = 200;
        distances["y"] = 100;
        return createBarrel(level, distances);
    }
    // Takes a clock time, not a duration, so callers add their own t0. It must not lie behind the
    // clock, or the advance would be negative.
    void at(double t) { h.advance(t - h.rt().now()); }
};

struct TrackCase {
    json distances;
    std::vector<Vec2> every2s;  // positions at 2, 4 and 6 s
};

void PrintTo(const TrackCase& c, std::ostream* os) {
    *os << c.distances.dump();
}

class BarrelTrack : public BarrelTest, public ::testing::WithParamInterface<TrackCase> {};

TEST_P(BarrelTrack, TwoSecondsALeg) {
    auto b = barrel(GetParam().distances);
    double t0 = h.rt().now();
    for (std::size_t i = 0; i < GetParam().every2s.size(); ++i) {
        at(t0 + 2000.0 * (i + 1));
        EXPECT_NEAR(b->image->x, GetParam().every2s[i].x, 1e-3) << "leg " << i + 1;
        EXPECT_NEAR(b->image->y, GetParam().every2s[i].y, 1e-3) << "leg " << i + 1;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Distances, BarrelTrack,
    ::testing::Values(TrackCase{{{"xDistance", 40}}, {{240, 100}, {160, 100}, {240, 100}}},
                      // Horizontal wins when both are set.
                      TrackCase{{{"xDistance", 40}, {"yDistance", 40}},
                                {{240, 100}, {160, 100}, {240, 100}}},
                      TrackCase{{{"yDistance", 30}}, {{200, 130}, {200, 70}, {200, 130}}},
                      TrackCase{json::object(), {{200, 100}, {200, 100}}}));

TEST_F(BarrelTest, SolidBodyGoesWithIt) {
    auto b = barrel({{"xDistance", 40}});
    EXPECT_EQ(b->body->name, "obstacle1");
    EXPECT_EQ(b->body->type(), engine::BodyType::Static);
    h.advance(2000);
    // At 2000 ms the centre is at x 240, so this probe is 16 right of it and 22 above.
    EXPECT_EQ(elementsAt(b->body, {240 + 16, 100 - 22}), std::set<int>{1});
    EXPECT_EQ(elementsAt(b->body, {240, 100 + 24}), std::set<int>{});
    EXPECT_EQ(elementsAt(b->body, {200, 100}), std::set<int>{});
}

TEST_F(BarrelTest, StopAndEndHoldItStartGoesOn) {
    for (MovePhase phase : {MovePhase::Stop, MovePhase::End}) {
        SCOPED_TRACE(phase == MovePhase::Stop ? "stop" : "end");
        auto b = barrel({{"xDistance", 40}});
        double t0 = h.rt().now();
        at(t0 + 500);
        b->move({MovePhase::Start});  // already moving: no second motion
        at(t0 + 1000);
        // The first leg runs 40 units in 2 s, so 1 s gives 220. A second motion from the repeated
        // start would upset that.
        ASSERT_NEAR(b->image->x, 220, 1e-3);
        b->move({phase});
        at(t0 + 3000);
        EXPECT_NEAR(b->image->x, 220, 1e-3);
        // Right of the centre: the next leg goes to the left end.
        b->move({MovePhase::Start});
        // From 220 the left end at 160 is 60 units away and still takes 2 s: 190 after one second,
        // 160 after two.
        at(t0 + 4000);
        EXPECT_NEAR(b->image->x, 190, 1e-3);
        at(t0 + 5000);
        EXPECT_NEAR(b->image->x, 160, 1e-3);
        destroyLevel();
    }
}

}  // namespace
