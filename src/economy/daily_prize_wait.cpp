/*
 * Shows how long the player must still wait for the next pull and, unless the stored wait is
 * already 2, sells the shorter wait for coins. The figure is worked out once in create(), from the
 * stored times. After a purchase the popup is closed and shown again so that the new wait appears,
 * and a player short of coins goes to the shop with a flag set that leads back here.
 */
#include "economy/daily_prize_wait.hpp"

#include "economy/daily_prize.hpp"
#include "persistence/game_documents.hpp"
#include "services/number_text.hpp"
#include "services/sound_rules.hpp"

namespace bingle {

using namespace engine;

namespace {

std::shared_ptr<Button> button(Game& game, Group* parent, const std::string& file, float w, float h,
                               float x, float y, const std::string& id,
                               std::function<void(Button&)> onRelease) {
    return makeButton(game.rt.input(), parent, file, w, h, x, y, id, std::move(onRelease));
}

// Drawn at 30 points and shown at half size, so it stays crisp when scaled up.
std::shared_ptr<Text> halfText(Game& game, Group* parent, const std::string& s, float x, float y) {
    auto t = game.rt.newText(parent, s, 30, "Arial-BoldMT");
    t->setScale(0.5f, 0.5f);
    t->setPosition(x, y);
    return t;
}

}  // namespace

std::shared_ptr<Group> SlotsRemTime::create() {
    game_.rt.busy().set(false);
    group_ = Group::create();
    Group* root = group_.get();
    SlotsRemTime* self = this;

    int wait = gameDataInt(game_.files, "dailyPrize");
    // Stands when there are no pull times to compare: one minute under the full wait, so 1:59 for
    // a wait of 2 and 23:59 for any other value.
    RemainingTime left{wait == 2 ? 1 : 23, 59};
    if (auto times = pullTimes(game_)) left = remainingTime(times->now, times->stamp, wait);

    auto dim = Image::create(root, "tarvo_menu/black_bg.png", 480, 320);
    dim->setPosition(240, 160);
    dim->touch = [](const TouchEvent&) { return true; };
    dim->tap = [](const TapEvent&) { return true; };

    auto noThanks = [self](Button& b) { self->closeSoon(b); };
    std::string hours = std::to_string(left.hours), minutes = std::to_string(left.minutes);
    if (wait == 2) {
        Image::create(root, "slot/time-pending-bg.png", 258, 178)->setPosition(240, 160);
        halfText(game_, root, hours + " HR & " + minutes + " MINS", 240, 140)->name = "waitText";
        halfText(game_, root, "  2 HR ", 240, 207);
        button(game_, root, "slot/close.png", 40, 32, 347, 93, "noThanksButton", noThanks)
            ->answersBack();
    } else {
        Image::create(root, "slot/time-pending-bg-24.png", 372, 256)->setPosition(240, 160);
        halfText(game_, root, hours + " HRS & " + minutes + " MINS", 240, 112)->name = "waitText";
        auto price = game_.rt.newText(root, formatNumber(kTwoHourPrice), 18, "Arial-BoldMT");
        price->setPosition(260, 194);
        price->name = "priceText";
        button(game_, root, "slot/yes-botton.png", 76, 36, 180, 256, "yesButton",
               [self](Button&) { self->buy(); });
        button(game_, root, "slot/no-thanks.png", 110, 36, 300, 256, "noThanksButton", noThanks)
            ->answersBack();
    }
    return group_;
}

void SlotsRemTime::closeSoon(Button& b) {
    playSound(game_, game_.sounds.tapSound);
    // A second tap within the kCloseMs delay must not start a second close.
    b.isActive = false;
    Game* g = &game_;
    game_.rt.timer(group_, kCloseMs, [g] { g->rt.scenes().closePopup(); });
}

void SlotsRemTime::buy() {
    playSound(game_, game_.sounds.tapSound);
    auto& alerts = game_.rt.alerts();
    if (gameDataInt(game_.files, "dailyPrize") == 2) {
        alerts.show(group_, "Note", "You have already purchased this product.", {"OK"}, [](int) {});
        return;
    }
    auto& g = game_.g;
    // The stored balance decides, not what the global last held. Exactly 150000 coins are enough
    // and leave 0.
    g.totalCoin = gameDataInt(game_.files, "totalCoin");
    Game* game = &game_;
    if (g.totalCoin >= kTwoHourPrice) {
        g.totalCoin -= kTwoHourPrice;
        int coins = g.totalCoin;
        // Price and unlock go into one update, so the coins are not stored as spent without the
        // wait changing too.
        updateGameData(game_.files, [coins](json& d) {
            d["totalCoin"] = coins;
            d["dailyPrize"] = 2;
        });
        // Held weakly because the alert is shown without an owner: if this screen is gone when it
        // is answered, nothing is closed or reopened.
        std::weak_ptr<Group> self = group_;
        alerts.show(nullptr, "Congratulations", "You've successfully unlocked Daily Prize 2 HRS.",
                    {"Ok "}, [game, self](int) {
                        auto owner = self.lock();
                        if (!owner) return;
                        game->rt.timer(owner, kCloseMs, [game] {
                            game->rt.scenes().closePopup();
                            game->rt.scenes().showPopup("slots-remTime");
                        });
                    });
        return;
    }
    alerts.show(group_, "Not Enough Coins",
                "You don't have enough coins to unlock Daily Prize 2 HRS.", {"Buy Now", "Not Now"},
                [game](int answer) {
                    if (answer != 1) return;
                    auto& g = game->g;
                    g.shopForPowers = false;
                    // Makes Shop::close() come back to this screen, while clearing `shopForPowers`
                    // above gives the shop all three of its tabs.
                    g.shopFromPrizeWait = true;
                    // The shop's buttons ignore taps while this flag is set, so it has to be down
                    // before the shop opens.
                    g.modalOpen = false;
                    game->rt.scenes().closePopup();
                    game->rt.scenes().showPopup("shop");
                });
}

}  // namespace bingle
