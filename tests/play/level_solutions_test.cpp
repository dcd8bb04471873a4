#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "play/levels.hpp"
#include "search.hpp"

using namespace bingle;

namespace {

// level-check's winning flings, stored with the tests.
nlohmann::json storedSolutions() {
    std::ifstream in(BINGLE_FIXTURE_DIR "/levelSolutions.json");
    return nlohmann::json::parse(in, nullptr, false);
}

std::vector<check::Fling> flingsOf(const nlohmann::json& entry) {
    std::vector<check::Fling> out;
    for (auto& f : entry["flings"])
        out.push_back({f["dx"].get<float>(), f["dy"].get<float>(), f["wait"].get<int>()});
    return out;
}

nlohmann::json level(int n) {
    return levels::decode(*levels::text(n)).doc;
}

}  // namespace

TEST(LevelTable, FiftyLevelsEachWithOneStandAndARing) {
    ASSERT_EQ(levels::count(), 50);
    for (int n = 1; n <= levels::count(); ++n) {
        auto doc = level(n);
        int stands = 0, rings = 0;
        for (auto& o : doc["objects"]) {
            stands += o.value("name", "") == "stand";
            rings += o.value("name", "") == "ring";
        }
        EXPECT_EQ(stands, 1) << "level " << n;
        EXPECT_GE(rings, 1) << "level " << n;
        EXPECT_GE(doc["levels"]["retry"].get<int>(), doc["levels"]["minimumRetry"].get<int>())
            << "level " << n;
    }
}

// A change of physics, objects, a performer or a level that breaks one of the
// stored wins fails here; level-check finds new ones. Every performer the
// shop sells must win every level with three stars.
TEST(LevelSolutions, EveryPerformerStillWinsEveryLevelWithThreeStars) {
    auto stored = storedSolutions();
    ASSERT_TRUE(stored.is_object()) << "run level-check to write the solutions";
    for (int n = 1; n <= levels::count(); ++n) {
        auto key = std::to_string(n);
        auto doc = level(n);
        for (int p = 1; p <= check::kPerformers; ++p) {
            std::string who = check::performerName(p);
            if (!stored.contains(key) || !stored[key].contains(who)) {
                ADD_FAILURE() << "level " << n << " has no stored win for the " << who
                              << ": run level-check --level " << n;
                continue;
            }
            auto r = check::replay(doc, flingsOf(stored[key][who]), p);
            EXPECT_TRUE(r.won) << "level " << n << " is no longer won by the " << who << " with "
                               << stored[key][who]["flings"];
            EXPECT_LE(r.flings, r.minimumRetry) << "level " << n << ", " << who;
            EXPECT_EQ(r.stars, 3) << "level " << n << ", " << who;
        }
    }
}

// Coins are a choice of line, not the trace of the win: on most levels the
// stored three-star win passes some of them by.
TEST(LevelCoins, MostStoredWinsLeaveSomeCoins) {
    auto stored = storedSolutions();
    ASSERT_TRUE(stored.is_object());
    std::vector<int> takesAll;
    for (int n = 1; n <= levels::count(); ++n) {
        auto key = std::to_string(n);
        if (!stored.contains(key) || !stored[key].contains("clown")) continue;
        auto doc = level(n);
        int coins = 0;
        for (auto& o : doc["objects"]) coins += o.value("name", "") == "coin";
        auto r = check::replay(doc, flingsOf(stored[key]["clown"]));
        if (r.won && r.coins == coins) takesAll.push_back(n);
    }
    EXPECT_LT(2 * takesAll.size(), static_cast<std::size_t>(levels::count()))
        << "the stored wins take every coin on " << testing::PrintToString(takesAll);
}

// No coin under the pause button (top right): a finger going for one takes
// the other. The box is the button's with a finger's width round it.
TEST(LevelCoins, NoCoinByThePauseButton) {
    const float left = 431 - 24, bottom = 39 + 24;
    for (int n = 1; n <= levels::count(); ++n) {
        auto doc = level(n);
        for (auto& o : doc["objects"])
            if (o.value("name", "") == "coin") {
                float x = o["x"].get<float>(), y = o["y"].get<float>();
                EXPECT_FALSE(x > left && y < bottom)
                    << "level " << n << ": a coin at (" << x << ", " << y << ")";
            }
    }
}

// The checker plays the performer it is asked for, as the shop puts it in use.
TEST(LevelSolutions, ThePlaybackFlingsThePerformerAskedFor) {
    for (int p = 1; p <= check::kPerformers; ++p) {
        check::Playback play(level(1), p);
        EXPECT_EQ(play.character().kind().module, check::performerName(p));
    }
}

// The replay sees a level that cannot be won: a ring out of reach, or one
// more ring than the flings go through.
TEST(LevelSolutions, AReplayCatchesALevelItNoLongerWins) {
    auto stored = storedSolutions();
    ASSERT_TRUE(stored.is_object());
    struct Case {
        const char* what;
        void (*change)(nlohmann::json& doc);
    } cases[] = {
        {"ring moved high above the line",
         [](nlohmann::json& doc) {
             for (auto& o : doc["objects"])
                 if (o["name"] == "ring") o["x"] = 150, o["y"] = 60, o["rotation"] = 0;
         }},
        {"a second ring",
         [](nlohmann::json& doc) {
             doc["objects"].push_back(
                 {{"name", "ring"}, {"type", "fire"}, {"x", 60}, {"y", 80}, {"rotation", 0}});
         }},
    };
    for (auto& c : cases) {
        auto doc = level(1);
        c.change(doc);
        auto r = check::replay(doc, flingsOf(stored["1"]["clown"]));
        EXPECT_FALSE(r.won) << c.what;
        EXPECT_EQ(r.stars, 0) << c.what;
    }
}

// No flight on level 50 is left without an end: a coarse grid of the aiming
// box's drags, from the start and on the last attempt, every performer.
// level-check --endings flings the full two-unit grid.
TEST(LevelFlights, EveryFlightOnLevel50Ends) {
    auto doc = level(50);
    for (int p = 1; p <= check::kPerformers; ++p)
        for (bool last : {false, true}) {
            auto s = check::sweepEndings(doc, p, last, 8, 30 * 60);
            std::string who = std::string(check::performerName(p)) + (last ? ", last attempt" : "");
            EXPECT_GT(s.flights, 40) << who;
            for (auto& f : s.unended)
                ADD_FAILURE() << who << ": the flight of drag (" << f.dx << "," << f.dy
                              << ") has not ended after 30 s";
        }
}
