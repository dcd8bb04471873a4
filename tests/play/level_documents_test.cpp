/*
 * Tests the limit on the number of objects in a level document at its edge: the decoder takes
 * exactly levels::kMaxObjects records and refuses one more, naming the count in its error. The
 * running game, given such an overfull level, goes back to the level selection and reports the
 * reason through debugSink.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/game_harness.hpp"
#include "play/levels.hpp"

using namespace bingle;
using nlohmann::json;

namespace {

// A stand and coins: n records in all.
std::string levelOf(std::size_t n) {
    json objects = json::array({{{"name", "stand"}, {"x", 30}, {"y", 214}}});
    // The stand is the first record, so counting from 1 gives n in all. Coins fill rows of 20: i =
    // 21 lands at x 115, y 40.
    for (std::size_t i = 1; i < n; ++i)
        objects.push_back({{"name", "coin"}, {"x", 100 + i % 20 * 15}, {"y", 20 + i / 20 * 20}});
    return json{{"objects", objects}, {"levels", {{"retry", 3}}}}.dump();
}

TEST(LevelDocuments, HoldNoMoreObjectsThanAFrameCarries) {
    EXPECT_TRUE(levels::decode(levelOf(levels::kMaxObjects)).ok());
    auto over = levels::decode(levelOf(levels::kMaxObjects + 1));
    EXPECT_FALSE(over.ok());
    EXPECT_NE(over.error.find(std::to_string(levels::kMaxObjects + 1) + " objects"),
              std::string::npos)
        << over.error;
}

TEST(LevelDocuments, AnOverfullLevelSendsThePlayerBackToChoose) {
    GameHarness h;
    std::vector<std::string> said;
    h.rt().debugSink = [&](const std::string& m) { said.push_back(m); };
    h.launch();
    h.game().editedLevel = levelOf(levels::kMaxObjects + 1);
    h.g().levelNo = Game::kEditedLevelNo;
    h.rt().scenes().gotoScene("level-player", engine::Effect::None);
    h.frame();
    h.frame();
    EXPECT_EQ(h.rt().scenes().currentName(), "levelSelection");
    bool told = false;
    for (auto& m : said) told = told || m.find("objects, more than") != std::string::npos;
    EXPECT_TRUE(told);
}

}  // namespace
