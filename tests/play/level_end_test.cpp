// A level ends once, however many of its checks see the end.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "overlays/overlays.hpp"
#include "persistence/game_documents.hpp"
#include "persistence/progress_db.hpp"
#include "play/hud_fixture.hpp"
#include "play/levels.hpp"

using namespace bingle;

namespace {

const char* kGameOver = "level_complete_gameover/game_over.png";

// Level 34 as it was laid out when a short drag put the performer on its
// barrels, played through level-player like any level of the table.
struct BarrelLevel : HudFixture {
    void SetUp() override {
        HudFixture::SetUp();
        std::ifstream in(BINGLE_FIXTURE_DIR "/level34-barrel.json");
        std::string doc{std::istreambuf_iterator<char>(in), {}};
        ASSERT_FALSE(doc.empty());
        Game* g = &h.game();
        h.rt().scenes().registerScene("level-player", [g, doc] {
            return std::make_unique<LevelPlayer>(*g, createScoreboard, [doc](int n) {
                return n == 34 ? std::optional<std::string>(doc) : levels::text(n);
            });
        });
    }
};

// The performer slides over the barrels into the swinging ring's rim; every
// bump on a barrel has started a stuck test, and each of them finds it at rest.
TEST_F(BarrelLevel, TheLastAttemptOnTheBarrelsEndsTheLevelOnce) {
    updateGameData(h.game().files, [](json& d) { d["totalCoin"] = 1000; });
    play(34);
    missingFling();
    missingFling();
    ASSERT_EQ(character()->retryCount, 1);
    h.advance(500);  // a moment's aim: the ring has swung into the path
    fling(-18, 26);
    h.advance(6000);

    ASSERT_GT(plays(sounds().hit_obstacleSound), 1) << "the flight no longer bumps the barrels";
    EXPECT_EQ(count(kGameOver), 1);
    EXPECT_EQ(plays(sounds().levelFailSound), 1);
    EXPECT_EQ(character()->retryCount, 0);
    int coins = character()->coinsCollected;
    ASSERT_GT(coins, 0);
    EXPECT_EQ(gameDataInt(h.game().files, "totalCoin"), 1000 + 25 * coins);
    EXPECT_EQ(h.g().totalCoin, 1000 + 25 * coins);
    EXPECT_EQ(h.game().lastResult.levelScore, 725 * coins);
    EXPECT_EQ(h.game().db->row(34)->levelBestScore, 725 * coins);
    EXPECT_EQ(h.g().totalBestScore, 725 * coins);
}

}  // namespace
