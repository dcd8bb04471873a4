/*
 * Tests the share and reward buttons from the tap to the stored coins. The first group lays
 * buttons over the menu and answers the social service by hand, so that the state between log-in,
 * post, confirmation and payment can be checked. The later group uses the device's own social
 * service, once against a loopback server and once against scripted HTTP, to fix which graph
 * answers count as a published post. Payment shows in two places, the stored document and the
 * balance in the globals, and several tests compare both.
 */
#include "services/share_buttons.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "support/events_posted.hpp"
#include "support/loopback_server.hpp"

#include "app/game_harness.hpp"
#include "engine/device.hpp"
#include "persistence/game_documents.hpp"
#include "services/connectivity.hpp"
#include "services/scripted_social.hpp"
#include "services/social.hpp"

using namespace bingle;

namespace {

// Posting buttons laid on a bare group over the menu, as a screen would.
struct PostingTest : ::testing::Test {
    // The harness is declared before the objects built on it; members are destroyed in reverse
    // order, so the badge and the group let go of their references while the harness still exists.
    GameHarness h;
    std::shared_ptr<ScriptedSocial> social = std::make_shared<ScriptedSocial>();
    std::shared_ptr<engine::Group> screen;
    std::shared_ptr<engine::Image> badge;

    void SetUp() override {
        h.launch();
        h.advance(400);
        // Replaces the game's social service before any button is built or tapped. The fixture
        // keeps its own pointer to the same object, so tests can read the requests and answer
        // them.
        h.game().social = social;
        screen = engine::Group::create();
        h.rt().scenes().currentGroup()->insert(screen);
        // Nothing of the menu may answer taps meant for the buttons.
        auto shield = engine::Rect::create(screen.get(), 480, 320, engine::rgb(0, 0, 0));
        // With both anchors at zero the rectangle is placed by its corner instead of its middle,
        // so 480 by 320 spans the area the tests touch, including the point (400, 300).
        shield->anchorX = shield->anchorY = 0;
        shield->touch = [](const engine::TouchEvent&) { return true; };
        // Given to the reward buttons as their highlight. The tests keep this pointer to see when
        // a button shows or hides it.
        badge = engine::Image::create(screen.get(), "freecoins/commonButton-1.png", 94, 56);
    }
    // The button is placed at (240, 160), the very point that tapButton touches; the two have to
    // be changed together.
    static PostButtonLook look() { return {"tarvo_menu/facebook.png", "", 48, 48, 240, 160}; }
    FacebookPost post() {
        return {h.game().settings.facebookAppId,
                "https://store/x",
                "Bingle Bop",
                "hello",
                "pic",
                " ",
                " "};
    }
    int stored(const char* key) { return gameDataInt(h.game().files, key); }
    void setStored(const char* key, int v) {
        updateGameData(h.game().files, [&](json& d) { d[key] = v; });
    }
    void tapButton() { h.tap(240, 160); }
    // The alert may be absent, so the pointer is tested before its title and text are compared.
    bool connectionErrorShown() {
        auto* a = h.rt().alerts().current();
        return a && a->title == "Connection Error!!" &&
               a->text == "There is a problem connecting to the internet.";
    }
};

TEST_F(PostingTest, RewardTweetPaysOnceAsTheComposerOpens) {
    setStored("totalCoin", 500);
    twModule(h.game(), screen.get(), look(), "Fun & games!", badge);
    // Offline: a warning and nothing else.
    tapButton();
    // The offline tap must leave the button usable, since the same button is tapped again below
    // once the game is online.
    EXPECT_TRUE(connectionErrorShown());
    h.answerAlert("OK");
    EXPECT_EQ(stored("twCount"), 0);
    EXPECT_TRUE(h.urls().opened().empty());

    h.g().online = true;
    tapButton();
    EXPECT_EQ(stored("twCount"), 1);
    // 500 coins plus the reward of 10000 gives 10500, and the globals must show the same sum as
    // the document.
    EXPECT_EQ(stored("totalCoin"), 10500);
    EXPECT_EQ(h.g().totalCoin, 10500);
    // The text is percent-encoded: spaces become %20, the ampersand %26 and the exclamation mark
    // %21. A bare ampersand would end the status parameter and cut the tweet to its first word.
    EXPECT_EQ(
        h.urls().opened(),
        (std::vector<std::string>{"https://twitter.com/intent/tweet?status=Fun%20%26%20games%21"}));
    // Paid: the button no longer reacts, here or on any later screen.
    tapButton();
    // A newly built button lies at the same point, so what stops it is the stored twCount and not
    // some state of the first button.
    twModule(h.game(), screen.get(), look(), "again", badge);
    tapButton();
    EXPECT_EQ(stored("totalCoin"), 10500);
    EXPECT_EQ(h.urls().opened().size(), 1u);
}

TEST_F(PostingTest, RewardButtonsShowTheirHighlightOnlyWhileHeld) {
    twModule(h.game(), screen.get(), look(), "x", badge);
    EXPECT_FALSE(badge->isVisible);
    h.touch(engine::TouchPhase::Began, 240, 160);
    EXPECT_TRUE(badge->isVisible);
    // The finger slides well off the 48 by 48 button before it lifts, so the highlight has to go
    // away even when the release happens elsewhere.
    h.touch(engine::TouchPhase::Moved, 400, 300);
    h.touch(engine::TouchPhase::Ended, 400, 300);
    EXPECT_FALSE(badge->isVisible);
    // Once the reward is taken the highlight never comes up.
    setStored("twCount", 1);
    h.touch(engine::TouchPhase::Began, 240, 160);
    EXPECT_FALSE(badge->isVisible);
    h.touch(engine::TouchPhase::Ended, 240, 160);
}

TEST_F(PostingTest, PlainTweetOpensTwitterHomeAndStaysSpentUntilRebuilt) {
    setStored("twCount", 1);  // the reward does not matter here
    auto group = twModule2(h.game(), screen.get(), look(), "I scored 5");
    // The module returns a group, and its first child is the button itself. The test needs that
    // child because being spent shows in its isActive.
    auto button = std::static_pointer_cast<engine::Button>(group->child(0));
    tapButton();
    EXPECT_TRUE(connectionErrorShown());
    h.answerAlert("OK");
    // A failed attempt does not use the button up; it becomes inactive with the first tap that
    // opens the address.
    EXPECT_TRUE(button->isActive);

    h.g().online = true;
    tapButton();
    // The second tap must do nothing, which is why the list below holds one address and not two.
    tapButton();
    EXPECT_EQ(h.urls().opened(),
              (std::vector<std::string>{"https://twitter.com/home?status=I%20scored%205"}));
    EXPECT_FALSE(button->isActive);
}

TEST_F(PostingTest, FacebookRewardWaitsForTheAnsweredConfirmation) {
    // Both ways of closing the confirmation pay the reward; Log Out additionally ends the session
    // with the service.
    for (const char* answer : {"OK", "Log Out"}) {
        SCOPED_TRACE(answer);
        // The second pass needs an unpaid reward and the same start of 7 coins, otherwise its
        // button would refuse to react after the first pass has paid.
        setStored("fbCount", 0);
        setStored("totalCoin", 7);
        h.g().online = true;
        // The records pile up across passes, so they are emptied here. No callback is left waiting
        // at this point, because a pass answers both its log-in and its post.
        social->logins.clear();
        social->posts.clear();
        social->logouts = 0;
        auto b = fbModule(h.game(), screen.get(), look(), {}, post(), badge);
        tapButton();
        ASSERT_EQ(social->logins.size(), 1u);
        EXPECT_EQ(social->logins[0].appId, h.game().settings.facebookAppId);
        EXPECT_EQ(social->logins[0].permissions, std::vector<std::string>{"publish_stream"});
        EXPECT_FALSE(b->isActive);  // one log-in at a time
        // A successful log-in leads straight to the post, without a second tap. The post is then
        // waiting in turn, and nothing is confirmed until it is answered.
        social->answerLogin(LoginResult::Success);
        ASSERT_EQ(social->posts.size(), 1u);
        EXPECT_EQ(social->posts[0].path, "me/feed");
        EXPECT_EQ(social->posts[0].fields,
                  (std::map<std::string, std::string>{{"message", "hello"},
                                                      {"name", "Bingle Bop"},
                                                      {"caption", " "},
                                                      {"description", " "},
                                                      {"link", "https://store/x"},
                                                      {"picture", "pic"}}));
        social->answerPost(PostResult::Ok);
        // The button is active again once the post is answered, while the confirmation is still
        // open; the payment does not depend on this state.
        EXPECT_TRUE(b->isActive);
        ASSERT_TRUE(h.rt().alerts().isOpen());
        EXPECT_EQ(h.rt().alerts().current()->title, "Facebook Post");
        EXPECT_EQ(h.rt().alerts().current()->text,
                  "Your message was successfully published on Facebook wall!");
        EXPECT_EQ(stored("totalCoin"), 7);  // not before the answer
        // The harness keeps the sounds already played, including those of an earlier pass, so the
        // achievement sound is counted before and after the answer and must have risen by exactly
        // one.
        int achievements = 0;
        for (auto& c : h.audio().plays())
            if (c.path == h.audio().pathOf(h.game().sounds.achievementSound)) ++achievements;
        h.answerAlert(answer);
        EXPECT_EQ(stored("fbCount"), 1);
        // 7 coins plus 10000.
        EXPECT_EQ(stored("totalCoin"), 10007);
        EXPECT_EQ(h.g().totalCoin, 10007);
        EXPECT_EQ(social->logouts, std::string(answer) == "Log Out" ? 1 : 0);
        int after = 0;
        for (auto& c : h.audio().plays())
            if (c.path == h.audio().pathOf(h.game().sounds.achievementSound)) ++after;
        EXPECT_EQ(after, achievements + 1);
        // A second post is impossible once paid.
        tapButton();
        EXPECT_EQ(social->logins.size(), 1u);
        // Takes the paid button away so that the next pass taps its own new button and not two
        // lying at the same point.
        b->removeSelf();
    }
}

TEST_F(PostingTest, FacebookFailuresPayNothingAndBringTheButtonsBack) {
    h.g().online = true;
    engine::ButtonOptions o;
    o.defaultFile = "tarvo_menu/twitter.png";
    o.width = o.height = 48;
    // A neighbouring button handed to the Facebook button as one to bring back. It is made
    // inactive by hand, so that finding it active later proves that the failure path restored it.
    auto other = engine::Button::create(screen.get(), h.rt().input(), o);
    other->isActive = false;
    auto b = facebookPostButton(h.game(), screen.get(), look(), {other}, post());

    tapButton();
    EXPECT_FALSE(b->isActive);
    // A cancelled log-in must end the attempt there: both buttons return and no post is sent.
    social->answerLogin(LoginResult::Cancelled);
    EXPECT_TRUE(b->isActive);
    EXPECT_TRUE(other->isActive);
    EXPECT_TRUE(social->posts.empty());

    // Made inactive again, since the cancelled log-in has just restored it and the next check
    // would otherwise prove nothing about a failed post.
    other->isActive = false;
    tapButton();
    social->answerLogin(LoginResult::Success);
    social->answerPost(PostResult::Error);
    EXPECT_TRUE(b->isActive);
    EXPECT_TRUE(other->isActive);
    // A failed post is silent: no confirmation opens, so there is nothing whose answer could pay.
    EXPECT_FALSE(h.rt().alerts().isOpen());

    // The plain button posts whatever fbCount holds and pays nothing.
    setStored("fbCount", 0);
    tapButton();
    social->answerLogin(LoginResult::Success);
    social->answerPost(PostResult::Ok);
    h.answerAlert("OK");
    // The confirmation was answered with OK just as in the reward test, yet neither the count nor
    // the coins move, because this button was built without a reward.
    EXPECT_EQ(stored("fbCount"), 0);
    EXPECT_EQ(stored("totalCoin"), 0);

    // Offline nobody is asked.
    h.g().online = false;
    tapButton();
    EXPECT_TRUE(connectionErrorShown());
    // The three log-ins are the cancelled one, the one whose post failed and the one that
    // succeeded; the offline tap adds none.
    EXPECT_EQ(social->logins.size(), 3u);
}

TEST_F(PostingTest, RewardsReadChangeAndWriteTheWholeDocument) {
    setStored("totalCoin", 100);
    h.g().totalCoin = 3;  // stale; the document is the truth
    // An unrelated key, set so that a reward which wrote back just its own fields would be noticed
    // by the loss of this one.
    setStored("TarvoPower2", 9);
    EXPECT_TRUE(payOnceReward(h.game(), "mailCount", 5000));
    EXPECT_FALSE(payOnceReward(h.game(), "mailCount", 5000));
    // After two calls the count stands at 2 while the coins have risen once, from 100 to 5100. A
    // count above zero therefore means paid; it does not tell how many rewards were given.
    EXPECT_EQ(stored("mailCount"), 2);
    EXPECT_EQ(stored("totalCoin"), 5100);
    EXPECT_EQ(h.g().totalCoin, 5100);
    EXPECT_EQ(stored("TarvoPower2"), 9);
}

// A post counts only when the graph answers with its success shape: a JSON
// object holding the new post's id. Anything else, 200 or not, is an error.
TEST(DeviceSocial, PostsReallyAndCountsOnlyTheGraphsSuccessShape) {
    LoopbackServer server;
    // Repeatable bytes instead of truly random ones. As 131 is odd, 256 steps run through all 256
    // byte values (7, 138, 13 and so on), and 2048 bytes repeat that eight times, zero bytes and
    // invalid UTF-8 included.
    const std::string garbage = [] {
        std::string s;
        for (int i = 0; i < 2048; ++i) s += static_cast<char>((i * 131 + 7) % 256);
        return s;
    }();
    // Log-in and post have separate expectations because they fail separately: being offline
    // cancels the log-in, whereas a bad graph answer leaves it successful and turns just the post
    // into an error.
    struct Case {
        const char* what;
        bool online;
        const char* graph;  // path of the graph on the server, nullptr: nobody there
        int status;
        std::string answer;
        LoginResult login;
        PostResult post;
    } const cases[] = {
        {.what = "offline",
         .online = false,
         .graph = "/graph/",
         .status = 200,
         .answer = R"({"id":"1_2"})",
         .login = LoginResult::Cancelled,
         .post = PostResult::Error},
        {.what = "nobody received it",
         .online = true,
         .graph = nullptr,
         .status = 200,
         .answer = "",
         .login = LoginResult::Success,
         .post = PostResult::Error},
        {.what = "published",
         .online = true,
         .graph = "/graph/",
         .status = 200,
         .answer = R"({"id":"100000000000001_7"})",
         .login = LoginResult::Success,
         .post = PostResult::Ok},
        {.what = "random bytes",
         .online = true,
         .graph = "/graph/",
         .status = 200,
         .answer = garbage,
         .login = LoginResult::Success,
         .post = PostResult::Error},
        {.what = "a page",
         .online = true,
         .graph = "/graph/",
         .status = 200,
         .answer = "<html>OK</html>",
         .login = LoginResult::Success,
         .post = PostResult::Error},
        {.what = "no id",
         .online = true,
         .graph = "/graph/",
         .status = 200,
         .answer = R"({"success":true})",
         .login = LoginResult::Success,
         .post = PostResult::Error},
        {.what = "empty id",
         .online = true,
         .graph = "/graph/",
         .status = 200,
         .answer = R"({"id":""})",
         .login = LoginResult::Success,
         .post = PostResult::Error},
        {.what = "id not a text",
         .online = true,
         .graph = "/graph/",
         .status = 200,
         .answer = R"({"id":17})",
         .login = LoginResult::Success,
         .post = PostResult::Error},
        {.what = "not an object",
         .online = true,
         .graph = "/graph/",
         .status = 200,
         .answer = R"([{"id":"1_2"}])",
         .login = LoginResult::Success,
         .post = PostResult::Error},
        {.what = "refused",
         .online = true,
         .graph = "/graph/",
         .status = 400,
         .answer =
             R"({"error":{"message":"(#100) Missing message","type":"OAuthException","code":100}})",
         .login = LoginResult::Success,
         .post = PostResult::Error},
        // An HTTP error is never a post, whatever its body says.
        {.what = "server error saying published",
         .online = true,
         .graph = "/graph/",
         .status = 500,
         .answer = R"({"id":"1_2"})",
         .login = LoginResult::Success,
         .post = PostResult::Error},
        {.what = "unavailable saying published",
         .online = true,
         .graph = "/graph/",
         .status = 503,
         .answer = R"({"id":"1_2"})",
         .login = LoginResult::Success,
         .post = PostResult::Error},
        {.what = "not found saying published",
         .online = true,
         .graph = "/graph/",
         .status = 404,
         .answer = R"({"id":"1_2"})",
         .login = LoginResult::Success,
         .post = PostResult::Error},
        {.what = "a redirect saying published",
         .online = true,
         .graph = "/graph/",
         .status = 302,
         .answer = R"({"id":"1_2"})",
         .login = LoginResult::Success,
         .post = PostResult::Error},
        {.what = "sent to another host",
         .online = true,
         .graph = "/other/graph/",
         .status = 200,
         .answer = R"({"id":"1_2"})",
         .login = LoginResult::Success,
         .post = PostResult::Error},
        {.what = "nested past the reader's bound",
         .online = true,
         .graph = "/graph/",
         .status = 200,
         .answer = R"({"id":"1_2","x":)" + std::string(100, '[') + std::string(100, ']') + "}",
         .login = LoginResult::Success,
         .post = PostResult::Error},
    };
    // Counts the cases whose post should arrive at the feed. Error statuses belong to it, since
    // the server has received the request by the time it refuses; with this table it ends at 13 of
    // 16.
    std::size_t reached = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        server.setFeedAnswer(c.status, c.answer);
        GameHarness h(GameHarness::Options{.realHttp = true});
        h.launch();
        // Set before the service is fetched, so the address is in place whenever the service reads
        // it. Without a graph path the harness's own setting stays.
        if (c.graph) h.game().settings.socialGraphUrl = server.url(c.graph);
        auto& social = socialService(h.game());
        h.g().online = c.online;
        // Empty optionals tell a callback that has not run apart from one that reported a failure.
        std::optional<LoginResult> login;
        std::optional<PostResult> posted;
        social.login("1", {"publish_stream"}, [&](LoginResult r) { login = r; });
        social.post("me/feed", {{"message", "I scored 10 & won"}},
                    [&](PostResult r) { posted = r; });
        // Neither callback may run inside the call that started it; callers can rely on the answer
        // coming in a later frame.
        EXPECT_FALSE(login || posted);
        // Answers are delivered while frames run, and real HTTP needs real time as well, so each
        // turn does both. The bound of 200 turns, at least one second of sleeping, keeps a lost
        // answer from hanging the test.
        for (int i = 0; i < 200 && !posted; ++i) {
            h.frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        // The loop waits for the post alone, so this also requires that the log-in was answered by
        // then, and it guards the dereferences below.
        ASSERT_TRUE(login && posted);
        EXPECT_EQ(*login, c.login);
        EXPECT_EQ(*posted, c.post);
        social.logout();
        if (c.online && c.graph && std::string(c.graph) == "/graph/") ++reached;
    }
    // Offline, nowhere and the other host's redirect never reach the feed.
    ASSERT_EQ(server.feed().size(), reached);
    // The message reaches the server as JSON, with its ampersand and spaces as they are, unlike
    // the percent-encoded text of a tweet address.
    EXPECT_EQ(server.feed()[0], R"({"message":"I scored 10 & won"})");
}

// The reward button with the device's own social service: a 200 answer that
// is not a published post shows no success and pays nothing.
TEST(DeviceSocial, RewardPostPaysOnlyForAPublishedPost) {
    GameHarness h;
    h.launch();
    h.advance(400);
    h.g().online = true;
    const std::string feed = h.game().settings.socialGraphUrl + "me/feed";
    auto screen = engine::Group::create();
    h.rt().scenes().currentGroup()->insert(screen);
    auto shield = engine::Rect::create(screen.get(), 480, 320, engine::rgb(0, 0, 0));
    shield->anchorX = shield->anchorY = 0;
    // Takes the touches that miss the button, so the menu underneath cannot react and send a
    // request of its own.
    shield->touch = [](const engine::TouchEvent&) { return true; };
    auto badge = engine::Image::create(screen.get(), "freecoins/commonButton-1.png", 94, 56);
    fbModule(h.game(), screen.get(), {"tarvo_menu/facebook.png", "", 48, 48, 240, 160}, {},
             {"1", "link", "Bingle Bop", "hello", "pic", " ", " "}, badge);
    const int coins = gameDataInt(h.game().files, "totalCoin");
    // Taps once, lets the scripted answer arrive and checks that exactly one request was added,
    // the post to the feed; the log-in makes none. A failed ASSERT leaves just this lambda, and
    // the test carries on after the call.
    auto postAndWait = [&] {
        const std::size_t before = h.http().requests().size();
        h.tap(240, 160);
        answerRequests(h);
        h.frame();
        ASSERT_EQ(h.http().requests().size(), before + 1);
        EXPECT_EQ(h.http().requests().back().url, feed);
    };

    h.http().answer(feed, {.body = "\x89\x01 not a graph answer \xfe"});
    postAndWait();
    // No confirmation has opened, and since payment hangs on answering it, the count and the coins
    // must be untouched.
    EXPECT_EQ(h.rt().alerts().current(), nullptr);
    EXPECT_EQ(gameDataInt(h.game().files, "fbCount"), 0);
    EXPECT_EQ(gameDataInt(h.game().files, "totalCoin"), coins);

    h.http().answer(feed, {.body = R"({"id":"100000000000001_2"})"});
    // The same button is tapped again, so this also shows that the rejected answer brought it back
    // and did not use up the reward.
    postAndWait();
    ASSERT_NE(h.rt().alerts().current(), nullptr);
    EXPECT_EQ(h.rt().alerts().current()->title, "Facebook Post");
    // The payment comes with this answer, so the count and coins are read after it.
    h.answerAlert("OK");
    EXPECT_EQ(gameDataInt(h.game().files, "fbCount"), 1);
    EXPECT_EQ(gameDataInt(h.game().files, "totalCoin"), coins + 10000);
}

}  // namespace
