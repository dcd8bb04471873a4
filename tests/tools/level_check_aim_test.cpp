#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <thread>
#include <vector>

#include "aim.hpp"
#include "search.hpp"

using namespace bingle;

namespace {

// A stand near the right side that flings hard: most flights leave the
// stage within half a second, so every drag of a coarse grid can be flung.
nlohmann::json tinyLevel(bool moving) {
    nlohmann::json ring{{"name", "ring"}, {"type", "electrical"}, {"x", 440},     {"y", 150},
                        {"rotation", 90}, {"xScale", 0.8},        {"yScale", 0.8}};
    if (moving) ring.update({{"flyDirection", "up"}, {"yDistance", 30}, {"velocity", 60}});
    return {{"objects", {ring, {{"name", "stand"}, {"x", 330}, {"y", 214}, {"force", 14}}}},
            {"levels", {{"retry", 2}, {"minimumRetry", 1}}}};
}

// Drags two units apart, as the measure is told to fling them: its first
// pass, every other drag, still meets the winning band a few units wide.
constexpr float kStep = 2;
constexpr int kHalf = 17, kColumns = 2 * kHalf + 1, kRows = 25;

// Every drag of the grid flung at every moment; then for every aim the
// Gaussian's weight of the winning drags around it, summed over the whole
// grid (a pull past the side stops at it), the moments averaged. The best
// aim's chance.
double bruteForceChance(const nlohmann::json& doc, float sigma, const std::vector<int>& waits) {
    std::vector<double> wins(kColumns * kRows, 0);
    check::Playback p(doc);
    for (int w : waits)
        for (int iy = 0; iy < kRows; ++iy)
            for (int ix = 0; ix < kColumns; ++ix) {
                p.restart();
                check::FlightOptions o;
                o.stopAtRimHit = true;
                auto out = p.fling({(ix - kHalf) * kStep, 1 + iy * kStep, w}, o);
                wins[iy * kColumns + ix] += out.won ? 1.0 / waits.size() : 0;
            }
    int reach = static_cast<int>(std::ceil(4 * sigma / kStep));
    double best = 0;
    for (int ay = 0; ay < kRows; ++ay)
        for (int ax = 0; ax < kColumns; ++ax) {
            double sum = 0, total = 0;
            for (int j = -reach; j <= reach; ++j)
                for (int i = -reach; i <= reach; ++i) {
                    double weight =
                        std::exp(-(i * i + j * j) * kStep * kStep / (2.0 * sigma * sigma));
                    int x = std::clamp(ax + i, 0, kColumns - 1),
                        y = std::clamp(ay + j, 0, kRows - 1);
                    sum += weight * wins[y * kColumns + x];
                    total += weight;
                }
            best = std::max(best, sum / total);
        }
    return best;
}

}  // namespace

// The aiming player looks for the best drag on a refined grid and sums its
// chance over real flights around it; flinging every drag and trying every
// aim must give the same chance. With one ring and one fling to three stars,
// a win within two attempts is two tries at the same chance.
TEST(LevelCheckAim, AgreesWithABruteForceSweep) {
    struct Case {
        const char* what;
        bool moving;
        float sigma;
        std::vector<int> waits;  // the moments the measure releases at
    } cases[] = {
        {"a still ring", false, 6, {0}},
        {"a moving ring released at random", true, 8, {0, 60}},
    };
    for (auto& c : cases) {
        auto doc = tinyLevel(c.moving);
        check::AimOptions o;
        o.sigmas = {c.sigma};
        o.grid = kStep;
        o.moments = static_cast<int>(c.waits.size());
        auto m = check::measureAiming(doc, 1, o);
        auto* f = m.find(c.sigma, c.moving ? check::Release::Random : check::Release::Still);
        ASSERT_NE(f, nullptr) << c.what;
        double brute = bruteForceChance(doc, c.sigma, c.waits);
        ASSERT_GT(brute, 0.05) << c.what;
        EXPECT_NEAR(f->starChance, brute, 0.03) << c.what;
        EXPECT_NEAR(f->starPlays, 1 / f->starChance, 1e-9) << c.what;
        double miss = 1 - f->starChance;
        EXPECT_NEAR(f->winChance, 1 - miss * miss, 0.01) << c.what;
        EXPECT_NEAR(f->winFlings, (1 + miss) / f->winChance, 0.02) << c.what;
    }
}

// A flight asked for again is answered without flying; any change of its
// drag, its moment or the flings before it is a flight of its own, landing
// where a fresh game lands it.
TEST(LevelCheckFlights, FliesEachFlightOnce) {
    auto doc = tinyLevel(true);
    check::Flights flights(doc, 1);
    unsigned start = check::Playback(doc).ringMask();
    struct Case {
        const char* what;
        std::vector<check::Fling> prefix;
        check::Fling fling;
    } cases[] = {
        {"a drag from the start", {}, {-20, 30, 0}},
        {"the same drag later", {}, {-20, 30, 40}},
        {"another drag", {}, {-20, 31, 0}},
        {"the same drag after a fling", {{-20, 30, 0}}, {-20, 30, 0}},
    };
    int flown = 0;
    for (auto& c : cases) {
        check::Playback fresh(doc);
        fresh.play(c.prefix);
        check::FlightOptions o;
        o.stopAtRimHit = true;
        o.maxFrames = 900;
        auto out = fresh.fling(c.fling, o);
        unsigned from = c.prefix.empty() ? start : fresh.ringMask();
        if (!c.prefix.empty()) {
            check::Playback before(doc);
            before.play(c.prefix);
            from = before.ringMask();
        }
        unsigned mask = out.landed && !out.rimHit ? fresh.ringMask() : from;
        for (int again = 0; again < 2; ++again) {
            auto got = flights.fling(c.prefix, from, c.fling);
            EXPECT_EQ(got.mask, mask) << c.what;
            EXPECT_EQ(got.coins, out.coins) << c.what;
        }
        EXPECT_EQ(flights.flown(), ++flown) << c.what;
    }
}

// The share measure and the aiming player on the run's shared threads and
// flights give what each gives alone, on one thread, flying fewer flights.
TEST(LevelCheckFlights, SharedThreadsAndFlightsChangeNoFigure) {
    auto doc = tinyLevel(true);
    check::MeasureOptions mo;
    mo.grid = 2 * kStep;
    mo.moments = 2;
    check::AimOptions ao;
    ao.sigmas = {4};
    ao.grid = 2 * kStep;
    ao.moments = 2;
    check::Flights sharesAlone(doc, 1), aimAlone(doc, 1);
    mo.flights = &sharesAlone;
    ao.flights = &aimAlone;
    auto shares = check::measure(doc, 1, mo);
    auto aim = check::measureAiming(doc, 1, ao);

    check::Workers workers(1);
    std::thread helper([&] { workers.serve(); });
    check::Flights flights(doc, 1);
    mo.workers = ao.workers = &workers;
    mo.flights = ao.flights = &flights;
    auto sharedShares = check::measure(doc, 1, mo);
    auto sharedAim = check::measureAiming(doc, 1, ao);
    workers.done();
    helper.join();

    EXPECT_EQ(sharedShares.starShare, shares.starShare);
    EXPECT_EQ(sharedShares.winShare, shares.winShare);
    EXPECT_EQ(sharedShares.solution.flings, shares.solution.flings);
    ASSERT_EQ(sharedAim.figures.size(), aim.figures.size());
    for (std::size_t i = 0; i < aim.figures.size(); ++i) {
        auto &a = aim.figures[i], &b = sharedAim.figures[i];
        EXPECT_EQ(b.starChance, a.starChance) << i;
        EXPECT_EQ(b.winFlings, a.winFlings) << i;
        EXPECT_EQ(b.aim, a.aim) << i;
    }
    EXPECT_EQ(sharedAim.flights, aim.flights) << "the aiming player asks for the same drags";
    EXPECT_GT(flights.flown(), sharesAlone.flown())
        << "the aiming player flies on the shared flights";
    EXPECT_LT(flights.flown(), sharesAlone.flown() + aimAlone.flown())
        << "the drags from the start are flown once for both";
}

// Two pages of a curve a designer signs, then one fault at a time.
TEST(LevelCheckAim, TheCurveCheckNamesEachBreak) {
    std::map<int, double> good;
    for (int n = 1; n <= 3; ++n) good[n] = 5;  // the given levels stand outside
    for (int n = 4; n <= 10; ++n) good[n] = 1 + 0.1 * (n - 3);
    for (int n = 11; n <= 20; ++n) good[n] = 1.5 + 0.1 * (n - 11);
    struct Case {
        const char* what;
        std::map<int, double> change;
        std::map<int, int> breathers;
        const char* expected;  // nullptr: no break
    } cases[] = {
        {"the curve as designed", {}, {}, nullptr},
        {"a level easier than the one before", {{15, 1.8}}, {}, "level 15 (1.80) is not harder"},
        {"the same dip written down as the breather", {{15, 1.8}}, {{2, 15}}, nullptr},
        {"a breather in the notes that is no dip", {}, {{2, 15}}, "is page 2's breather"},
        {"two dips on a page, one breather",
         {{13, 1.5}, {17, 1.9}},
         {{2, 13}},
         "level 17 (1.90) is not harder"},
        {"a page's last level not its hardest",
         {{19, 2.5}, {20, 2.45}},
         {{2, 20}},
         "level 20 (2.45) is not the hardest of page 2"},
        {"a page starting harder than the last ended",
         {{11, 1.75}, {12, 1.76}, {13, 1.77}},
         {},
         "level 11 (1.75) is not easier than level 10"},
        {"a page no harder than the one before",
         {{11, 0.2},
          {12, 0.3},
          {13, 0.4},
          {14, 0.5},
          {15, 0.6},
          {16, 0.7},
          {17, 0.8},
          {18, 0.9},
          {19, 1.0},
          {20, 1.6}},
         {},
         "page 2 (mean 0.70) is not harder than page 1 (1.40)"},
    };
    for (auto& c : cases) {
        auto plays = good;
        for (auto& [n, v] : c.change) plays[n] = v;
        check::CurveRules rules;
        rules.breathers = c.breathers;
        auto breaks = check::aimCurveBreaks(plays, rules);
        if (!c.expected) {
            EXPECT_TRUE(breaks.empty()) << c.what << ": " << (breaks.empty() ? "" : breaks[0]);
            continue;
        }
        ASSERT_EQ(breaks.size(), 1u) << c.what << ": " << (breaks.empty() ? "none" : breaks[1]);
        EXPECT_NE(breaks[0].find(c.expected), std::string::npos) << c.what << ": " << breaks[0];
    }
}

TEST(LevelCheckAim, ReadsEachPagesBreatherFromTheNotes) {
    auto b = check::breathersOf(
        "# Curve\n\n## Page 1: first steps\n- Idea: rings\n- Breather: level 7 (a rest)\n"
        "## Page 2\n- Breather: none\n## Page 3 springs\n-  breather: Level 26, after the "
        "spring\n");
    EXPECT_EQ(b, (std::map<int, int>{{1, 7}, {3, 26}}));
}
