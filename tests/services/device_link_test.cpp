// What a linked device does with the server's answers: only a record that
// passes the checks is merged; anything else leaves its progress as it was.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/game_harness.hpp"
#include "objects/ring.hpp"
#include "persistence/game_documents.hpp"
#include "persistence/progress_db.hpp"
#include "persistence/progress_sync.hpp"
#include "play/character.hpp"
#include "play/level_player.hpp"
#include "play/level_stage.hpp"
#include "services/device_link.hpp"
#include "services/number_text.hpp"

using namespace bingle;
using nlohmann::json;

namespace {

struct LinkedDevice : ::testing::Test {
    GameHarness h{GameHarness::Options{.online = true}};
    const std::string token = std::string(64, 'c');

    void SetUp() override {
        h.launch();
        h.advance(500);
        ASSERT_EQ(h.g().online, true);
        h.game().files.writeJson(kDeviceLinkFile, {{"version", 1}, {"token", token}});
        h.game().db->storeResult(1, 1, 2, 2000);
        updateGameData(h.game().files, [](json& d) { d["totalCoin"] = 100; });
        h.g().totalCoin = 100;
    }
    // A record as the server would send it, with another device's 5000 coins.
    json otherDevice(char id = 'e') {
        json r = progress::toJson(progress::buildRecord(h.game().files, *h.game().db, 1));
        json share = r["devices"].begin().value();
        share["earned"] = 5000;
        share["recent"] =
            json::array({{{"n", share["seq"]}, {"coins", 5000}, {"powers", {0, 0, 0}}}});
        r["devices"][std::string(32, id)] = share;
        return r;
    }
    void answerSync(long status, const std::string& body) {
        h.http().answer(linkAddress(h.game().settings) + "sync", {.status = status, .body = body});
        syncProgress(h.game());
        h.advance(100);
        h.drain();
    }
    int coins() { return gameDataInt(h.game().files, "totalCoin"); }
};

TEST_F(LinkedDevice, AnAnswerThatIsNoGoodRecordChangesNothing) {
    json starsOver = otherDevice();
    starsOver["levels"][0]["totalStar"] = 4;
    json otherVersion = otherDevice();
    otherVersion["version"] = 2;
    json oddDevice = otherDevice();
    oddDevice["devices"]["E"] = oddDevice["devices"][std::string(32, 'e')];
    struct Case {
        const char* what;
        std::string body;
    } cases[] = {
        {"stars out of range", json{{"record", starsOver}}.dump()},
        {"another version", json{{"record", otherVersion}}.dump()},
        {"a device id that is none", json{{"record", oddDevice}}.dump()},
        {"no record", R"({"ok":true})"},
        {"not JSON", "<html>sign in to the wifi</html>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        answerSync(200, c.body);
        EXPECT_EQ(coins(), 100);
        EXPECT_EQ(h.g().totalCoin, 100);
        EXPECT_EQ(h.game().db->row(1, 1)->totalStar, 2);
        EXPECT_EQ(linkToken(h.game().files), token);
    }
    // Each was kept aside to be looked at.
    EXPECT_TRUE(h.game().files.exists(std::string(progress::kRefusedRecordFile) + ".broken"));

    // A good one is merged and reaches the globals.
    answerSync(200, json{{"record", otherDevice()}}.dump());
    EXPECT_EQ(coins(), 5100);
    EXPECT_EQ(h.g().totalCoin, 5100);
}

TEST_F(LinkedDevice, ATokenTheServerNoLongerKnowsIsDroppedAndPlayGoesOn) {
    answerSync(503, "");
    EXPECT_EQ(linkToken(h.game().files), token) << "a server that cannot keep it now";
    answerSync(401, "");
    EXPECT_FALSE(isLinked(h.game().files));
    EXPECT_EQ(coins(), 100);
    const std::size_t asked = h.http().requests().size();
    syncProgress(h.game());
    EXPECT_EQ(h.http().requests().size(), asked) << "nothing is sent unlinked";
}

TEST_F(LinkedDevice, ACodeAskedWithAGoneTokenIsAskedForANewGame) {
    h.http().answer(linkAddress(h.game().settings) + "code", {.status = 401});
    std::string said;
    askLinkCode(h.game(), [&](const LinkOutcome& o) { said = o.message; });
    h.advance(100);
    h.advance(100);
    std::vector<json> asked;
    for (const auto& r : h.http().requests())
        if (r.url.find("/link/code") != std::string::npos) asked.push_back(json::parse(r.body));
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0].value("token", ""), token);
    EXPECT_FALSE(asked[1].contains("token"));
    EXPECT_FALSE(said.empty());
    EXPECT_FALSE(isLinked(h.game().files));
}

// A balance on screen when a sync brings coins from elsewhere shows them:
// the shop's, and the board's after a level's result (the sync it starts
// answers while the board is up).
TEST_F(LinkedDevice, ABalanceOnScreenShowsTheCoinsASyncBrings) {
    struct Case {
        const char* screen;
        const char* label;
        char other;  // the device whose coins come
    } cases[] = {{"shop", "shopBalance", 'e'}, {"level-player", "coinPlateBalance", 'f'}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.screen);
        h.g().levelNo = 1;
        h.g().replaying = 1;
        h.rt().scenes().gotoScene(c.screen, engine::Effect::None);
        h.advance(100);
        if (std::string(c.screen) == "level-player") {
            // Won as a level is won: through its ring, the board a moment later.
            auto* p = dynamic_cast<LevelPlayer*>(h.rt().scenes().current());
            ASSERT_TRUE(p && p->levelStage());
            for (auto& r : *p->levelStage()->rings()) {
                r->part = 1;
                r->clownPassed = true;
            }
            p->levelStage()->character()->reset();
            h.advance(2000);
        }
        auto label = h.findByName(c.label);
        ASSERT_FALSE(label.empty());
        const int before = coins();
        answerSync(200, json{{"record", otherDevice(c.other)}}.dump());
        ASSERT_EQ(coins(), before + 5000);
        EXPECT_EQ(std::static_pointer_cast<engine::Text>(label[0])->text(),
                  formatNumber(before + 5000));
        h.game().files.writeJson(kDeviceLinkFile, {{"version", 1}, {"token", token}});
    }
}

}  // namespace

// The player may leave the screen before the server answers: the answer
// still reaches the device, not the screen that is gone.
TEST_F(LinkedDevice, AnAnswerAfterTheScreenIsLeftTouchesNoScreen) {
    const std::string url = linkAddress(h.game().settings) + "code";
    h.http().answer(url,
                    {.status = 200, .body = R"({"code":"ABCDEFGH","token":")" + token + "\"}"});
    h.http().hold(url);
    h.game().rt.scenes().gotoScene("linkDevices", engine::Effect::None);
    h.advance(100);
    h.tap(150, 165);  // Show a code
    h.advance(100);
    h.game().rt.scenes().gotoScene("menu", engine::Effect::None);
    h.advance(500);
    h.http().release(url);
    h.advance(100);
    h.drain();
    EXPECT_EQ(h.game().rt.scenes().currentName(), "menu");
    EXPECT_TRUE(h.findByName("linkCode").empty());
}
