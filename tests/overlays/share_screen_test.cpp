/*
 * Drives the share screen, the free coins overlay and the buttons of the level result through
 * simulated taps, and checks what they open, post and pay. Taps go to the game in the harness;
 * their effects are read back from the list of opened URLs, the scripted social service, the
 * current alert and the stored game data. Rewards are kept as counters in that data, which the
 * overlay reads when it is built, so several tests close and reopen it to see a change. Some
 * effects come only after a delay, so the harness clock has to be advanced before they are
 * checked.
 */
#include <gtest/gtest.h>

#include "app/game_harness.hpp"
#include "engine/device.hpp"
#include "menus/menu.hpp"
#include "overlays/overlays.hpp"
#include "persistence/game_documents.hpp"
#include "play/hud_fixture.hpp"
#include "services/connectivity.hpp"
#include "services/scripted_social.hpp"

using namespace bingle;
using engine::Harness;
using engine::TouchPhase;
using engine::Vec2;

namespace {

// Starts each test in the launched game with a scripted social service in place. The fixture keeps
// its own pointer to that service, so a test can look at the logins and posts it received and
// answer them when it chooses.
struct ShareTest : ::testing::Test {
    GameHarness h;
    std::shared_ptr<ScriptedSocial> social = std::make_shared<ScriptedSocial>();
    void SetUp() override {
        h.launch();
        h.advance(400);
        h.game().social = social;
    }
    // A failed ASSERT leaves only this helper, not the calling test, which goes on with its next
    // line. The id in the message tells which button was missing.
    void tapButton(const std::string& id) {
        auto b = h.findButton(id);
        ASSERT_TRUE(b) << id;
        h.tap(Harness::centreOf(*b));
    }
    // Looks only at the first object of that name; no object at all counts as not shown.
    bool shown(const std::string& name) {
        auto all = h.findByName(name);
        return !all.empty() && all[0]->isVisible;
    }
    int stored(const char* key) { return gameDataInt(h.game().files, key); }
    void setStored(const char* key, int v) {
        updateGameData(h.game().files, [&](json& d) { d[key] = v; });
    }
    void openFreeCoins() {
        tapButton("freeCoins");
        ASSERT_TRUE(shown("freeCoins"));
    }
    // The 250 ms outlast the delay after which modalOpen is cleared, which is still up at 150 ms,
    // so the next tap meets a menu that answers again.
    void back() {
        tapButton("freeCoinsBack");
        h.advance(250);
    }
    // Returns the files of the visible images in the badge found last under that name. Hidden
    // images are left out, so a badge that holds several pictures reports just what the player
    // sees; an absent badge gives an empty list.
    std::vector<std::string> badgeFiles(const std::string& key) {
        std::vector<std::string> files;
        auto badges = h.findByName("badge-" + key);
        if (badges.empty()) return files;
        engine::forEachObject(badges.back(), [&](const engine::DisplayPtr& o) {
            if (auto img = std::dynamic_pointer_cast<engine::Image>(o))
                if (img->isVisible) files.push_back(img->file);
        });
        return files;
    }
    // Both title and text have to match, so another alert being open does not pass for this one.
    bool connectionErrorShown() {
        auto* a = h.rt().alerts().current();
        return a && a->title == "Connection Error!!" &&
               a->text == "There is a problem connecting to the internet.";
    }
};

TEST_F(ShareTest, ShareScreenPostsTweetsAndMailsWithoutReward) {
    const Settings& s = h.game().settings;
    auto info = gameInfo(s);
    tapButton("share");
    ASSERT_TRUE(shown("shareScreen"));

    // Offline the mail button only warns.
    tapButton("mailShare");
    EXPECT_TRUE(connectionErrorShown());
    h.answerAlert("OK");
    h.advance(200);
    EXPECT_TRUE(h.urls().opened().empty());

    h.g().online = true;
    tapButton("twShare");
    tapButton("mailShare");
    EXPECT_EQ(h.urls().opened().size(), 1u);  // the composer comes 100 ms later
    h.advance(100);
    const std::string body =
        "<html><body>" + info.message + " - " + info.shortLink + "</body></html>";
    // The list keeps everything opened since the start of the test, so it holds the tweet first
    // and then the delayed mail.
    EXPECT_EQ(h.urls().opened(),
              (std::vector<std::string>{
                  "https://twitter.com/home?status=" + engine::percentEncode(info.tweet),
                  engine::mailtoUrl("Bingle Bop - Thought You Would Like It!", body)}));

    tapButton("fbShare");
    // The post waits for the login: it appears only once the login has been answered with success.
    ASSERT_EQ(social->logins.size(), 1u);
    social->answerLogin(LoginResult::Success);
    ASSERT_EQ(social->posts.size(), 1u);
    EXPECT_EQ(social->posts[0].fields.at("message"), info.message);
    EXPECT_EQ(social->posts[0].fields.at("name"), "Bingle Bop");
    EXPECT_EQ(social->posts[0].fields.at("link"), s.storeUrl);
    social->answerPost(PostResult::Ok);
    h.answerAlert("OK");
    // Even a successful post leaves the counter and the balance at zero here; only the buttons of
    // the free coins overlay pay.
    EXPECT_EQ(stored("fbCount"), 0);
    EXPECT_EQ(stored("totalCoin"), 0);

    tapButton("shareClose");
    EXPECT_TRUE(h.findByName("shareScreen").empty());
    EXPECT_TRUE(h.findButton("more")->isActive);
}

// Each case opens the overlay three times: offline, where a tap warns and disables the button;
// online, where it pays once; and after payment, where the button is inactive from the start.
TEST_F(ShareTest, LikeAndMailPayOnceOnlineAndGoDeadForTheOverlayOffline) {
    struct Case {
        const char* key;
        std::function<std::string(GameHarness&)> url;
    } cases[] = {
        {"fbLikeCount", [](GameHarness& g) { return g.game().settings.facebookPageUrl; }},
        {"mailCount",
         [](GameHarness& g) {
             auto info = gameInfo(g.game().settings);
             return engine::mailtoUrl(
                 "Bingle Bop - Thought You Would Like It!",
                 "<html><body>" + info.message + " - " + info.shortLink + "</body></html>");
         }},
    };
    // The balance is not reset between the cases, so the expected total grows from 5000 to 10000.
    int coins = 0;
    for (auto& c : cases) {
        SCOPED_TRACE(c.key);
        // The case before leaves the game online, so this has to be set again.
        h.g().online = false;
        openFreeCoins();
        EXPECT_EQ(badgeFiles(c.key), (std::vector<std::string>{"freecoins/commonButton.png"}));
        tapButton(c.key);
        EXPECT_TRUE(connectionErrorShown());
        h.answerAlert("OK");
        // Dead until the overlay is built again, even online.
        h.g().online = true;
        tapButton(c.key);
        EXPECT_FALSE(h.rt().alerts().isOpen());
        EXPECT_EQ(stored(c.key), 0);
        back();

        // Opened URLs pile up over both cases, so only the growth from this count is checked.
        std::size_t opened = h.urls().opened().size();
        openFreeCoins();
        tapButton(c.key);
        coins += 5000;
        EXPECT_EQ(stored(c.key), 1);
        EXPECT_EQ(stored("totalCoin"), coins);
        EXPECT_EQ(h.g().totalCoin, coins);
        // The reward is stored at the tap, while the page or mail opens 100 ms later.
        EXPECT_EQ(h.urls().opened().size(), opened);
        h.advance(100);
        ASSERT_EQ(h.urls().opened().size(), opened + 1);
        EXPECT_EQ(h.urls().opened().back(), c.url(h));
        // This badge changes while the overlay is still open, unlike the tweet's badge in the next
        // test.
        EXPECT_EQ(badgeFiles(c.key),
                  (std::vector<std::string>{"freecoins/checked-free-coin-button.png"}));
        back();

        openFreeCoins();
        EXPECT_FALSE(h.findButton(c.key)->isActive);
        tapButton(c.key);
        EXPECT_EQ(stored("totalCoin"), coins);
        back();
    }
}

TEST_F(ShareTest, TakenRewardsShowDoneBadgesAtTheNextBuild) {
    h.g().online = true;
    openFreeCoins();
    tapButton("twReward");
    EXPECT_EQ(stored("totalCoin"), 10000);
    // The tweet's badge stays until the overlay is built again.
    EXPECT_EQ(badgeFiles("twCount"), (std::vector<std::string>{"freecoins/commonButton.png"}));
    back();
    // Sets the counters without paying anything, so the balance stays at the tweet's 10000.
    for (const char* key : {"fbLikeCount", "mailCount", "fbCount"}) setStored(key, 1);
    openFreeCoins();
    EXPECT_EQ(badgeFiles("fbLikeCount"),
              (std::vector<std::string>{"freecoins/checked-free-coin-button.png"}));
    EXPECT_EQ(badgeFiles("mailCount"),
              (std::vector<std::string>{"freecoins/checked-free-coin-button.png"}));
    // The two posting rewards use a different done picture from the like and mail rewards.
    EXPECT_EQ(badgeFiles("fbCount"),
              (std::vector<std::string>{"freecoins/checked-free-coin-button-1.png"}));
    EXPECT_EQ(badgeFiles("twCount"),
              (std::vector<std::string>{"freecoins/checked-free-coin-button-1.png"}));
    // The posting buttons are named fbReward and twReward, though their badges and counters are
    // fbCount and twCount.
    for (const char* id : {"fbLikeCount", "mailCount", "fbReward", "twReward"}) tapButton(id);
    EXPECT_EQ(stored("totalCoin"), 10000);
    EXPECT_TRUE(social->logins.empty());
}

TEST_F(ShareTest, MenuControlsWaitForTheOverlayAndItsShieldDelay) {
    openFreeCoins();
    EXPECT_TRUE(h.g().freeCoinsOpen);
    h.g().modalOpen = true;  // as the shop sets it
    tapButton("freeCoinsBack");
    EXPECT_TRUE(h.findByName("freeCoins").empty());
    EXPECT_FALSE(h.g().freeCoinsOpen);
    // The overlay and its own flag are gone at once, but modalOpen outlives them: still up after
    // 150 ms, down by 250 ms.
    h.advance(150);
    EXPECT_TRUE(h.g().modalOpen);
    h.advance(100);
    EXPECT_FALSE(h.g().modalOpen);
    // The menu's replay timers stay stopped until the menu is built again.
    auto shopSprite = std::static_pointer_cast<engine::Sprite>(
        h.findByFile("tarvo_menu/shop-button-sprite.png").at(0));
    h.random().push(1);
    h.advance(3100);
    EXPECT_FALSE(shopSprite->isPlaying());

    // While the flag is up the menu's own buttons and the shop sprite do nothing.
    h.g().freeCoinsOpen = true;
    tapButton("share");
    tapButton("freeCoins");
    h.tap(Menu::kShopSprite);
    h.frame();
    EXPECT_TRUE(h.findByName("shareScreen").empty());
    EXPECT_TRUE(h.findByName("freeCoins").empty());
    EXPECT_EQ(h.rt().scenes().currentName(), "menu");
}

TEST_F(ShareTest, ShopSpriteOfTheOverlayOpensTheShopOverTheMenu) {
    openFreeCoins();
    auto sprite = h.findByName("freeCoinsShopSprite");
    ASSERT_EQ(sprite.size(), 1u);
    // The centre is taken before the press, because pressing shrinks the sprite to 0.8.
    Vec2 c = Harness::centreOf(*sprite[0]);
    // Slid out of its outer area and released there: nothing.
    h.touch(TouchPhase::Began, c.x, c.y);
    EXPECT_FLOAT_EQ(sprite[0]->xScale, 0.8f);
    h.touch(TouchPhase::Moved, c.x - 90, c.y);
    EXPECT_FLOAT_EQ(sprite[0]->xScale, 1.0f);
    h.touch(TouchPhase::Ended, c.x - 90, c.y);
    h.frame();
    EXPECT_TRUE(h.rt().scenes().popupName().empty());

    h.tap(c);
    h.frame();
    EXPECT_EQ(h.rt().scenes().popupName(), "shop");
    // The overlay stays in the scene with alpha 0 while the shop is open, but its flag is already
    // down. That is what lets the share button work after the shop closes.
    EXPECT_FALSE(h.g().freeCoinsOpen);
    auto overlay = h.findByName("freeCoins");
    ASSERT_EQ(overlay.size(), 1u);
    EXPECT_FLOAT_EQ(overlay[0]->alpha, 0.0f);

    tapButton("shopClose");
    h.frame();
    EXPECT_TRUE(h.rt().scenes().popupName().empty());
    EXPECT_EQ(h.rt().scenes().currentName(), "menu");
    tapButton("share");
    EXPECT_TRUE(shown("shareScreen"));
}

// Here the shop is a scene of its own rather than a popup, and the overlay lies over it, so it
// offers no way to open the shop again.
TEST_F(ShareTest, OpenedFromTheShopTheOverlayHasNoShopSprite) {
    h.g().shopFromMenu = true;
    h.rt().scenes().gotoScene("shop", engine::Effect::None);
    h.frame();
    tapButton("shopFreeCoins");
    EXPECT_TRUE(h.g().modalOpen);
    ASSERT_TRUE(shown("freeCoins"));
    EXPECT_TRUE(h.findByName("freeCoinsShopSprite").empty());
}

// Needs a level that has been played to its end, so it builds on HudFixture instead of the menu
// fixture above.
struct ResultShare : HudFixture {};

TEST_F(ResultShare, BoardButtonsQuoteTheTotalScore) {
    auto social = std::make_shared<ScriptedSocial>();
    h.game().social = social;
    play(1);
    winningFling();
    h.advance(1100);
    ASSERT_FALSE(h.findByName("levelCompleteOverlay").empty());
    const Settings& s = h.game().settings;
    const std::string scored = "I just scored " + std::to_string(h.g().totalBestScore) +
                               " Points in Bingle Bop game for Android. Get it now from Google "
                               "Play Store";
    // With a total of zero the quoted text would prove little about which number it takes.
    ASSERT_GT(h.g().totalBestScore, 0);
    h.g().online = true;
    // The result board is tapped by position: x 321 tweets, 401 mails, and 361 further down posts.
    // The tweet quotes the sentence as it is, while mail and post add an exclamation mark.
    h.tap(321, 283);
    h.tap(401, 283);
    h.advance(100);
    EXPECT_EQ(h.urls().opened(),
              (std::vector<std::string>{"https://twitter.com/home?status=" +
                                            engine::percentEncode(scored + " - " + s.shortLink),
                                        engine::mailtoUrl("Bingle Bop - Thought You Would Like It!",
                                                          "<html><body>" + scored + "! - " +
                                                              s.shortLink + "</body></html>")}));
    h.tap(361, 283);
    ASSERT_EQ(social->logins.size(), 1u);
    social->answerLogin(LoginResult::Success);
    ASSERT_EQ(social->posts.size(), 1u);
    EXPECT_EQ(social->posts[0].fields.at("message"), scored + "!");
}

}  // namespace
