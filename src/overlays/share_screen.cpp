/*
 * Builds the share screen, the share buttons of a results overlay and the free-coins overlay as
 * buttons placed in a display group. The mail and like actions wait until the online state is
 * known, show the connection error when offline, and otherwise open a mail or page from a short
 * timer. Free-coins rewards take their paid state from a key of game-data.txt, read when the
 * overlay is built and, for like and mail, again on release. Callbacks hold the Game by raw
 * pointer, so it must outlive them, and check weak references to display objects that may be gone
 * by then.
 */
#include <array>

#include "engine/device.hpp"
#include "game/sprite_button.hpp"
#include "overlays/overlays.hpp"
#include "persistence/game_documents.hpp"
#include "services/connectivity.hpp"
#include "services/share_buttons.hpp"
#include "services/sound_rules.hpp"
#include "services/text_button.hpp"

namespace bingle::anim {

using namespace engine;

namespace {

constexpr double kMailDelayMs = 100;
constexpr double kBadgeDelayMs = 100;
constexpr double kShieldReleaseMs = 200;
constexpr double kShopReplayMs = 3000;
constexpr int kLikeReward = 5000;
constexpr int kMailReward = 5000;

// Both handlers report the event as taken, so it does not pass on to whatever the object covers.
void swallowTouches(DisplayObject& o) {
    o.touch = [](const TouchEvent&) { return true; };
    o.tap = [](const TapEvent&) { return true; };
}

// The same picture serves both states, so pressedW and pressedH are what shows the press: the mail
// button of the share screen goes from 48 to 48 * 0.8 = 38.4 a side.
std::shared_ptr<Button> plainButton(Game& game, Group* parent, const std::string& file, float w,
                                    float h, float x, float y, float pressedW, float pressedH,
                                    const std::string& id, std::function<void(Button&)> onRelease) {
    ButtonOptions o;
    o.defaultFile = file;
    o.width = w;
    o.height = h;
    o.overWidth = pressedW;
    o.overHeight = pressedH;
    o.id = id;
    o.onRelease = std::move(onRelease);
    auto b = Button::create(parent, game.rt.input(), o);
    b->setPosition(x, y);
    return b;
}

// Returned by value, so a caller can change one field for its own post, as resultShareButtons does
// with the message.
FacebookPost recommendationPost(const Settings& s) {
    auto info = gameInfo(s);
    FacebookPost p;
    p.appId = info.facebookAppId;
    p.link = info.storeUrl;
    p.name = info.title;
    p.message = info.message;
    p.picture = info.pictureUrl;
    p.caption = info.caption;
    p.description = info.description;
    return p;
}

std::string mailSubject(const Settings& s) {
    return gameInfo(s).title + " - Thought You Would Like It!";
}

std::string mailBody(const Settings& s) {
    auto info = gameInfo(s);
    return "<html><body>" + info.message + " - " + info.shortLink + "</body></html>";
}

// The mail share of the share screen and the results boards: tap sound,
// offline warning, or the composer 100 ms later.
void startMailShare(Game& game, const Owner& owner, std::string subject, std::string body) {
    playSound(game, game.sounds.tapSound);
    Game* gp = &game;
    // The wait for the online state can outlast the overlay. A weak reference does not keep a
    // closed overlay alive, and the lock below then ends the share without opening a mail.
    WeakOwner wo = owner;
    whenOnlineKnown(game, owner, [gp, wo, subject = std::move(subject), body = std::move(body)] {
        if (!gp->g.isOnline()) {
            showConnectionError(*gp);
            return;
        }
        logEvent(*gp, "MAIL_SHARE");
        auto o = wo.lock();
        if (!o) return;
        // The subject and body are copied into the timer's callback, since the callback that holds
        // them now may be gone when the timer fires.
        gp->rt.timer(o, kMailDelayMs,
                     [gp, subject, body] { gp->urls.openUrl(mailtoUrl(subject, body)); });
    });
}

// ---- Free coins --------------------------------------------------------------

enum class Action { Like, Mail, Post, Tweet };

// One row of the table that drives a free-coins button and its badge. The key is both the saved
// count in game-data.txt, where 0 means the reward is still open, and the id of the like and mail
// buttons. The label is only display text: the amounts paid for like and mail come from the
// constants above, so the two must be changed together.
struct ActionLook {
    Action action;
    const char* file;
    float height;
    const char* label;
    const char* key;
    const char* doneFile;
    bool mirrored;
    Vec2 button, badge;
};

// Two rows of two; the upper badges stand left of their buttons (mirrored),
// the lower ones right of theirs.
const std::array<ActionLook, 4>& actionLooks() {
    // Static storage matters: oneShotAction keeps a pointer to its row inside callbacks that run
    // long after freeCoins has returned.
    static const std::array<ActionLook, 4> looks = {{
        {Action::Like,
         "freecoins/like-us-fb.png",
         74,
         "5,000",
         "fbLikeCount",
         "freecoins/checked-free-coin-button.png",
         true,
         {149, 110},
         {48, 112}},
        {Action::Mail,
         "freecoins/email-and-share.png",
         64,
         "5,000",
         "mailCount",
         "freecoins/checked-free-coin-button.png",
         true,
         {389, 110},
         {288, 112}},
        {Action::Post,
         "freecoins/post-on-fb.png",
         64,
         "10,000",
         "fbCount",
         "freecoins/checked-free-coin-button-1.png",
         false,
         {91, 190},
         {192, 192}},
        {Action::Tweet,
         "freecoins/tweet-us.png",
         64,
         "10,000",
         "twCount",
         "freecoins/checked-free-coin-button-1.png",
         false,
         {331, 190},
         {432, 192}},
    }};
    return looks;
}

// For a reward already paid, pressed stays empty. A weak pointer made from it never locks, so the
// press handlers need no separate test for that case.
struct Badge {
    std::shared_ptr<Group> group;
    std::shared_ptr<Image> pressed;  // only while the reward is open
};

Badge makeBadge(Game& game, Group* parent, const ActionLook& a, bool open) {
    Badge b;
    b.group = Group::create(parent);
    b.group->name = std::string("badge-") + a.key;
    b.group->setPosition(a.badge.x, a.badge.y);
    // Only the pictures are flipped, as flipped text would read backwards. The label just changes
    // sides: its x is 6 * -1 = -6 on a mirrored badge and 6 on the others.
    float flip = a.mirrored ? -1.0f : 1.0f;
    if (!open) {
        Image::create(b.group.get(), a.doneFile, 94, 56)->xScale = flip;
        return b;
    }
    Image::create(b.group.get(), "freecoins/commonButton.png", 94, 56)->xScale = flip;
    b.pressed = Image::create(b.group.get(), "freecoins/commonButton-1.png", 94, 56);
    b.pressed->xScale = flip;
    b.pressed->isVisible = false;
    auto label = game.rt.newText(b.group.get(), a.label, 13);
    label->name = "badgeLabel";
    // The tag's window sits towards its point.
    label->setPosition(6 * flip, 1);
    return b;
}

// Called from a timer, when the overlay may already be closed, hence the weak reference. Emptying
// the group takes away the open picture, the pressed picture and the label at once, and what is
// put back matches what makeBadge draws for a paid reward, so the badge looks the same when the
// overlay is next built.
void showDone(const std::weak_ptr<Group>& badge, const ActionLook& a) {
    auto g = badge.lock();
    if (!g) return;
    g->removeChildren();
    Image::create(g.get(), a.doneFile, 94, 56)->xScale = a.mirrored ? -1.0f : 1.0f;
}

// Like and e-mail: one release per overlay, paid once per installation.
void oneShotAction(Game& game, Group* overlay, const ActionLook& a, const Badge& badge) {
    Game* gp = &game;
    bool open = gameDataInt(game.files, a.key) == 0;
    std::weak_ptr<Image> pressed = badge.pressed;
    std::weak_ptr<Group> badgeGroup = badge.group;
    // The callbacks below are stored in a button that is a child of this overlay, so a shared
    // pointer here would close a circle and keep both alive.
    std::weak_ptr<Group> wo = std::static_pointer_cast<Group>(overlay->shared_from_this());
    const ActionLook* look = &a;
    ButtonOptions o;
    o.defaultFile = a.file;
    o.width = 178;
    o.height = a.height;
    o.id = a.key;
    o.onPress = [pressed](Button&) {
        if (auto p = pressed.lock()) p->isVisible = true;
    };
    o.onRelease = [gp, look, badgeGroup, wo](Button& b) {
        // Switched off before the online check, so a second release cannot start another payment
        // while the first one waits. It stays off in this overlay even when the check ends
        // offline; the next overlay built looks at the saved count again.
        b.isActive = false;
        // The count is read afresh because the reward may have been paid since this overlay was
        // built.
        if (gameDataInt(gp->files, look->key) != 0) return;
        playSound(*gp, gp->sounds.tapSound);
        whenOnlineKnown(*gp, b.shared_from_this(), [gp, look, badgeGroup, wo] {
            if (!gp->g.isOnline()) {
                showConnectionError(*gp);
                return;
            }
            bool like = look->action == Action::Like;
            if (!like) logEvent(*gp, "MAIL_SHARE");
            // Paid before the overlay is looked up, so the reward itself does not hang on the lock
            // below. Only the badge change and the opening of the page or mail do.
            payOnceReward(*gp, look->key, like ? kLikeReward : kMailReward);
            auto overlayNow = wo.lock();
            if (!overlayNow) return;
            gp->rt.timer(overlayNow, kBadgeDelayMs, [gp, look, badgeGroup, like] {
                if (like) {
                    showDone(badgeGroup, *look);
                    gp->urls.openUrl(gp->settings.facebookPageUrl);
                } else {
                    gp->urls.openUrl(mailtoUrl(mailSubject(gp->settings), mailBody(gp->settings)));
                    showDone(badgeGroup, *look);
                }
            });
        });
    };
    auto b = Button::create(overlay, game.rt.input(), o);
    b->setPosition(a.button.x, a.button.y);
    b->isActive = open;
    // The button's own touch handler is kept and called first, and its answer is passed on
    // unchanged, so pressing and releasing work as before. The wrapper only adds the hiding of the
    // pressed picture. It listens for Cancelled as well as Ended, because a touch broken off would
    // otherwise leave that picture showing.
    auto inner = b->touch;
    b->touch = [inner, pressed](const TouchEvent& e) {
        bool taken = inner(e);
        if (e.phase == TouchPhase::Ended || e.phase == TouchPhase::Cancelled)
            if (auto p = pressed.lock()) p->isVisible = false;
        return taken;
    };
}

}  // namespace

std::shared_ptr<Group> shareScreen(Game& game) {
    auto& rt = game.rt;
    const Settings& s = game.settings;
    auto overlay = Group::create();
    overlay->name = "shareScreen";

    // Centred on 240, 160, a 480 by 320 picture spans 0 to 480 across and 0 to 320 down, so
    // touches in that whole area are swallowed. These layers must be made before the buttons,
    // which have to lie above them to be reached.
    for (int i = 0; i < 2; ++i) {
        auto dim = Image::create(overlay.get(), "tarvo_menu/black_bg.png", 480, 320);
        dim->setPosition(240, 160);
        swallowTouches(*dim);
    }
    Image::create(overlay.get(), "tarvo_menu/share_background.png", 258, 187)
        ->setPosition(240, 160);
    auto title = rt.newSprite(overlay.get(),
                              std::make_shared<ImageSheet>(
                                  ImageSheet{"tarvo_menu/social_media_sprite.png", 120, 54, 2, 2}),
                              {SpriteSequence{"title", {}, 1, 2, 250, 0}});
    title->setPosition(240, 88);
    title->play();

    PostButtonLook fb{"tarvo_menu/facebook.png", "", 48, 48, 180, 170};
    facebookPostButton(game, overlay.get(), fb, {}, recommendationPost(s));
    PostButtonLook tw{"tarvo_menu/twitter.png", "", 48, 48, 240, 170};
    twModule2(game, overlay.get(), tw, gameInfo(s).tweet);

    Game* gp = &game;
    // The buttons belong to the overlay and their callbacks belong to the buttons; capturing the
    // overlay by shared pointer would therefore keep it alive after it is closed.
    std::weak_ptr<Group> wo = overlay;
    plainButton(game, overlay.get(), "tarvo_menu/mail.png", 48, 48, 300, 170, 48 * 0.8f, 48 * 0.8f,
                "mailShare", [gp, wo](Button&) {
                    auto o = wo.lock();
                    if (!o) return;
                    startMailShare(*gp, o, mailSubject(gp->settings), mailBody(gp->settings));
                });
    textButton(game, overlay, overlay.get(), "Play on another device", 168, 26, 222, 225,
               kButtonGold, "linkDevices",
               [gp] { gp->rt.scenes().gotoScene("linkDevices", Effect::Fade); });
    plainButton(game, overlay.get(), "tarvo_menu/close.png", 40, 32, 337, 225, 32, 25.6f,
                "shareClose",
                [gp, wo](Button&) {
                    playSound(*gp, gp->sounds.tapSound);
                    if (auto o = wo.lock()) o->removeSelf();
                })
        ->answersBack();
    return overlay;
}

// The score text is put together once, when the buttons are made, and not on a tap. calculateScore
// must therefore have run first, since it refreshes totalBestScore when there is a database; a
// later change of the total does not reach these buttons.
void resultShareButtons(Game& game, Group& overlay) {
    const Settings& s = game.settings;
    auto info = gameInfo(s);
    const std::string scored = "I just scored " + std::to_string(game.g.totalBestScore) +
                               " Points in " + info.title +
                               " game for Android. Get it now from Google Play Store";

    // The three buttons are 30 wide and 40 apart, at 321, 361 and 401, which leaves a gap of 10
    // between neighbours.
    PostButtonLook tw{"level_complete_gameover/twitter.png", "", 30, 30, 321, 283};
    twModule2(game, &overlay, tw, scored + " - " + info.shortLink);

    FacebookPost post = recommendationPost(s);
    post.message = scored + "!";
    PostButtonLook fb{"level_complete_gameover/fb.png", "", 30, 30, 361, 283};
    facebookPostButton(game, &overlay, fb, {}, post);

    Game* gp = &game;
    // The overlay must already be owned by a shared pointer, or shared_from_this throws.
    std::weak_ptr<Group> wo = std::static_pointer_cast<Group>(overlay.shared_from_this());
    std::string subject = mailSubject(s);
    std::string body = "<html><body>" + scored + "! - " + info.shortLink + "</body></html>";
    plainButton(game, &overlay, "level_complete_gameover/mail.png", 30, 30, 401, 283, 24, 24,
                "mailShare", [gp, wo, subject, body](Button&) {
                    if (auto o = wo.lock()) startMailShare(*gp, o, subject, body);
                });
}

// Objects are made from back to front: the dimming and background first, then the rewards, the
// shop sprite and the back button. What the overlay offers is settled while it is built, from the
// saved counts and freeCoinsOpen.
std::shared_ptr<Group> freeCoins(Game& game) {
    auto& rt = game.rt;
    auto& g = game.g;
    Game* gp = &game;
    auto overlay = Group::create();
    overlay->name = "freeCoins";
    std::weak_ptr<Group> wo = overlay;

    auto dim = Rect::create(overlay.get(), 480, 320, rgb(0, 0, 0));
    // With the anchor at the top left corner, the rectangle covers the stage from 0, 0 and needs
    // no position.
    dim->anchorX = dim->anchorY = 0;
    dim->alpha = 0.7f;
    auto bg = Image::create(overlay.get(), "shop/background.png", 480, 320);
    bg->setPosition(240, 160);
    Image::create(overlay.get(), "shop/border.png", 480, 38)->setPosition(240, 19);
    auto title = rt.newSprite(
        overlay.get(),
        std::make_shared<ImageSheet>(ImageSheet{"freecoins/freeCoinSprite.png", 154, 68, 2, 2}),
        {SpriteSequence{"title", {}, 1, 2, 250, 0}});
    title->setPosition(240, 32);
    title->play();

    for (const ActionLook& a : actionLooks()) {
        bool open = gameDataInt(game.files, a.key) == 0;
        Badge badge = makeBadge(game, overlay.get(), a, open);
        switch (a.action) {
            // Like and mail are handled here from press to payment. The post and tweet cases hand
            // their button to the share modules, together with the badge's pressed picture.
            case Action::Like:
            case Action::Mail:
                oneShotAction(game, overlay.get(), a, badge);
                break;
            case Action::Post: {
                PostButtonLook look{a.file, "", 178, a.height, a.button.x, a.button.y};
                fbModule(game, overlay.get(), look, {}, recommendationPost(game.settings),
                         badge.pressed);
                break;
            }
            case Action::Tweet: {
                PostButtonLook look{a.file, "", 178, a.height, a.button.x, a.button.y};
                twModule(game, overlay.get(), look, gameInfo(game.settings).tweet, badge.pressed);
                break;
            }
        }
        // The badge lies over its button's end.
        badge.group->toFront();
    }

    Image::create(overlay.get(), "freecoins/belo-text.png", 248, 16)->setPosition(240, 256);

    // The shop sprite, only over the menu.
    auto replay = std::make_shared<TimerHandle>();
    // Stays empty unless freeCoinsOpen is set at this point. The background's touch handler tests
    // for that and then merely swallows the touch.
    std::shared_ptr<SpriteButton> shopButton;
    if (g.freeCoinsOpen) {
        const Vec2 c{424, 290};
        // The frame list runs from 1 to 9 and back to 1, so the sprite ends on the frame it began
        // with.
        auto sprite =
            rt.newSprite(overlay.get(),
                         std::make_shared<ImageSheet>(
                             ImageSheet{"tarvo_menu/shop-button-sprite.png", 106, 42, 9, 9}),
                         {SpriteSequence{"shop", {1, 2, 3, 4, 5, 6, 7, 8, 9, 1}, 1, 1, 1000, 1}});
        sprite->name = "freeCoinsShopSprite";
        sprite->setPosition(c.x, c.y);
        sprite->play();
        // The timer's callback looks the sprite up weakly, so a tick does nothing once the sprite
        // is gone. A tick also replays it only when the draw comes out as 1, which makes the gaps
        // between plays uneven.
        std::weak_ptr<Sprite> ws = sprite;
        *replay = rt.timer(
            sprite, kShopReplayMs,
            [gp, ws](const TimerEvent&) {
                auto s = ws.lock();
                if (s && gp->random.uniform(0, 1) == 1) {
                    s->setSequence("shop");
                    s->play();
                }
            },
            0);
        shopButton = std::make_shared<SpriteButton>(sprite, SpriteButtonAreas::shop(c));
    }

    // A raw pointer is enough, as the handler that uses it is stored in this very object; a shared
    // one would make the background own itself.
    DisplayObject* bgRaw = bg.get();
    bg->tap = [](const TapEvent&) { return true; };
    bg->touch = [gp, wo, shopButton, replay, bgRaw](const TouchEvent& e) {
        if (!shopButton) return true;
        auto& input = gp->rt.input();
        switch (e.phase) {
            case TouchPhase::Began:
                // Focus is taken only for a touch that starts on the shop sprite, so that the rest
                // of that touch is delivered here even when the finger leaves it.
                if (shopButton->began(e.x, e.y)) input.setFocus(bgRaw->shared_from_this(), e.id);
                break;
            case TouchPhase::Moved:
                shopButton->moved(e.x, e.y);
                break;
            case TouchPhase::Ended:
                // Released before the result is looked at, so a touch that ends off the sprite
                // does not leave the focus held.
                input.clearFocus(e.id);
                if (shopButton->ended(e.x, e.y)) {
                    // Unlike the back button, this path hides the overlay without removing it and
                    // leaves modalOpen as it is. The sprite lives on in the hidden overlay, so its
                    // replay timer is cancelled by hand.
                    gp->g.freeCoinsOpen = false;
                    if (auto o = wo.lock()) {
                        o->alpha = 0;
                        o->isVisible = false;
                    }
                    playSound(*gp, gp->sounds.tapSound);
                    gp->rt.scenes().showPopup("shop");
                    replay->cancel();
                }
                break;
            case TouchPhase::Cancelled:
                // A touch broken off never opens the shop; it only resets the sprite button and
                // gives the focus back.
                shopButton->cancel();
                input.clearFocus(e.id);
                break;
        }
        return true;
    };

    ButtonOptions back;
    back.defaultFile = "shop/backButton.png";
    back.width = 64;
    back.height = 56;
    back.overWidth = 52;
    back.overHeight = 45;
    back.id = "freeCoinsBack";
    back.onPress = [gp](Button&) { playSound(*gp, gp->sounds.tapSound); };
    back.onRelease = [gp, wo, replay](Button&) {
        replay->cancel();
        gp->g.freeCoinsOpen = false;
        // The overlay goes away here, so the timer that clears modalOpen belongs to gp->lifetime
        // and not to the overlay.
        if (auto o = wo.lock()) o->removeSelf();
        // The scene beneath takes taps again a moment later, so this very
        // release cannot reach it.
        gp->rt.timer(gp->lifetime, kShieldReleaseMs, [gp] { gp->g.modalOpen = false; });
    };
    // Made last so that it lies above the background, which takes every touch and tap it gets.
    auto backButton = Button::create(overlay.get(), rt.input(), back);
    backButton->setPosition(38, 290);
    backButton->answersBack();
    return overlay;
}

}  // namespace bingle::anim
