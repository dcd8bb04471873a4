#include "engine/frame_pacer.hpp"

#include <gtest/gtest.h>

namespace engine {
namespace {

// Runs `frames` frames of `workMs` each through the pacer with a clock of our
// own from `now`, sleeping as asked; returns the frames per second.
double framesPerSecond(FramePacer& pacer, int frames, double workMs, double now = 0) {
    double first = 0;
    for (int i = 0; i < frames; ++i) {
        now += workMs;
        double wait = pacer.afterPresent(now);
        EXPECT_GE(wait, 0);
        EXPECT_LE(wait, FramePacer::kFrameMs);
        if (i == 0) first = now;
        now += wait;
    }
    return (frames - 1) * 1000.0 / (now - first);
}

TEST(FramePacer, HoldsSixtyFramesASecondWithoutVsyncWhateverTheWork) {
    struct Case {
        double workMs;
        double fps;
    };
    // The work is whole milliseconds or not; a frame longer than the budget
    // runs at its own speed and is not hurried.
    for (Case c : {Case{0.2, 60}, Case{3.7, 60}, Case{16.0, 60}, Case{25.0, 40}}) {
        FramePacer pacer(false);
        EXPECT_NEAR(framesPerSecond(pacer, 600, c.workMs), c.fps, 0.2) << c.workMs;
        EXPECT_TRUE(pacer.pacing());
    }
}

TEST(FramePacer, FindsAVsyncThatDoesNotWait) {
    FramePacer pacer(true);
    // Presents that return at once, as a software renderer's do.
    double now = 0;
    for (int i = 0; i <= FramePacer::kFastRun; ++i) {
        now += 1.0;
        double wait = pacer.afterPresent(now);
        if (i < FramePacer::kFastRun) {
            EXPECT_EQ(wait, 0) << i;
        }
        now += wait;
    }
    EXPECT_TRUE(pacer.pacing());
    EXPECT_NEAR(framesPerSecond(pacer, 600, 1.0, now), 60, 0.2);
}

TEST(FramePacer, LeavesARealVsyncAlone) {
    FramePacer pacer(true);
    // The present waits for the refresh; now and then a quick frame as the
    // display catches up after a late one.
    double now = 0;
    for (int i = 0; i < 600; ++i) {
        now += i % 5 == 4 ? 2.0 : 16.7;
        EXPECT_EQ(pacer.afterPresent(now), 0) << i;
    }
    EXPECT_FALSE(pacer.pacing());
}

TEST(FramePacer, AStallIsNotCaughtUpWithARush) {
    FramePacer pacer(false);
    double now = 0;
    for (int i = 0; i < 10; ++i) now += 1 + pacer.afterPresent(now + 1);
    // A 500 ms stall (a debugger, a suspended window), then the next frames
    // are paced from where it ended.
    now += 500;
    pacer.afterPresent(now);
    EXPECT_NEAR(pacer.afterPresent(now + 1), FramePacer::kFrameMs - 1, 1e-9);
}

}  // namespace
}  // namespace engine
