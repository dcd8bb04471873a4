#include "economy/shop.hpp"

#include "overlays/overlays.hpp"
#include "persistence/game_documents.hpp"
#include "services/connectivity.hpp"
#include "services/device_link.hpp"
#include "services/number_text.hpp"
#include "services/sound_rules.hpp"

namespace bingle {

using namespace engine;

const std::array<ShopItem, 4>& shopCharacters() {
    static const std::array<ShopItem, 4> items = {{
        {"buyChar1", 20000},  // newClown
        {"buyChar2", 20000},  // magician
        {"buyChar3", 20000},  // stuntMan
        {"buyChar4", 0},      // clown, everyone's first performer
    }};
    return items;
}

const std::array<ShopItem, 3>& shopSceneries() {
    static const std::array<ShopItem, 3> items = {{
        {"buyScene1", 15000},  // theme1
        {"buyScene2", 15000},  // theme2 with its border
        {"buyScene3", 0},      // background
    }};
    return items;
}

const std::array<PowerPack, 3>& shopPowers() {
    static const std::array<PowerPack, 3> packs = {{
        {"power1", "TarvoPower1", 3, 20000, "You've successfully purchased 3 extra life powers."},
        {"power2", "TarvoPower2", 1, 30000, "You've successfully purchased 1 skip power."},
        {"power3", "TarvoPower3", 3, 25000, "You've successfully purchased 3 navigator powers."},
    }};
    return packs;
}

int* shopGlobal(Globals& g, const std::string& key) {
    if (key == "buyChar1") return &g.buyChar1;
    if (key == "buyChar2") return &g.buyChar2;
    if (key == "buyChar3") return &g.buyChar3;
    if (key == "buyChar4") return &g.buyChar4;
    if (key == "buyScene1") return &g.buyScene1;
    if (key == "buyScene2") return &g.buyScene2;
    if (key == "buyScene3") return &g.buyScene3;
    if (key == "TarvoPower1") return &g.TarvoPower1;
    if (key == "TarvoPower2") return &g.TarvoPower2;
    if (key == "TarvoPower3") return &g.TarvoPower3;
    return nullptr;
}

namespace {

constexpr Color kPriceColour = rgb(255, 243, 214);
constexpr Vec2 kPageCentre{286, 189};  // its top left corner at (94, 60)
constexpr float kOffScreen = -200;

int storedInt(const json& d, const std::string& key) {
    auto it = d.find(key);
    if (it == d.end() || !it->is_number_integer()) return 0;
    return it->get<int>();
}

std::shared_ptr<Button> shopButton(Game& game, Group* parent, const std::string& file, float w,
                                   float h, float x, float y, const std::string& id,
                                   std::function<void(Button&)> onRelease) {
    return makeButton(game.rt.input(), parent, file, w, h, x, y, id, std::move(onRelease));
}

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
constexpr std::array<Slot, 4> kCharacterSlots = {{
    {{149, 62}, {141, 97}},
    {{333, 62}, {325, 97}},
    {{149, 184}, {141, 219}},
    {{333, 184}, {325, 219}},
}};
constexpr std::array<Slot, 3> kScenerySlots = {{
    {{77, 158}, {69, 201}},
    {{201, 158}, {193, 201}},
    {{325, 158}, {317, 201}},
}};
constexpr std::array<float, 3> kPowerRows = {49, 128, 207};
constexpr Vec2 kPageOrigin{-192, -129};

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

    shopButton(game_, group_.get(), "shop/close_button.png", 48, 38, 456, 22, "shopClose",
               [self](Button&) { self->close(); })
        ->answersBack();

    buildItemPage(Kind::Character);
    buildPowersPage();
    buildItemPage(Kind::Scenery);

    if (g.comesFromPlayScreen == 1) {
        // From a level's powers alert: the powers page alone.
        tabOn_[0]->x = tabOff_[0]->x = kOffScreen;
        tabOn_[2]->x = tabOff_[2]->x = kOffScreen;
        tabOn_[1]->y = tabOff_[1]->y = kTabTop;
        selectTab(2);
    } else {
        selectTab(1);
    }
    return group_;
}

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

void Shop::selectTab(int tab) {
    for (int i = 0; i < 3; ++i) {
        bool on = i + 1 == tab;
        tabOn_[i]->isVisible = on;
        tabOff_[i]->isVisible = !on;
        pages_[i]->isVisible = on;
    }
}

void Shop::showValue(Controls& c, int value) {
    c.buy->isVisible = value == 0;
    c.owned->isVisible = value == 1;
    c.inUse->isVisible = value == 2;
}

void Shop::buildItemPage(Kind kind) {
    auto& rt = game_.rt;
    Shop* self = this;
    bool chars = kind == Kind::Character;
    int page = chars ? 0 : 2;
    pages_[page] = Group::create(group_.get());
    auto& p = pages_[page];
    p->name = chars ? "charactersPage" : "sceneryPage";
    p->setPosition(kPageCentre.x, kPageCentre.y);
    Image::create(p.get(), chars ? "shop/characters_page.png" : "shop/scene_page.png", 384, 258);

    std::size_t n = chars ? shopCharacters().size() : shopSceneries().size();
    for (std::size_t k = 0; k < n; ++k) {
        int i = static_cast<int>(k) + 1;
        const ShopItem& item = chars ? shopCharacters()[k] : shopSceneries()[k];
        const Slot& slot = chars ? kCharacterSlots[k] : kScenerySlots[k];
        Vec2 priceAt = onPage(slot.price), at = onPage(slot.control);

        auto price = rt.newText(p.get(), item.price > 0 ? formatNumber(item.price) : "----", 14);
        price->setPosition(priceAt.x, priceAt.y);
        price->color = kPriceColour;

        Controls& c = chars ? chars_[k] : scenes_[k];
        std::string n1 = chars ? "Char" : "Scene";
        c.buy = shopButton(game_, p.get(), "images/buy.png", 62, 26, at.x, at.y,
                           "buy" + n1 + std::to_string(i), [self, kind, i](Button&) {
                               if (!self->blocked()) self->buyItem(kind, i);
                           });
        c.owned = shopButton(game_, p.get(), "shop/owened.png", 62, 26, at.x, at.y,
                             "owen" + n1 + std::to_string(i), [self, kind, i](Button&) {
                                 if (!self->blocked()) self->useItem(kind, i);
                             });
        c.inUse = Image::create(p.get(), "shop/in_use.png", 62, 26);
        c.inUse->setPosition(at.x, at.y);
        c.inUse->name = "inUse" + n1 + std::to_string(i);
        showValue(c, *shopGlobal(game_.g, item.key));
    }
}

void Shop::buildPowersPage() {
    auto& rt = game_.rt;
    Shop* self = this;
    pages_[1] = Group::create(group_.get());
    auto& p = pages_[1];
    p->name = "powersPage";
    p->setPosition(kPageCentre.x, kPageCentre.y);
    Image::create(p.get(), "shop/powers_page.png", 384, 258);
    static constexpr std::array<const char*, 3> labels = {
        "slot/lifePower.png", "slot/skipPower.png", "slot/starPower.png"};
    for (std::size_t k = 0; k < shopPowers().size(); ++k) {
        const PowerPack& pack = shopPowers()[k];
        float y = kPowerRows[k] + kPageOrigin.y;
        float x0 = kPageOrigin.x;
        Image::create(p.get(), labels[k], 80, 18)->setPosition(x0 + 134, y);
        Image::create(
            p.get(),
            pack.pack == 1 ? "level_complete_gameover/x1.png" : "level_complete_gameover/x3.png",
            38, 24)
            ->setPosition(x0 + 196, y);
        Image::create(p.get(), "images/coin.png", 22, 20)->setPosition(x0 + 240, y);
        auto price = rt.newText(p.get(), formatNumber(pack.price), 14);
        price->setPosition(x0 + 276, y);
        price->color = kPriceColour;
        int i = static_cast<int>(k) + 1;
        shopButton(game_, p.get(), "images/buy.png", 62, 26, x0 + 338, y, pack.id,
                   [self, i](Button&) {
                       if (!self->blocked()) self->buyPower(i);
                   });
    }
}

void Shop::showBalance() {
    balance_->setText(formatNumber(game_.g.totalCoin));
}

void Shop::buyItem(Kind kind, int i) {
    auto& g = game_.g;
    bool chars = kind == Kind::Character;
    const ShopItem& item = chars ? shopCharacters()[i - 1] : shopSceneries()[i - 1];
    playSound(game_, game_.sounds.tapSound);
    if (g.totalCoin < item.price) {
        notEnoughCoins(chars ? "You don't have enough coins to unlock character."
                             : "You don't have enough coins to unlock scene.");
        return;
    }
    g.totalCoin -= item.price;
    *shopGlobal(g, item.key) = 1;
    int coins = g.totalCoin;
    std::string key = item.key;
    updateGameData(game_.files, [coins, key](json& d) {
        d["totalCoin"] = coins;
        d[key] = 1;
    });
    showBalance();
    showValue(chars ? chars_[i - 1] : scenes_[i - 1], 1);
    syncProgress(game_);
    game_.rt.alerts().show(group_, "Congratulations!",
                           chars ? "You've successfully purchased one new character."
                                 : "You've successfully purchased one new scene.",
                           {"OK"}, nullptr);
}

void Shop::useItem(Kind kind, int i) {
    auto& g = game_.g;
    bool chars = kind == Kind::Character;
    playSound(game_, game_.sounds.tapSound);
    std::vector<std::string> keys;
    if (chars)
        for (auto& item : shopCharacters()) keys.push_back(item.key);
    else
        for (auto& item : shopSceneries()) keys.push_back(item.key);
    for (std::size_t k = 0; k < keys.size(); ++k) {
        Controls& c = chars ? chars_[k] : scenes_[k];
        if (c.inUse->isVisible) showValue(c, 1);
    }
    showValue(chars ? chars_[i - 1] : scenes_[i - 1], 2);

    const std::string chosen = keys[static_cast<std::size_t>(i - 1)];
    updateGameData(game_.files, [&](json& d) {
        // Whatever was in use steps down, so exactly one key holds 2.
        for (auto& key : keys)
            if (storedInt(d, key) == 2) d[key] = 1;
        d[chosen] = 2;
        for (auto& key : keys) *shopGlobal(g, key) = storedInt(d, key);
    });
    logEvent(game_, (chars ? "INUSE_CHAR" : "INUSE_SCENE") + std::to_string(i));
}

void Shop::buyPower(int i) {
    auto& g = game_.g;
    const PowerPack& pack = shopPowers()[static_cast<std::size_t>(i - 1)];
    playSound(game_, game_.sounds.tapSound);
    if (g.totalCoin < pack.price) {
        notEnoughCoins("You don't have enough coins to unlock powers.");
        return;
    }
    g.totalCoin -= pack.price;
    showBalance();
    int* count = shopGlobal(g, pack.key);
    *count += pack.pack;
    int coins = g.totalCoin, n = *count;
    std::string key = pack.key;
    updateGameData(game_.files, [coins, n, key](json& d) {
        d["totalCoin"] = coins;
        d[key] = n;
    });
    syncProgress(game_);
    game_.rt.alerts().show(group_, "Congratulations!", pack.bought, {"OK"}, nullptr);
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
    game_.g.buttonActive = 1;
    playSound(game_, game_.sounds.tapSound);
    group_->insert(anim::freeCoins(game_));
}

void Shop::close() {
    auto& g = game_.g;
    if (blocked()) return;
    g.comesFromPlayScreen = 0;
    playSound(game_, game_.sounds.tapSound);
    auto& scenes = game_.rt.scenes();
    if (g.comesFromSlotRem == 1) {
        g.comesFromSlotRem = 0;
        scenes.closePopup();
        if (scenes.has("slots-remTime")) scenes.showPopup("slots-remTime");
    } else if (g.fromMenuShopCalled == 1) {
        g.fromMenuShopCalled = 0;
        scenes.gotoScene("menu", Effect::Fade);
    } else {
        scenes.closePopup();
    }
    if (auto t = g.coinBalText.lock()) {
        g.totalCoin = gameDataInt(game_.files, "totalCoin");
        t->setText(formatNumber(g.totalCoin));
    }
}

}  // namespace bingle
