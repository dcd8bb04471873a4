#include <gtest/gtest.h>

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
    EXPECT_EQ(elementsAt(coin->body, {107, 120}), std::set<int>{1});
    EXPECT_EQ(elementsAt(coin->body, {100, 129}), std::set<int>{});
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
