/*
 * Checks the flight calculation against closed formulas with gravity 9.8: flight time, range,
 * height, the list of sampled points and a single position.
 */
#include "play/trajectory.hpp"

#include <gtest/gtest.h>

#include <cmath>

using namespace bingle::trajectory;

namespace {

TEST(Trajectorylib, ThrowAtFortyFiveDegrees) {
    auto t = calcTrajectoryPoints(0, 0, 10, 45, 0.1, 1);
    EXPECT_NEAR(t.time, 1.443, 1e-3);
    // Samples run from 0 to 1.4 in steps of 0.1, which makes 15; the next, at 1.5, would pass the
    // landing at 1.443.
    ASSERT_EQ(t.points.size(), 15u);
    EXPECT_NEAR(t.points.back().time, 1.4, 1e-9);
    EXPECT_GT(t.points.back().y, 0);
    EXPECT_LT(t.points.back().y, 0.5);
    EXPECT_NEAR(t.range, 100 / 9.8, 1e-9);
    EXPECT_NEAR(t.height, 50 / (2 * 9.8), 1e-9);
}

TEST(Trajectorylib, EdgeAngles) {
    auto flat = calcTrajectoryPoints(0, 0, 10, 0, 0.1, 1);
    EXPECT_EQ(flat.time, 0);
    ASSERT_EQ(flat.points.size(), 1u);
    EXPECT_EQ(flat.points[0].time, 0);

    auto down = calcTrajectoryPoints(0, 0, 10, -30, 0.1, 1);
    EXPECT_LT(down.time, 0);
    EXPECT_TRUE(down.points.empty());

    auto left = calcTrajectoryPoints(5, 5, 10, 135, 0.1, 2);
    ASSERT_GT(left.points.size(), 2u);
    // The start (5, 5) is not part of x: one step to the left gives about -0.71, not 4.29.
    for (std::size_t i = 1; i < left.points.size(); ++i) EXPECT_LT(left.points[i].x, 0) << i;
}

TEST(Trajectorylib, PositionFollowsTheFormulas) {
    auto p = positionAtTime(20, 30, 0.5);
    EXPECT_NEAR(p.x, 20 * std::cos(M_PI / 6) * 0.5, 1e-9);
    EXPECT_NEAR(p.y, 20 * 0.5 * 0.5 - 0.5 * 9.8 * 0.25, 1e-9);
    EXPECT_NEAR(p.velocityy, 20 * 0.5 - 9.8 * 0.5, 1e-9);
    EXPECT_NEAR(p.velocityx, 20 * std::cos(M_PI / 6), 1e-9);
    // Twice the flight time with the factor 2, in steps of 0.15.
    auto t = calcTrajectoryPoints(0, 0, 20, 60, 0.15, 2);
    EXPECT_LE(t.points.back().time, 2 * t.time + 1e-9);
    // Flight time is about 3.535, so sampling ends at 7.05, the last multiple of 0.15 below 7.07.
    EXPECT_GT(t.points.back().time + 0.15, 2 * t.time);
}

}  // namespace
