/*
 * Drives the shop by taps and checks purchases, items put in use, and the ways in and out. Tests
 * write coins and ownership into the stored document, open the shop as a scene or as a pop-up, and
 * compare its controls, the document and the values in memory. An item's stored value is 0 when
 * not owned, 1 when owned and 2 when in use, with one item of a kind in use at a time. Flags in
 * the shared game state tell the shop where it was opened from, and so where closing leads.
 */
#include "economy/shop.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "app/game_harness.hpp"
#include "menus/menu.hpp"
#include "persistence/game_documents.hpp"
#include "play/hud_fixture.hpp"
#include "play/performers.hpp"
#include "services/number_text.hpp"
#include "support/events_posted.hpp"
#include "support/loopback_server.hpp"

using namespace bingle;
using engine::Harness;
using engine::TouchPhase;
using engine::Vec2;

namespace {

struct ShopTest : ::testing::Test {
    GameHarness h;
    void SetUp() override {
        h.launch();
        h.advance(400);
    }
    // Changes the document only; values already loaded into memory stay as they are.
    void setStored(const char* key, int v) {
        updateGameData(h.game().files, [&](json& d) { d[key] = v; });
    }
    int stored(const std::string& key) { return gameDataInt(h.game().files, key); }
    // The flag has to be set before the scene is entered, as it would be after a tap on the menu's
    // shop sprite.
    void openFromMenu() {
        h.g().shopFromMenu = true;
        h.rt().scenes().gotoScene("shop", engine::Effect::None);
        h.frame();
    }
    bool visible(const std::string& id) {
        auto b = h.findButton(id);
        // The parent is checked too, because a hidden tab page leaves its buttons marked visible
        // themselves.
        return b && b->isVisible && b->parent()->isVisible;
    }
    bool inUseShown(const std::string& name) {
        auto all = h.findByName(name);
        return !all.empty() && all[0]->isVisible && all[0]->parent()->isVisible;
    }
    // The assertion ends only this helper when the button is missing; the calling test goes on,
    // with the failure recorded.
    void tapButton(const std::string& id) {
        auto b = h.findButton(id);
        ASSERT_TRUE(b) << id;
        h.tap(Harness::centreOf(*b));
    }
    void showTab(int i) {
        // A tab whose button is not visible is skipped, so a test can ask for a tab without
        // knowing whether it is already open.
        if (visible("tab" + std::to_string(i))) tapButton("tab" + std::to_string(i));
    }
    std::string balance() {
        return std::static_pointer_cast<engine::Text>(h.findByName("shopBalance").at(0))->text();
    }
    // Which control each item of a kind shows: 0 buy, 1 owned, 2 in use.
    std::vector<int> controls(const std::string& kind, int n) {
        std::vector<int> v;
        for (int i = 1; i <= n; ++i) {
            std::string s = std::to_string(i);
            // Stays -1 when no control is visible, as on a hidden page. If more than one were
            // visible the last would win, so a wrong mix shows up as a wrong number.
            int shownAs = -1;
            if (visible("buy" + kind + s)) shownAs = 0;
            if (visible("owen" + kind + s)) shownAs = 1;
            if (inUseShown("inUse" + kind + s)) shownAs = 2;
            v.push_back(shownAs);
        }
        return v;
    }
    int twos(const char* prefix, int n) {
        int count = 0;
        // The comparison adds 1 for each item in use, so a correct state gives a sum of exactly 1.
        for (int i = 1; i <= n; ++i) count += stored(prefix + std::to_string(i)) == 2;
        return count;
    }
};

TEST_F(ShopTest, FirstRunOwnsOnlyTheDefaults) {
    openFromMenu();
    EXPECT_EQ(h.rt().scenes().currentName(), "shop");
    EXPECT_TRUE(inUseShown("tabOn1"));
    // The fourth character and the third scene are in use from the start, the others are for sale.
    EXPECT_EQ(controls("Char", 4), (std::vector<int>{0, 0, 0, 2}));
    EXPECT_TRUE(h.findText("----"));
    showTab(3);
    EXPECT_FALSE(inUseShown("tabOn1"));
    EXPECT_EQ(controls("Scene", 3), (std::vector<int>{0, 0, 2}));
    EXPECT_EQ(controls("Char", 4), (std::vector<int>{-1, -1, -1, -1}));  // page hidden
}

// The rows put each kind of purchase at or near its price. For the skip power 30000 coins are just
// enough and 29999 are refused with nothing changed. Powers start at 1, so a pack of three leaves
// 1 + 3 = 4 and a single skip 1 + 1 = 2.
TEST_F(ShopTest, PurchasesCostTheirPriceOrAreRefused) {
    struct Case {
        int tab;
        const char* button;
        int coins;
        const char* key;
        int keyAfter;  // the ownership value or the power count
        int coinsAfter;
        const char* title;
        const char* text;
    } cases[] = {
        {.tab = 1,
         .button = "buyChar2",
         .coins = 20000,
         .key = "buyChar2",
         .keyAfter = 1,
         .coinsAfter = 0,
         .title = "Congratulations!",
         .text = "You've successfully purchased one new character."},
        {.tab = 1,
         .button = "buyChar1",
         .coins = 19999,
         .key = "buyChar1",
         .keyAfter = 0,
         .coinsAfter = 19999,
         .title = "Not Enough Coins!!",
         .text = "You don't have enough coins to unlock character."},
        {.tab = 3,
         .button = "buyScene1",
         .coins = 15001,
         .key = "buyScene1",
         .keyAfter = 1,
         .coinsAfter = 1,
         .title = "Congratulations!",
         .text = "You've successfully purchased one new scene."},
        {.tab = 3,
         .button = "buyScene2",
         .coins = 15000,
         .key = "buyScene2",
         .keyAfter = 1,
         .coinsAfter = 0,
         .title = "Congratulations!",
         .text = "You've successfully purchased one new scene."},
        {.tab = 3,
         .button = "buyScene2",
         .coins = 14999,
         .key = "buyScene2",
         .keyAfter = 0,
         .coinsAfter = 14999,
         .title = "Not Enough Coins!!",
         .text = "You don't have enough coins to unlock scene."},
        {.tab = 2,
         .button = "power1",
         .coins = 20000,
         .key = "TarvoPower1",
         .keyAfter = 4,
         .coinsAfter = 0,
         .title = "Congratulations!",
         .text = "You've successfully purchased 3 extra life powers."},
        {.tab = 2,
         .button = "power2",
         .coins = 30500,
         .key = "TarvoPower2",
         .keyAfter = 2,
         .coinsAfter = 500,
         .title = "Congratulations!",
         .text = "You've successfully purchased 1 skip power."},
        {.tab = 2,
         .button = "power3",
         .coins = 25000,
         .key = "TarvoPower3",
         .keyAfter = 4,
         .coinsAfter = 0,
         .title = "Congratulations!",
         .text = "You've successfully purchased 3 navigator powers."},
        {.tab = 2,
         .button = "power2",
         .coins = 30000,
         .key = "TarvoPower2",
         .keyAfter = 2,
         .coinsAfter = 0,
         .title = "Congratulations!",
         .text = "You've successfully purchased 1 skip power."},
        {.tab = 2,
         .button = "power2",
         .coins = 29999,
         .key = "TarvoPower2",
         .keyAfter = 1,
         .coinsAfter = 29999,
         .title = "Not Enough Coins!!",
         .text = "You don't have enough coins to unlock powers."},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.button + std::string(" with ") + std::to_string(c.coins));
        // Each row starts from the default document. It has to be written before the relaunch,
        // which loads it, so that no purchase of an earlier row is left in memory.
        writeGameData(h.game().files, kGameDataFile, defaultGameData());
        h.relaunch();
        h.advance(400);
        // Written after the relaunch, so memory does not know of these coins. The balance shown
        // below is right only if the shop takes it from the document when it opens.
        setStored("totalCoin", c.coins);
        setStored("gamePlayed", 7);  // survives the purchase untouched
        openFromMenu();
        EXPECT_EQ(balance(), formatNumber(c.coins));
        showTab(c.tab);
        tapButton(c.button);
        ASSERT_TRUE(h.rt().alerts().isOpen());
        EXPECT_EQ(h.rt().alerts().current()->title, c.title);
        EXPECT_EQ(h.rt().alerts().current()->text, c.text);
        EXPECT_EQ(stored(c.key), c.keyAfter);
        // The purchase must change the loaded value and the stored one together; a difference
        // would show up only at the next launch.
        EXPECT_EQ(savedValue(h.g(), c.key), c.keyAfter);
        EXPECT_EQ(stored("totalCoin"), c.coinsAfter);
        EXPECT_EQ(h.g().totalCoin, c.coinsAfter);
        EXPECT_EQ(stored("gamePlayed"), 7);
        EXPECT_EQ(balance(), formatNumber(c.coinsAfter));
        // The label depends on the outcome, and the alert has to be answered before the next row
        // starts.
        h.answerAlert(std::string(c.title) == "Congratulations!" ? "OK" : "Not Now");
        EXPECT_FALSE(h.rt().alerts().isOpen());
    }
}

TEST_F(ShopTest, BoughtItemsGoIntoUseOneAtATimeAndTheNextLevelUsesThem) {
    setStored("totalCoin", 70000);
    openFromMenu();
    tapButton("buyChar2");
    h.answerAlert("OK");
    tapButton("buyChar3");
    h.answerAlert("OK");
    EXPECT_EQ(controls("Char", 4), (std::vector<int>{0, 1, 1, 2}));
    EXPECT_EQ(stored("buyChar4"), 2);  // bought is not in use

    // Goes through both bought characters and back to the default one. Each pick turns the former
    // 2 into a 1: after picking 3 the controls are 0, 1, 2, 1. The first character is not owned
    // and stays at 0 throughout.
    for (int pick : {2, 3, 4}) {
        tapButton("owenChar" + std::to_string(pick));
        std::vector<int> want = {0, 1, 1, 1};
        want[static_cast<std::size_t>(pick - 1)] = 2;
        EXPECT_EQ(controls("Char", 4), want) << pick;
        EXPECT_EQ(twos("buyChar", 4), 1) << pick;
        EXPECT_EQ(stored("buyChar" + std::to_string(pick)), 2);
        EXPECT_EQ(savedValue(h.g(), "buyChar" + std::to_string(pick)), 2);
        EXPECT_FALSE(h.rt().alerts().isOpen());
    }
    // Leaves a character other than the default in use, so that the check after the relaunch
    // cannot pass by falling back to the default.
    tapButton("owenChar2");

    showTab(3);
    tapButton("buyScene2");
    h.answerAlert("OK");
    tapButton("owenScene2");
    EXPECT_EQ(controls("Scene", 3), (std::vector<int>{0, 2, 1}));
    EXPECT_EQ(twos("buyScene", 3), 1);
    // Two characters at 20000 and one scene at 15000 leave 15000; putting an item in use costs
    // nothing.
    EXPECT_EQ(stored("totalCoin"), 70000 - 40000 - 15000);

    // A new process reads the choice from the document and plays with it.
    h.relaunch();
    h.g().levelNo = 1;
    h.g().replaying = true;
    h.rt().scenes().gotoScene("level-player", engine::Effect::None);
    h.frame();
    auto* player = dynamic_cast<LevelPlayer*>(h.rt().scenes().current());
    // The chain stops at the first null, so the checks below can follow the pointers.
    ASSERT_TRUE(player && player->levelStage() && player->levelStage()->character());
    // Compares addresses: the character must refer to the very kind object that performerKind
    // returns for the second character.
    EXPECT_EQ(&player->levelStage()->character()->kind(), &performerKind(Performer::Magician));
    EXPECT_FALSE(h.findByFile("images/theme2.png").empty());
}

TEST_F(ShopTest, CloseLeadsBackTheWayTheShopWasOpened) {
    // From the menu's sprite: back to the menu.
    openFromMenu();
    tapButton("shopClose");
    h.frame();
    EXPECT_EQ(h.rt().scenes().currentName(), "menu");
    // Closing has to clear the flag, or the next opening from elsewhere would still count as one
    // from the menu.
    EXPECT_FALSE(h.g().shopFromMenu);

    // From level selection's Buy Now: the pop-up closes over it.
    h.rt().scenes().gotoScene("levelSelection", engine::Effect::None);
    h.frame();
    h.g().shopForPowers = false;
    h.rt().scenes().showPopup("shop");
    h.frame();
    EXPECT_TRUE(inUseShown("tabOn1"));
    tapButton("shopClose");
    h.frame();
    EXPECT_TRUE(h.rt().scenes().popupName().empty());
    EXPECT_EQ(h.rt().scenes().currentName(), "levelSelection");
    EXPECT_FALSE(h.g().shopForPowers);

    // From the daily prize's waiting screen: that screen comes back.
    ASSERT_TRUE(h.rt().scenes().has("slots-remTime"));
    h.g().shopForPowers = false;
    // This flag alone marks the third way in. Closing uses it up and reopens the waiting screen
    // instead of just removing the shop.
    h.g().shopFromPrizeWait = true;
    h.rt().scenes().showPopup("shop");
    h.frame();
    tapButton("shopClose");
    h.frame();
    EXPECT_EQ(h.rt().scenes().popupName(), "slots-remTime");
    EXPECT_FALSE(h.g().shopFromPrizeWait);
}

// Coins earned in the panel over the shop go to the balance only later, and the shop's controls
// stay dead for a moment after Back, so that the same touch cannot also press something
// underneath.
TEST_F(ShopTest, FreeCoinsOverTheShopHoldsItsControlsUntilBack) {
    setStored("totalCoin", 20000);
    openFromMenu();
    tapButton("shopFreeCoins");
    EXPECT_TRUE(h.g().modalOpen);
    h.g().online = true;
    tapButton("fbLikeCount");  // 5,000 more, not yet on the plate
    EXPECT_EQ(balance(), "20,000");
    tapButton("freeCoinsBack");
    // Right after Back nothing in the shop reacts yet.
    for (const char* id : {"buyChar1", "tab2", "shopClose", "shopFreeCoins"}) tapButton(id);
    EXPECT_FALSE(h.rt().alerts().isOpen());
    EXPECT_EQ(h.rt().scenes().currentName(), "shop");
    EXPECT_EQ(stored("buyChar1"), 0);
    h.advance(200);
    tapButton("buyChar1");
    h.answerAlert("OK");
    EXPECT_EQ(stored("buyChar1"), 1);
    // 20000 + 5000 - 20000 = 5000, so the coins earned in the panel were counted although the
    // plate had not shown them.
    EXPECT_EQ(balance(), "5,000");
}

// The shop is already open, so Buy Now leads to the free coins panel, and in the form without the
// sprite that belongs to the shop.
TEST_F(ShopTest, BuyNowOfTheShopsOwnRefusalOpensFreeCoins) {
    openFromMenu();
    tapButton("buyChar3");
    ASSERT_TRUE(h.answerAlert("Buy Now"));
    EXPECT_TRUE(h.g().modalOpen);
    ASSERT_FALSE(h.findByName("freeCoins").empty());
    EXPECT_TRUE(h.findByName("freeCoinsShopSprite").empty());
}

TEST(ShopAnalytics, PuttingInUseIsReportedOnline) {
    GameHarness h(GameHarness::Options{.online = true});
    h.launch();
    h.advance(400);
    updateGameData(h.game().files, [](json& d) {
        d["buyChar3"] = 1;
        d["buyScene1"] = 1;
    });
    // Memory was loaded at launch, before the document was changed, so the same ownership is set
    // here by hand for the third character and the first scene.
    h.g().performers[Performer::StuntMan] = h.g().sceneries[Scenery::Fairground] = Ownership::Owned;
    h.g().shopFromMenu = true;
    h.rt().scenes().gotoScene("shop", engine::Effect::None);
    h.frame();
    h.tap(Harness::centreOf(*h.findButton("owenChar3")));
    h.tap(Harness::centreOf(*h.findButton("tab3")));
    h.tap(Harness::centreOf(*h.findButton("owenScene1")));
    // The list is compared whole and in order, so it also shows that changing the tab reports
    // nothing.
    EXPECT_EQ(eventsPosted(h),
              (std::vector<std::string>{"GAME_LAUNCH", "INUSE_CHAR3", "INUSE_SCENE1"}));
}

// The press has a small area where it begins and a larger one where it holds. A touch starting 60
// to the side does not count, even if it moves onto the sprite. One that starts on it is still
// held at 70 to the side but does not fire there, is lost at 40 below, and is taken up again when
// it returns.
TEST(MenuShopSprite, FollowsItsHysteresisAndReplaysByChance) {
    GameHarness h;
    h.launch();
    h.advance(400);
    const Vec2 c = Menu::kShopSprite;
    struct Path {
        const char* name;
        std::vector<Vec2> points;  // began, moves..., ended
        bool fires;
    } paths[] = {
        {"tap on it", {c, c}, true},
        {"begins beside it", {{c.x + 60, c.y}, {c.x, c.y}, {c.x, c.y}}, false},
        {"leaves the outer area", {c, {c.x, c.y + 40}, {c.x, c.y + 40}}, false},
        {"leaves and comes back", {c, {c.x, c.y + 40}, {c.x + 10, c.y}, {c.x + 10, c.y}}, true},
        // Pressed but released between the two areas.
        {"released in the margin", {c, {c.x + 70, c.y}, {c.x + 70, c.y}}, false},
    };
    for (auto& p : paths) {
        auto& pts = p.points;
        // The last point is kept for the end of the touch, so a path of two equal points is a
        // plain tap without moves.
        for (std::size_t i = 0; i + 1 < pts.size(); ++i)
            h.touch(i == 0 ? TouchPhase::Began : TouchPhase::Moved, pts[i].x, pts[i].y);
        h.touch(TouchPhase::Ended, pts.back().x, pts.back().y);
        h.frame();
        EXPECT_EQ(h.rt().scenes().currentName() == "shop", p.fires) << p.name;
        EXPECT_EQ(h.g().shopFromMenu, p.fires) << p.name;
        if (h.rt().scenes().currentName() != "menu") {
            // A path that opened the shop has to close it again, since the next path needs the
            // menu's sprite under the finger.
            if (auto close = h.findButton("shopClose")) h.tap(Harness::centreOf(*close));
            h.advance(400);
        }
        ASSERT_EQ(h.rt().scenes().currentName(), "menu") << p.name;
    }

    auto sprite = std::static_pointer_cast<engine::Sprite>(
        h.findByFile("tarvo_menu/shop-button-sprite.png").at(0));
    // Lets the first run of the animation finish, so that a later isPlaying() can only come from a
    // replay.
    h.advance(1100);
    EXPECT_FALSE(sprite->isPlaying());
    // Queued before the time is advanced, so the number is waiting when the sprite next draws its
    // chance; 1 in the second round starts the replay.
    h.random().push(0);
    h.advance(2000);  // a 0: stays still
    EXPECT_FALSE(sprite->isPlaying());
    h.random().push(1);
    h.advance(3000);
    EXPECT_TRUE(sprite->isPlaying());
}

// Gives the HUD fixture a name of its own for this group of tests.
struct ShopFromALevel : HudFixture {};

TEST_F(ShopFromALevel, FromThePowersAlertShowsOnlyPowersAndRefreshesTheLevel) {
    updateGameData(h.game().files, [](json& d) {
        d["totalCoin"] = 26000;
        d["TarvoPower3"] = 0;
    });
    // The level goes by the powers in memory, so the count is cleared there as well as in the
    // document.
    h.g().powers[Power::Navigator] = 0;
    play(1);
    // The HUD's navigator with none left offers the store.
    h.tap(Harness::centreOf(*h.findButton("power3")));
    ASSERT_TRUE(h.answerAlert("Buy Now"));
    h.frame();
    ASSERT_EQ(h.rt().scenes().popupName(), "shop");
    // The HUD's power buttons carry the same ids: look inside the shop only.
    auto shopButton = [&](const std::string& id) {
        std::shared_ptr<engine::Button> found;
        // Visits every object of the pop-up and keeps the first button with the id. Searching the
        // whole screen could return the HUD's button instead.
        engine::forEachObject(h.rt().scenes().popupGroup(), [&](const engine::DisplayPtr& o) {
            auto b = std::dynamic_pointer_cast<engine::Button>(o);
            if (b && b->id == id && !found) found = b;
        });
        return found;
    };
    auto visibleButton = [&](const std::string& id) {
        auto b = shopButton(id);
        return b && b->isVisible && b->parent()->isVisible;
    };
    EXPECT_TRUE(visibleButton("power1"));
    EXPECT_FALSE(visibleButton("buyChar1"));
    EXPECT_FALSE(visibleButton("buyScene1"));
    // The other tabs are off the screen; the powers tab is on top.
    EXPECT_LT(h.findButton("tab1")->x, 0);
    EXPECT_LT(h.findButton("tab3")->x, 0);
    EXPECT_FLOAT_EQ(h.findByName("tabOn2").at(0)->y, Shop::kTabTop);

    h.tap(Harness::centreOf(*shopButton("power3")));
    EXPECT_TRUE(h.answerAlert("OK"));
    h.tap(Harness::centreOf(*h.findButton("shopClose")));
    h.frame();
    EXPECT_TRUE(h.rt().scenes().popupName().empty());
    EXPECT_EQ(h.rt().scenes().currentName(), "level-player");
    // The pack brings the count from 0 to 3, and 26000 - 25000 leaves the 1,000 coins checked
    // below.
    EXPECT_EQ(h.g().powers[Power::Navigator], 3);
    auto count = h.findByName("power3Count");
    // Exactly one label: the refresh must not leave the old count standing beside the new one.
    ASSERT_EQ(count.size(), 1u);
    EXPECT_EQ(std::static_pointer_cast<engine::Text>(count[0])->text(), "3");
    // The game state holds the label only weakly, so it has to be locked, and the lock gives null
    // once the label is gone.
    auto bal = h.g().coinBalText.lock();
    ASSERT_TRUE(bal);
    EXPECT_EQ(bal->text(), "1,000");
}

}  // namespace
