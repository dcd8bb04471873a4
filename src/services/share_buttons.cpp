/*
 * Builds the Facebook and Twitter buttons, in a plain and a rewarded variant each, and pays the
 * rewards. A release waits until the connection state is known, then either shows the connection
 * alert or goes on to the post or the browser. The stored counters fbCount and twCount decide
 * whether a reward is still open: the touch guard reads them as a touch begins, and the payment
 * checks them again inside the update. Callbacks hold buttons and highlights weakly, since an
 * answer may come after the screen has gone.
 */
#include "services/share_buttons.hpp"

#include "engine/device.hpp"
#include "persistence/game_documents.hpp"
#include "services/connectivity.hpp"
#include "services/social.hpp"
#include "services/sound_rules.hpp"

namespace bingle {

using namespace engine;

namespace {

constexpr const char* kTwitter = "https://twitter.com";
constexpr int kPostReward = 10000;
constexpr int kTweetReward = 10000;

bool online(const Game& game) {
    return game.g.isOnline();
}

// A missing key or a value that is not an integer counts as 0, so a counter in that state reads as
// not yet rewarded and a balance starts from nothing.
int storedInt(const json& d, const std::string& key) {
    auto it = d.find(key);
    if (it == d.end() || !it->is_number_integer()) return 0;
    return it->get<int>();
}

// `pressedScale` sizes only the pressed image: a width of 100 with 0.8 gives 80 while held, and
// 1.0 leaves the size unchanged.
ButtonOptions lookOptions(const PostButtonLook& look, float pressedScale) {
    ButtonOptions o;
    o.defaultFile = look.defaultFile;
    o.overFile = look.overFile;
    o.width = look.width;
    o.height = look.height;
    o.overWidth = look.width * pressedScale;
    o.overHeight = look.height * pressedScale;
    return o;
}

void setShown(const std::weak_ptr<DisplayObject>& o, bool shown) {
    if (auto p = o.lock()) p->isVisible = shown;
}

// A touch that begins while `dead()` holds is swallowed before the button
// sees it, so the button neither presses nor fires.
void guardTouches(Button& b, std::function<bool()> dead) {
    // The current handler is copied before it is replaced, so the wrapper calls the former one and
    // not itself. Wrappers stack in this way, the last one added running first.
    auto inner = b.touch;
    b.touch = [inner, dead = std::move(dead)](const TouchEvent& e) {
        if (e.phase == TouchPhase::Began && dead()) return true;
        return inner(e);
    };
}

using Buttons = std::vector<std::weak_ptr<Button>>;

// Buttons destroyed in the meantime are skipped.
void reactivate(const Buttons& buttons) {
    for (auto& w : buttons)
        if (auto b = w.lock()) b->isActive = true;
}

// Log in, post to the feed, confirm. `onAnswered` runs when the player
// answers the confirmation, whichever button it was.
void facebookPost(Game& game, Buttons reactivateAfter, const FacebookPost& post,
                  std::function<void()> onAnswered) {
    Game* gp = &game;
    std::map<std::string, std::string> fields = {
        {"message", post.message},         {"name", post.name}, {"caption", post.caption},
        {"description", post.description}, {"link", post.link}, {"picture", post.picture}};
    socialService(game).login(
        post.appId, {"publish_stream"}, [gp, reactivateAfter, fields, onAnswered](LoginResult r) {
            // Without a log-in no post follows, so the buttons must come back here.
            if (r != LoginResult::Success) {
                reactivate(reactivateAfter);
                return;
            }
            socialService(*gp).post(
                "me/feed", fields, [gp, reactivateAfter, onAnswered](PostResult pr) {
                    // Done before the result is looked at, so a failed post gives the buttons back
                    // too. Such a post shows no alert and never reaches `onAnswered`, so it pays
                    // nothing.
                    reactivate(reactivateAfter);
                    if (pr != PostResult::Ok) return;
                    gp->rt.alerts().show(
                        nullptr, "Facebook Post",
                        "Your message was successfully published on Facebook wall!",
                        {"OK", "Log Out"},
                        [gp, onAnswered](int answer) {
                            logEvent(*gp, "FB_SHARE");
                            // Answers count from 1, so 2 is "Log Out". Logging out does not cost
                            // the player the reward, as `onAnswered` runs after either choice.
                            if (answer == 2) socialService(*gp).logout();
                            if (onAnswered) onAnswered();
                        },
                        1);  // the back key only closes it
                });
        });
}

std::shared_ptr<Button> facebookButton(Game& game, Group* parent, const PostButtonLook& look,
                                       Buttons others, const FacebookPost& post, bool reward,
                                       std::weak_ptr<DisplayObject> highlight) {
    Game* gp = &game;
    // The button itself comes back with the others once it exists.
    auto list = std::make_shared<Buttons>(std::move(others));
    // The rewarded button keeps its size when pressed and shows the highlight instead; the plain
    // one shrinks to 0.8.
    ButtonOptions o = lookOptions(look, reward ? 1.0f : 0.8f);
    o.id = reward ? "fbReward" : "fbShare";
    if (reward) o.onPress = [highlight](Button&) { setShown(highlight, true); };
    o.onRelease = [gp, list, post, reward, highlight](Button& b) {
        if (reward) setShown(highlight, false);
        playSound(*gp, gp->sounds.tapSound);
        std::weak_ptr<Button> wb = std::static_pointer_cast<Button>(b.shared_from_this());
        whenOnlineKnown(*gp, b.shared_from_this(), [gp, list, post, reward, wb] {
            // Asked only now because the answer may have arrived while the release waited. Offline
            // the button was never made inactive, so nothing needs restoring.
            if (!online(*gp)) {
                showConnectionError(*gp);
                return;
            }
            // One log-in at a time; its answer brings the button back.
            if (auto button = wb.lock()) button->isActive = false;
            // Stays empty for the plain button, which facebookPost accepts.
            std::function<void()> paid;
            if (reward)
                paid = [gp] {
                    // Raises fbCount as well, and the touch guard below reads that counter, so
                    // later touches are swallowed. The sound plays only when coins were really
                    // paid.
                    if (payOnceReward(*gp, "fbCount", kPostReward))
                        playSound(*gp, gp->sounds.achievementSound);
                };
            facebookPost(*gp, *list, post, paid);
        });
    };
    auto b = Button::create(parent, game.rt.input(), o);
    b->setPosition(look.x, look.y);
    // The release handler shares this list, so it sees the button although it was captured before
    // the button existed. The weak entry keeps the button from owning itself through its own
    // handler.
    list->push_back(b);
    if (reward) {
        setShown(highlight, false);
        // The counter is read from the stored data at each touch, so a reward collected while the
        // button is on screen stops it without a rebuild.
        guardTouches(*b, [gp] { return gameDataInt(gp->files, "fbCount") != 0; });
        // A touch that slides off and ends outside hides the highlight too.
        auto inner = b->touch;
        // Wraps the guard as well, so the highlight goes off at the end of a touch whatever the
        // inner handlers return.
        b->touch = [inner, highlight](const TouchEvent& e) {
            bool taken = inner(e);
            if (e.phase == TouchPhase::Ended || e.phase == TouchPhase::Cancelled)
                setShown(highlight, false);
            return taken;
        };
    }
    return b;
}

std::shared_ptr<Group> tweetButton(Game& game, Group* parent, const PostButtonLook& look,
                                   const std::string& message, bool reward,
                                   std::weak_ptr<DisplayObject> highlight) {
    Game* gp = &game;
    auto group = Group::create(parent);
    group->name = "tweetButton";
    auto rewardTaken = [gp] { return gameDataInt(gp->files, "twCount") != 0; };
    // Only a rewarded button whose reward was already taken keeps its full size when pressed. This
    // is settled once, at creation.
    float pressed = !reward || !rewardTaken() ? 0.8f : 1.0f;
    ButtonOptions o = lookOptions(look, pressed);
    o.id = reward ? "twReward" : "twShare";
    o.onPress = [gp, highlight, reward](Button&) {
        if (reward) setShown(highlight, true);
        playSound(*gp, gp->sounds.tapSound);
    };
    if (reward) {
        o.onRelease = [gp, highlight, message](Button& b) {
            setShown(highlight, false);
            whenOnlineKnown(*gp, b.shared_from_this(), [gp, message] {
                if (!online(*gp)) {
                    showConnectionError(*gp);
                    return;
                }
                logEvent(*gp, "TWITTER_SHARE");
                // Coins are added before the composer opens, without waiting to learn whether the
                // tweet was sent.
                updateGameData(gp->files, [gp](json& d) {
                    // Leaves only the update, not the handler. If two releases waited for the same
                    // check, the second finds 1 here, pays nothing and still opens the composer.
                    if (storedInt(d, "twCount") != 0) return;
                    d["twCount"] = 1;
                    // Built on the stored balance, not the global, and then copied to the global
                    // so both agree: 2,500 stored becomes 12,500 in each.
                    int balance = storedInt(d, "totalCoin") + kTweetReward;
                    d["totalCoin"] = balance;
                    gp->g.totalCoin = balance;
                });
                gp->urls.openUrl(tweetComposerUrl(message));
            });
        };
    } else {
        o.onRelease = [gp, message](Button& b) {
            // Made inactive before the wait, so a second tap cannot queue another page while the
            // check is under way. The offline branch brings it back.
            b.isActive = false;
            std::weak_ptr<Button> wb = std::static_pointer_cast<Button>(b.shared_from_this());
            whenOnlineKnown(*gp, b.shared_from_this(), [gp, message, wb] {
                if (!online(*gp)) {
                    if (auto button = wb.lock()) button->isActive = true;
                    showConnectionError(*gp);
                    return;
                }
                gp->urls.openUrl(twitterHomeUrl(message));
            });
        };
    }
    auto b = Button::create(group.get(), game.rt.input(), o);
    b->setPosition(look.x, look.y);
    if (reward) {
        setShown(highlight, false);
        // The guard goes on before the highlight wrapper, so the wrapper is outermost and sees the
        // end of each touch first.
        guardTouches(*b, rewardTaken);
        auto inner = b->touch;
        b->touch = [inner, highlight](const TouchEvent& e) {
            bool taken = inner(e);
            if (e.phase == TouchPhase::Ended || e.phase == TouchPhase::Cancelled)
                setShown(highlight, false);
            return taken;
        };
    }
    return group;
}

}  // namespace

std::shared_ptr<Button> facebookPostButton(Game& game, Group* parent, const PostButtonLook& look,
                                           std::vector<std::weak_ptr<Button>> others,
                                           const FacebookPost& post) {
    return facebookButton(game, parent, look, std::move(others), post, false, {});
}

std::shared_ptr<Button> fbModule(Game& game, Group* parent, const PostButtonLook& look,
                                 std::vector<std::weak_ptr<Button>> others,
                                 const FacebookPost& post, std::weak_ptr<DisplayObject> highlight) {
    return facebookButton(game, parent, look, std::move(others), post, true, std::move(highlight));
}

std::shared_ptr<Group> twModule2(Game& game, Group* parent, const PostButtonLook& look,
                                 const std::string& message) {
    return tweetButton(game, parent, look, message, false, {});
}

std::shared_ptr<Group> twModule(Game& game, Group* parent, const PostButtonLook& look,
                                const std::string& message,
                                std::weak_ptr<DisplayObject> highlight) {
    return tweetButton(game, parent, look, message, true, std::move(highlight));
}

// The counter goes up at each call, but only the step from 0 to 1 pays. With 500 coins stored and
// 10,000 offered, the first call leaves count 1 and 10,500 coins; a second makes the count 2 and
// leaves the balance alone.
bool payOnceReward(Game& game, const std::string& key, int coins) {
    bool paid = false;
    int balance = game.g.totalCoin;
    updateGameData(game.files, [&](json& d) {
        int count = storedInt(d, key) + 1;
        d[key] = count;
        if (count == 1) {
            balance = storedInt(d, "totalCoin") + coins;
            d["totalCoin"] = balance;
            paid = true;
        }
    });
    // Without a payment the global keeps its value, even if the stored balance differs.
    if (paid) game.g.totalCoin = balance;
    return paid;
}

std::string twitterHomeUrl(const std::string& message) {
    // Encoding keeps characters such as "&" or "#" in the message from ending the query value
    // early.
    return std::string(kTwitter) + "/home?status=" + percentEncode(message);
}

std::string tweetComposerUrl(const std::string& message) {
    return std::string(kTwitter) + "/intent/tweet?status=" + percentEncode(message);
}

}  // namespace bingle
