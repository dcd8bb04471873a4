#include <algorithm>
#include <array>
#include <optional>

#include "game/level_context.hpp"
#include "overlays/overlays.hpp"
#include "persistence/game_documents.hpp"
#include "services/number_text.hpp"
#include "services/sound_rules.hpp"

namespace bingle::anim {

using namespace engine;

namespace {

// The shop's prices, in coins.
constexpr std::array<int, 4> kCharPrice{20000, 20000, 20000, 0};
constexpr std::array<int, 3> kScenePrice{15000, 15000, 0};
constexpr std::array<int, 3> kPackPrice{20000, 30000, 25000};
constexpr std::array<int, 3> kPackSize{3, 1, 3};

// Places on the backdrop's offer plates.
constexpr Vec2 kItemPicture{123, 106}, kPackPicture{123, 226};
constexpr Vec2 kItemButton{203, 162}, kPackButton{203, 280};
constexpr float kPriceRight = 166;
constexpr Vec2 kPackBadge{88, 206};
constexpr Vec2 kItemCoin{28, 162}, kPackCoin{28, 280};
constexpr Color kPriceColour = rgb(255, 243, 214);
// A use offer is drawn until it lands on an owned item; a broken document
// that owns nothing must not keep it drawing for ever.
constexpr int kMaxDraws = 64;

enum class ItemKind { Character, Scenery };

int& ownership(Globals& g, ItemKind kind, int n) {
    if (kind == ItemKind::Character) {
        switch (n) {
            case 1:
                return g.buyChar1;
            case 2:
                return g.buyChar2;
            case 3:
                return g.buyChar3;
            default:
                return g.buyChar4;
        }
    }
    switch (n) {
        case 1:
            return g.buyScene1;
        case 2:
            return g.buyScene2;
        default:
            return g.buyScene3;
    }
}

std::string ownershipKey(ItemKind kind, int n) {
    return (kind == ItemKind::Character ? "buyChar" : "buyScene") + std::to_string(n);
}

int itemCount(ItemKind kind) {
    return kind == ItemKind::Character ? 4 : 3;
}

int price(ItemKind kind, int n) {
    auto i = static_cast<std::size_t>(n - 1);
    return kind == ItemKind::Character ? kCharPrice[i] : kScenePrice[i];
}

int& powerCount(Globals& g, int kind) {
    return kind == 1 ? g.TarvoPower1 : kind == 2 ? g.TarvoPower2 : g.TarvoPower3;
}

struct ItemOffer {
    ItemKind kind;
    int n;
    bool buy;  // false: a use offer
};

std::optional<ItemOffer> chooseItemOffer(Game& game) {
    auto& g = game.g;
    // Character 4 and scenery 3 are given, never sold.
    for (int n = 1; n <= 3; ++n)
        if (ownership(g, ItemKind::Character, n) == 0)
            return ItemOffer{ItemKind::Character, n, true};
    for (int n = 1; n <= 2; ++n)
        if (ownership(g, ItemKind::Scenery, n) == 0) return ItemOffer{ItemKind::Scenery, n, true};
    auto fromDraw = [](int d) {
        return d <= 4 ? ItemOffer{ItemKind::Character, d, false}
                      : ItemOffer{ItemKind::Scenery, d - 4, false};
    };
    for (int i = 0; i < kMaxDraws; ++i) {
        ItemOffer o = fromDraw(game.random.uniform(1, 7));
        int v = ownership(g, o.kind, o.n);
        if (v == 2) continue;
        if (v == 1) return o;
    }
    for (int d = 1; d <= 7; ++d)
        if (ItemOffer o = fromDraw(d); ownership(g, o.kind, o.n) == 1) return o;
    return std::nullopt;
}

// Every purchase starts from the stored document, not from what the
// globals last held.
void loadWallet(Game& game) {
    auto& g = game.g;
    g.totalCoin = std::max(0, gameDataInt(game.files, "totalCoin"));
    for (ItemKind kind : {ItemKind::Character, ItemKind::Scenery})
        for (int n = 1; n <= itemCount(kind); ++n)
            ownership(g, kind, n) = gameDataInt(game.files, ownershipKey(kind, n));
    for (int k = 1; k <= 3; ++k)
        powerCount(g, k) = std::max(0, gameDataInt(game.files, "TarvoPower" + std::to_string(k)));
}

void saveWallet(Game& game) {
    auto& g = game.g;
    updateGameData(game.files, [&g](json& doc) {
        doc["totalCoin"] = g.totalCoin;
        for (ItemKind kind : {ItemKind::Character, ItemKind::Scenery})
            for (int n = 1; n <= itemCount(kind); ++n)
                doc[ownershipKey(kind, n)] = ownership(g, kind, n);
        for (int k = 1; k <= 3; ++k) doc["TarvoPower" + std::to_string(k)] = powerCount(g, k);
    });
}

// The item in use gives way to item n of the same kind.
void putInUse(Globals& g, ItemKind kind, int n) {
    for (int i = 1; i <= itemCount(kind); ++i)
        if (ownership(g, kind, i) == 2) ownership(g, kind, i) = 1;
    ownership(g, kind, n) = 2;
}

std::shared_ptr<Button> smallButton(LevelContext& level, Group* parent, const std::string& file,
                                    Vec2 at, const std::string& id,
                                    std::function<void(Button&)> onRelease) {
    ButtonOptions o;
    o.defaultFile = file;
    o.width = 62;
    o.height = 26;
    o.id = id;
    o.onRelease = std::move(onRelease);
    auto b = Button::create(parent, level.rt.input(), o);
    b->setPosition(at.x, at.y);
    return b;
}

std::shared_ptr<Text> priceText(LevelContext& level, Group* parent, int value, float y,
                                const std::string& name) {
    auto t = level.rt.newText(parent, formatNumber(value), 20);
    t->anchorX = 1;
    t->align = TextAlign::Right;
    t->setPosition(kPriceRight, y);
    t->color = kPriceColour;
    t->name = name;
    return t;
}

void refreshPlate(Game& game, const std::weak_ptr<Text>& plate) {
    if (auto t = plate.lock()) t->setText(formatNumber(game.g.totalCoin));
}

void alertOk(Game& game, const Owner& owner, const std::string& title, const std::string& text) {
    game.rt.alerts().show(owner, title, text, {"OK"}, [](int) {});
}

void itemOffer(LevelContext& level, Group& overlay, const std::weak_ptr<Text>& plate) {
    Game& game = level.game;
    auto offer = chooseItemOffer(game);
    if (!offer) return;
    const ItemOffer o = *offer;
    const bool isChar = o.kind == ItemKind::Character;
    const std::string n = std::to_string(o.n);

    auto panel = Group::create(&overlay);
    panel->name = "itemOffer";
    Image::create(
        panel.get(),
        (isChar ? "level_complete_gameover/char" : "level_complete_gameover/scene") + n + ".png",
        230, 74)
        ->setPosition(kItemPicture.x, kItemPicture.y);
    Image::create(panel.get(), "images/coin.png", 22, 20)->setPosition(kItemCoin.x, kItemCoin.y);
    priceText(level, panel.get(), price(o.kind, o.n), kItemButton.y, "itemPrice");

    auto inUse = Image::create(panel.get(), "shop/in_use.png", 62, 26);
    inUse->setPosition(kItemButton.x, kItemButton.y);
    inUse->name = "inUseMark";
    inUse->isVisible = false;
    std::weak_ptr<Image> inUseW = inUse;

    Game* gp = &game;
    // Shown after a buy: puts the bought item in use, no questions asked.
    auto useBought = smallButton(level, panel.get(), "shop/owened.png", kItemButton, "useBought",
                                 [gp, o, inUseW](Button& b) {
                                     playSound(*gp, gp->sounds.tapSound);
                                     loadWallet(*gp);
                                     putInUse(gp->g, o.kind, o.n);
                                     saveWallet(*gp);
                                     b.isVisible = false;
                                     if (auto m = inUseW.lock()) m->isVisible = true;
                                 });
    useBought->isVisible = false;
    std::weak_ptr<Button> useBoughtW = useBought;

    std::weak_ptr<Group> panelW = panel;
    smallButton(level, panel.get(), o.buy ? "images/buy.png" : "shop/owened.png", kItemButton,
                o.buy ? "buyOffer" : "useOffer",
                [gp, o, isChar, inUseW, useBoughtW, panelW, plate](Button& b) {
                    Game& game = *gp;
                    auto& g = game.g;
                    playSound(game, game.sounds.tapSound);
                    loadWallet(game);
                    auto owner = panelW.lock();
                    if (!o.buy) {
                        b.isVisible = false;
                        if (auto m = inUseW.lock()) m->isVisible = true;
                        putInUse(g, o.kind, o.n);
                    } else if (g.totalCoin >= price(o.kind, o.n)) {
                        b.isVisible = false;
                        if (auto u = useBoughtW.lock()) u->isVisible = true;
                        g.totalCoin -= price(o.kind, o.n);
                        ownership(g, o.kind, o.n) = 1;
                        if (owner)
                            alertOk(game, owner, "Congratulations!",
                                    isChar ? "You've successfully purchased one new character."
                                           : "You've successfully purchased one new scene.");
                    } else if (owner) {
                        alertOk(game, owner, "Not Enough Coins!!",
                                isChar ? "You don't have enough coins to unlock character."
                                       : "You don't have enough coins to unlock scene.");
                    }
                    saveWallet(game);
                    refreshPlate(game, plate);
                });
}

void packOffer(LevelContext& level, Group& overlay, const std::weak_ptr<Text>& plate) {
    Game& game = level.game;
    auto& g = game.g;
    // The power the player has least of, the first such kind on a tie.
    int kind = 1;
    for (int k = 2; k <= 3; ++k)
        if (powerCount(g, k) < powerCount(g, kind)) kind = k;
    const auto i = static_cast<std::size_t>(kind - 1);

    auto panel = Group::create(&overlay);
    panel->name = "packOffer";
    Image::create(panel.get(), "level_complete_gameover/power" + std::to_string(kind) + ".png", 230,
                  64)
        ->setPosition(kPackPicture.x, kPackPicture.y);
    Image::create(
        panel.get(),
        kPackSize[i] == 3 ? "level_complete_gameover/x3.png" : "level_complete_gameover/x1.png", 38,
        24)
        ->setPosition(kPackBadge.x, kPackBadge.y);
    Image::create(panel.get(), "images/coin.png", 22, 20)->setPosition(kPackCoin.x, kPackCoin.y);
    priceText(level, panel.get(), kPackPrice[i], kPackButton.y, "packPrice");

    Game* gp = &game;
    std::weak_ptr<Group> panelW = panel;
    smallButton(level, panel.get(), "images/buy.png", kPackButton, "buyPack",
                [gp, kind, i, panelW, plate](Button&) {
                    Game& game = *gp;
                    auto& g = game.g;
                    playSound(game, game.sounds.tapSound);
                    loadWallet(game);
                    auto owner = panelW.lock();
                    if (g.totalCoin < kPackPrice[i]) {
                        if (owner)
                            alertOk(game, owner, "Not Enough Coins!!",
                                    "You don't have enough coins to unlock powers.");
                        return;
                    }
                    g.totalCoin -= kPackPrice[i];
                    refreshPlate(game, plate);
                    powerCount(g, kind) += kPackSize[i];
                    static const std::array<const char*, 3> bought{
                        "You've successfully purchased 3 extra life powers.",
                        "You've successfully purchased 1 skip power.",
                        "You've successfully purchased 3 navigator powers."};
                    if (owner) alertOk(game, owner, "Congratulations!", bought[i]);
                    saveWallet(game);
                });
}

}  // namespace

void offersPanel(LevelContext& level, Group& overlay, const std::shared_ptr<Text>& coinPlate) {
    std::weak_ptr<Text> plate = coinPlate;
    itemOffer(level, overlay, plate);
    packOffer(level, overlay, plate);
}

}  // namespace bingle::anim
