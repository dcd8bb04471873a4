#include <gtest/gtest.h>

#include <map>
#include <set>
#include <vector>

#include "objects/object_stage.hpp"
#include "objects/props.hpp"
#include "services/sound_rules.hpp"

using namespace bingle;
using json = nlohmann::json;

namespace {

struct CoinTest : ::testing::Test, objects_test::ObjectStage {
    void SetUp() override {
        physics.setGravity({0, 0});
        loadSounds(h.game());
        // Cleared after loading, so the log holds just what the test itself sets off.
        h.audio().clearCalls();
    }
    int coinSounds() {
        int n = 0;
        for (auto& p : h.audio().plays())
            if (p.path.ends_with("sound/coinCollectingSound.mp3")) ++n;
        return n;
    }
};

TEST_F(CoinTest, SpinningSensorOfRadiusEight) {
    auto coin = createCoin(level, {{"x", 100}, {"y", 120}});
    EXPECT_FLOAT_EQ(coin->sprite->x, 100);
    EXPECT_FLOAT_EQ(coin->sprite->y, 120);
    EXPECT_TRUE(coin->sprite->isPlaying());
    EXPECT_EQ(coin->body->name, "coin");
    // 107 is 7 units from the centre and inside. 129 is 9 below it, and the 0.25 speck reaches no
    // nearer than 8.75.
    EXPECT_EQ(elementsAt(coin->body, {107, 120}), std::set<int>{1});
    EXPECT_EQ(elementsAt(coin->body, {100, 129}), std::set<int>{});
}

// A row of coins, as levels lay them along a flight, never turns edge-on at once (no
// more than half of them on one frame at any moment): each starts its turn at its own frame, still
// all eight frames in 500 ms, and the same coin starts on the same frame every time the level is
// built.
TEST_F(CoinTest, EachCoinSpinsFromItsOwnPhaseTheSameEveryTime) {
    auto row = [&] {
        std::vector<std::shared_ptr<Coin>> coins;
        for (int i = 0; i < 12; ++i)
            coins.push_back(createCoin(level, {{"x", 60 + 22 * i}, {"y", 140 - 6 * i}}));
        return coins;
    };
    auto first = row();
    auto again = row();
    std::vector<std::set<int>> seen(first.size());
    for (int step = 0; step < 8; ++step) {
        std::map<int, int> onFrame;
        for (std::size_t i = 0; i < first.size(); ++i) {
            int f = first[i]->sprite->frame();
            EXPECT_EQ(again[i]->sprite->frame(), f) << "coin " << i;
            ++onFrame[f];
            seen[i].insert(f);
        }
        for (auto [frame, count] : onFrame)
            EXPECT_LE(count, 6) << count << " coins on frame " << frame << " at step " << step;
        h.advance(62.5);
    }
    for (std::size_t i = 0; i < seen.size(); ++i) EXPECT_EQ(seen[i].size(), 8u) << "coin " << i;
}

// Two character bodies reaching the coin in one step still collect it once.
TEST_F(CoinTest, CollectedOnce) {
    auto coin = createCoin(level, {{"x", 100}, {"y", 100}});
    clown(100, 100);
    clown(103, 100);
    h.frame();
    EXPECT_EQ(character.coinsCollected, 1);
    EXPECT_TRUE(coin->sprite->isRemoved());
    EXPECT_EQ(physics.bodyCount(), 2u);  // the two characters
    EXPECT_EQ(coinSounds(), 1);
    h.advance(500);
    EXPECT_EQ(character.coinsCollected, 1);
}

TEST_F(CoinTest, StaysWhileTheCharacterIsStruckAndForOthers) {
    auto coin = createCoin(level, {{"x", 100}, {"y", 100}});
    auto monkey = engine::Circle::create(view.get(), 3);
    monkey->setPosition(100, 100);
    engine::BodyDef d;
    d.name = "monkey";
    d.elements = {engine::Element::circle(3)};
    physics.addBody(monkey, d);
    h.g().rimHit = true;
    auto c = clown(100, 100);
    h.advance(100);
    EXPECT_EQ(character.coinsCollected, 0);
    EXPECT_FALSE(coin->sprite->isRemoved());
    EXPECT_EQ(coinSounds(), 0);

    // The next attempt collects it.
    c->setPosition(300, 100);
    h.frame();
    h.g().rimHit = false;
    c->setPosition(100, 100);
    h.frame();
    EXPECT_EQ(character.coinsCollected, 1);
    EXPECT_TRUE(coin->sprite->isRemoved());
}

}  // namespace
