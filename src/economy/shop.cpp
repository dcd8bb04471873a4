/*
 * Builds the shop's three pages, characters, powers and scenery, which lie in the same place with
 * one visible at a time, and carries out purchases paid in coins. A purchase runs from a buy
 * button through the balance check to the shared globals, then to the game-data file and the
 * labels on the page, and ends with a sync and an alert. Every button here first checks
 * `modalOpen` and does nothing while it is set. The way out depends on flags left by whoever
 * opened the shop.
 */
#include "economy/shop.hpp"

#include "overlays/overlays.hpp"
#include "persistence/game_documents.hpp"
#include "services/connectivity.hpp"
#include "services/device_link.hpp"
#include "services/number_text.hpp"
#include "services/sound_rules.hpp"

namespace bingle {

using namespace engine;

namespace {

constexpr Color kPriceColour = rgb(255, 243, 214);
constexpr Vec2 kPageCentre{286, 189};  // its top left corner at (94, 60)
// An x for tabs that must not be seen: 94 units wide and centred on -200, a tab ends at -153, well
// left of the screen.
constexpr float kOffScreen = -200;

// The buy buttons of the power packs.
constexpr auto kPackButtons = byEnum<Power>("power1", "power2", "power3");

std::shared_ptr<Button> shopButton(Game& game, Group* parent, const std::string& file, float w,
                                   float h, float x, float y, const std::string& id,
                                   std::function<void(Button&)> onRelease) {
    return makeButton(game.rt.input(), parent, file, w, h, x, y, id, std::move(onRelease));
}

// `on` is the picture of the selected tab, `off` that of the button which selects it.
struct TabLook {
    const char* on;
    const char* off;
};
constexpr std::array<TabLook, 3> kTabs = {{
    {"shop/on_1.png", "shop/off_1.png"},
    {"shop/on_2.png", "shop/off_2.png"},
    {"shop/on_3.png", "shop/off_3.png"},
}};

// Where each item's price and controls stand on its page, in the page's
// units from its top left corner; the panels draw the goods in their bays.
struct Slot {
    Vec2 price, control;
};
// Entries follow the order of the enum, two to a row. Each control stands 8 units left of its
// price and 35 below it.
constexpr auto kCharacterSlots =
    byEnum<Performer>(Slot{{149, 62}, {141, 97}}, Slot{{333, 62}, {325, 97}},
                      Slot{{149, 184}, {141, 219}}, Slot{{333, 184}, {325, 219}});
constexpr auto kScenerySlots = byEnum<Scenery>(
    Slot{{77, 158}, {69, 201}}, Slot{{201, 158}, {193, 201}}, Slot{{325, 158}, {317, 201}});
// Heights of the three power rows from the page's top edge, 79 units apart.
constexpr std::array<float, 3> kPowerRows = {49, 128, 207};
// Half of the page's 384 by 258 size, negated, because a page group has its origin at the page's
// centre.
constexpr Vec2 kPageOrigin{-192, -129};

// Turns a point measured from the page's corner into one measured from its centre. The first
// character's price at (149, 62) becomes (-43, -67), which is (243, 122) on the screen once
// kPageCentre is added.
Vec2 onPage(Vec2 p) {
    return {p.x + kPageOrigin.x, p.y + kPageOrigin.y};
}

}  // namespace

std::shared_ptr<Group> Shop::create() {
    auto& g = game_.g;
    auto& rt = game_.rt;
    Shop* self = this;
    g.totalCoin = gameDataInt(game_.files, "totalCoin");

    group_ = Group::create();
    group_->name = "shop";
    auto bg = Image::create(group_.get(), "shop/BG.jpg", 480, 320);
    bg->setPosition(240, 160);
    // Nothing of a scene beneath a pop-up shop may react.
    bg->touch = [](const TouchEvent&) { return true; };
    bg->tap = [](const TapEvent&) { return true; };

    auto title = rt.newSprite(
        group_.get(),
        std::make_shared<ImageSheet>(ImageSheet{"shop/shop_sprite.png", 124, 72, 2, 2}),
        {SpriteSequence{"title", {}, 1, 2, 250, 0}});
    title->setPosition(258, 30);
    title->play();

    shopButton(game_, group_.get(), "shop/free_coins.png", 120, 58, 374, 29, "shopFreeCoins",
               [self](Button&) { self->openFreeCoins(); });

    buildTabs();

    Image::create(group_.get(), "shop/coin_balance.png", 194, 32)->setPosition(99, 22);
    balance_ = rt.newText(group_.get(), formatNumber(g.totalCoin), 18);
    balance_->setPosition(113, 22);
    balance_->color = kPriceColour;
    balance_->name = "shopBalance";
    followBalance(game_, balance_);

    shopButton(game_, group_.get(), "shop/close_button.png", 48, 38, 456, 22, "shopClose",
               [self](Button&) { self->close(); })
        ->answersBack();

    // All three pages have to exist before the first selectTab() below, since it sets the
    // visibility of each one.
    buildItemPage(ItemKind::Performer);
    buildPowersPage();
    buildItemPage(ItemKind::Scenery);

    if (g.shopForPowers) {
        // From a level's powers alert: the powers page alone.
        tabOn_[0]->x = tabOff_[0]->x = kOffScreen;
        tabOn_[2]->x = tabOff_[2]->x = kOffScreen;
        // The powers tab moves up from its usual height of 137 to 92, the place of the first tab.
        tabOn_[1]->y = tabOff_[1]->y = kTabTop;
        selectTab(2);
    } else {
        selectTab(1);
    }
    return group_;
}

// Each tab is a button and a picture at the same spot, at heights 92, 137 and 182. selectTab()
// swaps them, so the selected tab is a plain picture without a tap handler.
void Shop::buildTabs() {
    Shop* self = this;
    for (int i = 0; i < 3; ++i) {
        float y = kTabTop + kTabGap * static_cast<float>(i);
        tabOff_[i] = shopButton(game_, group_.get(), kTabs[i].off, 94, 46, kTabX, y,
                                "tab" + std::to_string(i + 1), [self, i](Button&) {
                                    if (self->blocked()) return;
                                    playSound(self->game_, self->game_.sounds.tapSound);
                                    self->selectTab(i + 1);
                                });
        tabOn_[i] = Image::create(group_.get(), kTabs[i].on, 94, 46);
        tabOn_[i]->setPosition(kTabX, y);
        tabOn_[i]->name = "tabOn" + std::to_string(i + 1);
    }
}

// Tabs count from 1 and the arrays from 0: tab 2 shows pages_[1], the powers.
void Shop::selectTab(int tab) {
    for (int i = 0; i < 3; ++i) {
        bool on = i + 1 == tab;
        tabOn_[i]->isVisible = on;
        tabOff_[i]->isVisible = !on;
        pages_[i]->isVisible = on;
    }
}

// The three controls of an item share one spot, so at most one may be visible; the comparisons
// with a single value ensure that.
void Shop::showValue(Controls& c, Ownership value) {
    c.buy->isVisible = value == Ownership::NotOwned;
    c.owned->isVisible = value == Ownership::Owned;
    c.inUse->isVisible = value == Ownership::InUse;
}

// Returns a reference into the member arrays, so what buildItemPage() assigns through it stays for
// later calls. `k` counts from 0 and must be below itemCount(kind).
Shop::Controls& Shop::controls(ItemKind kind, std::size_t k) {
    return kind == ItemKind::Performer ? chars_.items[k] : scenes_.items[k];
}

void Shop::buildItemPage(ItemKind kind) {
    auto& rt = game_.rt;
    Shop* self = this;
    bool chars = kind == ItemKind::Performer;
    // Page 1 belongs to the powers, so scenery takes 2.
    int page = chars ? 0 : 2;
    pages_[page] = Group::create(group_.get());
    auto& p = pages_[page];
    p->name = chars ? "charactersPage" : "sceneryPage";
    p->setPosition(kPageCentre.x, kPageCentre.y);
    Image::create(p.get(), chars ? "shop/characters_page.png" : "shop/scene_page.png", 384, 258);

    for (std::size_t k = 0; k < itemCount(kind); ++k) {
        // The buttons' ids count from 1, as the saved keys do.
        int i = static_cast<int>(k) + 1;
        const int cost = itemPrice(kind, k);
        const Slot& slot = chars ? kCharacterSlots.items[k] : kScenerySlots.items[k];
        Vec2 priceAt = onPage(slot.price), at = onPage(slot.control);

        // An item that costs nothing shows dashes in place of a price.
        auto price = rt.newText(p.get(), cost > 0 ? formatNumber(cost) : "----", 14);
        price->setPosition(priceAt.x, priceAt.y);
        price->color = kPriceColour;

        Controls& c = controls(kind, k);
        std::string n1 = chars ? "Char" : "Scene";
        c.buy = shopButton(game_, p.get(), "images/buy.png", 62, 26, at.x, at.y,
                           "buy" + n1 + std::to_string(i), [self, kind, k](Button&) {
                               if (!self->blocked()) self->buyItem(kind, k);
                           });
        // The button of an item that is owned but not in use; tapping it puts the item in use.
        c.owned = shopButton(game_, p.get(), "shop/owened.png", 62, 26, at.x, at.y,
                             "owen" + n1 + std::to_string(i), [self, kind, k](Button&) {
                                 if (!self->blocked()) self->useItem(kind, k);
                             });
        c.inUse = Image::create(p.get(), "shop/in_use.png", 62, 26);
        c.inUse->setPosition(at.x, at.y);
        c.inUse->name = "inUse" + n1 + std::to_string(i);
        // The starting state comes from the globals, not from a fresh read of the file.
        showValue(c, ownership(game_.g, kind, k));
    }
}

// Powers are used up and bought again, so a row has only a buy button and no owned or in-use
// state.
void Shop::buildPowersPage() {
    auto& rt = game_.rt;
    Shop* self = this;
    pages_[1] = Group::create(group_.get());
    auto& p = pages_[1];
    p->name = "powersPage";
    p->setPosition(kPageCentre.x, kPageCentre.y);
    Image::create(p.get(), "shop/powers_page.png", 384, 258);
    static constexpr auto labels =
        byEnum<Power>("slot/lifePower.png", "slot/skipPower.png", "slot/starPower.png");
    for (Power power : allOf<Power>()) {
        // The first row, 49 from the top, lies at -80 from the centre, which is 109 on the screen.
        float y = kPowerRows[indexOf(power)] + kPageOrigin.y;
        float x0 = kPageOrigin.x;
        Image::create(p.get(), labels[power], 80, 18)->setPosition(x0 + 134, y);
        // Any pack size other than 1 gets the x3 picture, so a new size needs a picture of its
        // own.
        Image::create(p.get(),
                      kPowerPackSize[power] == 1 ? "level_complete_gameover/x1.png"
                                                 : "level_complete_gameover/x3.png",
                      38, 24)
            ->setPosition(x0 + 196, y);
        Image::create(p.get(), "images/coin.png", 22, 20)->setPosition(x0 + 240, y);
        auto price = rt.newText(p.get(), formatNumber(kPowerPackPrice[power]), 14);
        price->setPosition(x0 + 276, y);
        price->color = kPriceColour;
        shopButton(game_, p.get(), "images/buy.png", 62, 26, x0 + 338, y, kPackButtons[power],
                   [self, power](Button&) {
                       if (!self->blocked()) self->buyPower(power);
                   });
    }
}

void Shop::showBalance() {
    balance_->setText(formatNumber(game_.g.totalCoin));
}

void Shop::buyItem(ItemKind kind, std::size_t k) {
    auto& g = game_.g;
    bool chars = kind == ItemKind::Performer;
    const int cost = itemPrice(kind, k);
    playSound(game_, game_.sounds.tapSound);
    // A balance equal to the price is enough and leaves 0. On a refusal nothing has been changed
    // yet.
    if (g.totalCoin < cost) {
        notEnoughCoins(chars ? "You don't have enough coins to unlock character."
                             : "You don't have enough coins to unlock scene.");
        return;
    }
    g.totalCoin -= cost;
    ownership(g, kind, k) = Ownership::Owned;
    // Only the balance and this item's key are written, both in one update, so payment and
    // ownership are stored together.
    updateGameData(game_.files, [&](json& d) {
        storeSavedState(g, d, {"totalCoin", itemKey(kind, k)});
    });
    showBalance();
    // A bought item is owned but not yet in use; that takes another tap, on the button which now
    // appears.
    showValue(controls(kind, k), Ownership::Owned);
    syncProgress(game_);
    game_.rt.alerts().show(group_, "Congratulations!",
                           chars ? "You've successfully purchased one new character."
                                 : "You've successfully purchased one new scene.",
                           {"OK"}, nullptr);
}

// Switches the item in use, first on the page and then in the stored data.
void Shop::useItem(ItemKind kind, std::size_t k) {
    auto& g = game_.g;
    bool chars = kind == ItemKind::Performer;
    playSound(game_, game_.sounds.tapSound);
    for (std::size_t j = 0; j < itemCount(kind); ++j) {
        Controls& c = controls(kind, j);
        if (c.inUse->isVisible) showValue(c, Ownership::Owned);
    }
    showValue(controls(kind, k), Ownership::InUse);

    updateGameData(game_.files, [&](json& d) {
        // What is stored counts, not what the globals last held: whatever was
        // in use steps down, so exactly one key holds it.
        std::vector<std::string> keys;
        for (std::size_t j = 0; j < itemCount(kind); ++j) keys.push_back(itemKey(kind, j));
        // The order matters: loading after the step-down would bring the old mark back, and
        // marking `k` before the loop would have the loop undo it. With scenery stored as in use,
        // owned, owned and `k` = 2, the result is owned, owned, in use.
        loadSavedState(g, d, keys);
        for (std::size_t j = 0; j < itemCount(kind); ++j)
            if (ownership(g, kind, j) == Ownership::InUse) ownership(g, kind, j) = Ownership::Owned;
        ownership(g, kind, k) = Ownership::InUse;
        storeSavedState(g, d, keys);
    });
    // Event names count items from 1, so `k` = 0 of the characters logs INUSE_CHAR1.
    logEvent(game_, (chars ? "INUSE_CHAR" : "INUSE_SCENE") + std::to_string(k + 1));
}

// Follows the path of buyItem(), but adds to a count instead of setting a state: a pack of 3 on a
// count of 2 stores 5.
void Shop::buyPower(Power power) {
    auto& g = game_.g;
    playSound(game_, game_.sounds.tapSound);
    if (g.totalCoin < kPowerPackPrice[power]) {
        notEnoughCoins("You don't have enough coins to unlock powers.");
        return;
    }
    g.totalCoin -= kPowerPackPrice[power];
    showBalance();
    g.powers[power] += kPowerPackSize[power];
    updateGameData(game_.files, [&](json& d) {
        storeSavedState(g, d, {"totalCoin", powerKey(power)});
    });
    syncProgress(game_);
    game_.rt.alerts().show(group_, "Congratulations!", kPowerPackBought[power], {"OK"}, nullptr);
}

void Shop::notEnoughCoins(const std::string& message) {
    Shop* self = this;
    // "Buy Now" leads to the one place in here where coins are earned.
    game_.rt.alerts().show(group_, "Not Enough Coins!!", message, {"Buy Now", "Not Now"},
                           [self](int answer) {
                               if (answer == 1 && !self->blocked()) self->openFreeCoins();
                           });
}

void Shop::openFreeCoins() {
    if (blocked()) return;
    // From here on blocked() is true, and the shop beneath stays inert until the flag is cleared.
    game_.g.modalOpen = true;
    playSound(game_, game_.sounds.tapSound);
    group_->insert(anim::freeCoins(game_));
}

// Picks the way back in a fixed order: the prize's waiting screen first, then the menu, otherwise
// whatever lies beneath the popup. Each flag is cleared as it is used, so it cannot steer the next
// closing, and `shopForPowers` is cleared so that the next opening is not limited to the powers
// page.
void Shop::close() {
    auto& g = game_.g;
    if (blocked()) return;
    g.shopForPowers = false;
    playSound(game_, game_.sounds.tapSound);
    auto& scenes = game_.rt.scenes();
    if (g.shopFromPrizeWait) {
        g.shopFromPrizeWait = false;
        scenes.closePopup();
        if (scenes.has("slots-remTime")) scenes.showPopup("slots-remTime");
    } else if (g.shopFromMenu) {
        g.shopFromMenu = false;
        // Coming from the menu the shop is left by a change of scene, not by closing a popup.
        scenes.gotoScene("menu", Effect::Fade);
    } else {
        scenes.closePopup();
    }
    // The label is held weakly and may be gone. If it still exists, it gets the stored balance,
    // which may have changed while the shop was open.
    if (auto t = g.coinBalText.lock()) {
        g.totalCoin = gameDataInt(game_.files, "totalCoin");
        t->setText(formatNumber(g.totalCoin));
    }
}

}  // namespace bingle
