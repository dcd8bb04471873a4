#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <functional>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "search.hpp"

using namespace bingle;

namespace {

// The aiming box's grid at one unit, as level-check flings it.
constexpr int kColumns = 69, kRows = 49;

using Truth = std::function<unsigned char(int layer, int ix, int iy)>;

struct Refined {
    std::vector<std::vector<unsigned char>> masks;
    std::set<std::tuple<int, int, int>> flung;
};

Refined refine(int layers, const Truth& truth) {
    Refined r;
    r.masks =
        check::refineGrids(layers, kColumns, kRows, [&](const std::vector<check::GridPoint>& todo) {
            std::vector<unsigned char> out;
            for (auto& p : todo) {
                EXPECT_TRUE(r.flung.insert({p.layer, p.ix, p.iy}).second) << "point flung twice";
                out.push_back(truth(p.layer, p.ix, p.iy));
            }
            return out;
        });
    return r;
}

int wrongPoints(const Refined& r, int layers, const Truth& truth) {
    int wrong = 0;
    for (int l = 0; l < layers; ++l)
        for (int iy = 0; iy < kRows; ++iy)
            for (int ix = 0; ix < kColumns; ++ix)
                wrong += r.masks[l][iy * kColumns + ix] != truth(l, ix, iy);
    return wrong;
}

}  // namespace

// Winning windows are often thinner than the coarse pass's two units: a
// slanted strip one point wide touches coarse points only here and there,
// and every point of it must still be found, at a fraction of the full cost.
TEST(LevelCheckGrid, FindsEveryPointOfWindowsThinnerThanTheCoarsePass) {
    struct Case {
        const char* what;
        Truth truth;
    } cases[] = {
        {"a slanted strip one point wide",
         [](int, int ix, int iy) -> unsigned char {
             return std::abs(2 * ix - 3 * iy - 10) <= 1 ? 0 : 3;
         }},
        {"a steep strip",
         [](int, int ix, int iy) -> unsigned char {
             return std::abs(ix - iy / 4 - 20) == 0 ? 0 : 3;
         }},
        {"an arc",
         [](int, int ix, int iy) -> unsigned char {
             double d = std::hypot(ix - 34.0, iy - 60.0);
             return std::abs(d - 40) < 0.8 ? 0 : 3;
         }},
        {"a half-plane with a thin window beside it",
         [](int, int ix, int iy) -> unsigned char {
             if (ix + iy > 70) return 1;
             return std::abs(ix - 2 * iy + 3) <= 1 ? 0 : 3;
         }},
    };
    for (auto& c : cases) {
        auto r = refine(1, c.truth);
        EXPECT_EQ(wrongPoints(r, 1, c.truth), 0) << c.what;
        EXPECT_LT(r.flung.size(), kColumns * kRows / 2u) << c.what;
    }
}

// Each release moment is a grid of its own: a window at one moment says
// nothing of another, and a grid of one outcome costs only its coarse points.
TEST(LevelCheckGrid, EachMomentIsRefinedOnItsOwn) {
    Truth truth = [](int layer, int ix, int iy) -> unsigned char {
        if (layer == 0) return 7;
        return ix - iy == 10 * layer ? 0 : 7;
    };
    auto r = refine(3, truth);
    EXPECT_EQ(wrongPoints(r, 3, truth), 0);
    int still = 0;
    for (auto& [l, ix, iy] : r.flung) still += l == 0;
    EXPECT_EQ(still, 35 * 25) << "a still outcome is flung only on the coarse points";
}

// A thread whose own measures are done flings for the ones left: the first
// item of the last batch waits until another thread has run one of its
// items, which only a helping thread can.
TEST(LevelCheckWorkers, IdleThreadsHelpTheMeasuresLeft) {
    check::Workers workers(3);
    constexpr int kItems = 200;
    std::vector<std::atomic<int>> runs(kItems);
    std::vector<std::thread::id> by(kItems);
    std::atomic<bool> helped{false}, waitedOut{false};
    auto mainThread = std::this_thread::get_id();
    std::function<void(int)> item = [&](int i) {
        ++runs[i];
        by[i] = std::this_thread::get_id();
        if (by[i] != mainThread) helped = true;
        if (i != 0) return;
        auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!helped && std::chrono::steady_clock::now() < limit)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        waitedOut = !helped;
    };
    std::vector<std::thread> others;
    for (int t = 0; t < 2; ++t)
        others.emplace_back([&] {
            std::function<void(int)> quick = [](int) {};
            workers.forEach(3, quick);
            workers.done();
            workers.serve();
        });
    workers.forEach(kItems, item);
    workers.done();
    for (auto& t : others) t.join();
    EXPECT_FALSE(waitedOut) << "no idle thread ran an item of the batch left";
    for (int i = 0; i < kItems; ++i) EXPECT_EQ(runs[i], 1) << "item " << i;
}

// An item that throws does not stop the others, and its caller hears of it.
TEST(LevelCheckWorkers, AnItemsErrorReachesItsCaller) {
    check::Workers workers(1);
    std::atomic<int> ran{0};
    std::function<void(int)> item = [&](int i) {
        ++ran;
        if (i == 3) throw std::runtime_error("flight failed");
    };
    EXPECT_THROW(workers.forEach(10, item), std::runtime_error);
    EXPECT_EQ(ran, 10);
}
