/*
 * Fills the offers overlay with two plates: an item to buy or put in use, and a pack of the power
 * the player is shortest of. Each plate is chosen and drawn once, and its buttons do the rest. A
 * purchase handler reloads the wallet from the stored document, checks the balance, changes the
 * globals and writes the wallet back, and that order has to be kept. Handlers hold the overlay's
 * objects weakly and the game by plain pointer, so the game must outlive the overlay.
 */
#include <algorithm>
#include <array>
#include <optional>

#include "game/goods.hpp"
#include "game/level_context.hpp"
#include "overlays/overlays.hpp"
#include "persistence/game_documents.hpp"
#include "services/number_text.hpp"
#include "services/sound_rules.hpp"

namespace bingle::anim {

using namespace engine;

namespace {

// Places on the backdrop's offer plates.
constexpr Vec2 kItemPicture{123, 106}, kPackPicture{123, 226};
// The button's y also places the price text and equals that of the coin picture, so a plate's row
// has to be moved in both places.
constexpr Vec2 kItemButton{203, 162}, kPackButton{203, 280};
// The price ends here, 6 short of the button: that is 62 wide around 203 and so begins at 172.
constexpr float kPriceRight = 166;
constexpr Vec2 kPackBadge{88, 206};
constexpr Vec2 kItemCoin{28, 162}, kPackCoin{28, 280};
constexpr Color kPriceColour = rgb(255, 243, 214);
// A use offer is drawn until it lands on an owned item; a broken document
// that owns nothing must not keep it drawing for ever.
constexpr int kMaxDraws = 64;

struct ItemOffer {
    ItemKind kind;
    std::size_t k;  // its place in the stored order
    bool buy;       // false: a use offer
};

// Things to buy come first, performers before sceneries, each in stored order. Only when nothing
// with a price is left to buy is an owned item drawn at random to be put in use.
std::optional<ItemOffer> chooseItemOffer(Game& game) {
    auto& g = game.g;
    // The clown and the big top are given, never sold.
    for (ItemKind kind : {ItemKind::Performer, ItemKind::Scenery})
        for (std::size_t k = 0; k < itemCount(kind); ++k)
            if (itemPrice(kind, k) > 0 && ownership(g, kind, k) == Ownership::NotOwned)
                return ItemOffer{kind, k, true};
    const std::size_t performers = itemCount(ItemKind::Performer);
    const int draws = static_cast<int>(performers + itemCount(ItemKind::Scenery));
    // Draws count from 1 through the performers and on into the sceneries. With 3 performers, draw
    // 3 is performer 2 and draw 4 is scenery 0, both counted from 0.
    auto fromDraw = [performers](int d) {
        auto i = static_cast<std::size_t>(d - 1);
        return i < performers ? ItemOffer{ItemKind::Performer, i, false}
                              : ItemOffer{ItemKind::Scenery, i - performers, false};
    };
    for (int i = 0; i < kMaxDraws; ++i) {
        ItemOffer o = fromDraw(game.random.uniform(1, draws));
        Ownership v = ownership(g, o.kind, o.k);
        // The item in use is no offer; an item that is not owned fails the next test and is drawn
        // again as well.
        if (v == Ownership::InUse) continue;
        if (v == Ownership::Owned) return o;
    }
    // Reached after 64 draws without a hit. Going through every item in order still finds an owned
    // one if there is any, so an empty result means there is nothing to offer.
    for (int d = 1; d <= draws; ++d)
        if (ItemOffer o = fromDraw(d); ownership(g, o.kind, o.k) == Ownership::Owned) return o;
    return std::nullopt;
}

// What a purchase reads and writes: the balance, what is owned, the powers.
std::vector<std::string> walletKeys() {
    // Loading and saving share this list, so a value that a purchase changes has to be listed here
    // or it is not stored.
    std::vector<std::string> keys{"totalCoin"};
    for (ItemKind kind : {ItemKind::Performer, ItemKind::Scenery})
        for (std::size_t k = 0; k < itemCount(kind); ++k) keys.push_back(itemKey(kind, k));
    for (Power p : allOf<Power>()) keys.push_back(powerKey(p));
    return keys;
}

// Every purchase starts from the stored document, not from what the
// globals last held.
void loadWallet(Game& game) {
    // The result of savedKey is used unchecked, so every wallet key must be one it knows.
    for (const std::string& key : walletKeys())
        savedKey(key)->field.load(game.g, gameDataInt(game.files, key));
}

void saveWallet(Game& game) {
    auto& g = game.g;
    // Names only the wallet keys, so the other globals are not part of what a purchase stores.
    updateGameData(game.files, [&g](json& doc) { storeSavedState(g, doc, walletKeys()); });
}

// The item in use gives way to item k of the same kind.
void putInUse(Globals& g, ItemKind kind, std::size_t k) {
    // Everything marked as in use steps back to owned before k is marked, which leaves one item of
    // the kind in use. If k was already in use it steps back and is marked again.
    for (std::size_t i = 0; i < itemCount(kind); ++i)
        if (ownership(g, kind, i) == Ownership::InUse) ownership(g, kind, i) = Ownership::Owned;
    ownership(g, kind, k) = Ownership::InUse;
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
    // Anchored at its right edge, so a longer number grows to the left, away from the button.
    t->anchorX = 1;
    t->align = TextAlign::Right;
    t->setPosition(kPriceRight, y);
    t->color = kPriceColour;
    t->name = name;
    return t;
}

void refreshPlate(Game& game, const std::weak_ptr<Text>& plate) {
    // The plate belongs to the caller and may be gone by the time a button is released.
    if (auto t = plate.lock()) t->setText(formatNumber(game.g.totalCoin));
}

void alertOk(Game& game, const Owner& owner, const std::string& title, const std::string& text) {
    game.rt.alerts().show(owner, title, text, {"OK"}, [](int) {});
}

void itemOffer(LevelContext& level, Group& overlay, const std::weak_ptr<Text>& plate) {
    Game& game = level.game;
    auto offer = chooseItemOffer(game);
    // With nothing to offer no group is made, and the pack offer is still built.
    if (!offer) return;
    // A copy, because the handlers below capture it by value and run long after this function has
    // returned.
    const ItemOffer o = *offer;
    const bool isChar = o.kind == ItemKind::Performer;
    // Picture files count from 1, so the performer at place 0 uses char1.png.
    const std::string n = std::to_string(o.k + 1);

    auto panel = Group::create(&overlay);
    panel->name = "itemOffer";
    Image::create(
        panel.get(),
        (isChar ? "level_complete_gameover/char" : "level_complete_gameover/scene") + n + ".png",
        230, 74)
        ->setPosition(kItemPicture.x, kItemPicture.y);
    Image::create(panel.get(), "images/coin.png", 22, 20)->setPosition(kItemCoin.x, kItemCoin.y);
    priceText(level, panel.get(), itemPrice(o.kind, o.k), kItemButton.y, "itemPrice");

    // The mark shares its place with two buttons, and one of the three shows at a time. Buying
    // goes from the buy button to the use button and then to this mark; a use offer goes straight
    // to the mark.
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
                                     // Read again because the stored wallet may have changed
                                     // between the purchase and this release.
                                     loadWallet(*gp);
                                     putInUse(gp->g, o.kind, o.k);
                                     saveWallet(*gp);
                                     b.isVisible = false;
                                     if (auto m = inUseW.lock()) m->isVisible = true;
                                 });
    // Built hidden before the main button, whose handler needs a pointer to it.
    useBought->isVisible = false;
    std::weak_ptr<Button> useBoughtW = useBought;

    std::weak_ptr<Group> panelW = panel;
    smallButton(level, panel.get(), o.buy ? "images/buy.png" : "shop/owened.png", kItemButton,
                o.buy ? "buyOffer" : "useOffer",
                [gp, o, isChar, inUseW, useBoughtW, panelW, plate](Button& b) {
                    Game& game = *gp;
                    auto& g = game.g;
                    playSound(game, game.sounds.tapSound);
                    // Has to come before the balance is compared, so that the price is checked
                    // against the stored coins.
                    loadWallet(game);
                    // The alerts need the panel as their owner. If it is gone the purchase still
                    // goes through, only without a message.
                    auto owner = panelW.lock();
                    if (!o.buy) {
                        // Hiding the button ends the offer, so it cannot be released a second
                        // time.
                        b.isVisible = false;
                        if (auto m = inUseW.lock()) m->isVisible = true;
                        putInUse(g, o.kind, o.k);
                    } else if (g.totalCoin >= itemPrice(o.kind, o.k)) {
                        b.isVisible = false;
                        if (auto u = useBoughtW.lock()) u->isVisible = true;
                        // With 500 coins and a price of 300 the player keeps 200. The item becomes
                        // owned but not in use; that takes a release of the button just shown.
                        g.totalCoin -= itemPrice(o.kind, o.k);
                        ownership(g, o.kind, o.k) = Ownership::Owned;
                        if (owner)
                            alertOk(game, owner, "Congratulations!",
                                    isChar ? "You've successfully purchased one new character."
                                           : "You've successfully purchased one new scene.");
                    } else if (owner) {
                        alertOk(game, owner, "Not Enough Coins!!",
                                isChar ? "You don't have enough coins to unlock character."
                                       : "You don't have enough coins to unlock scene.");
                    }
                    // Runs on all three paths. After a refusal it writes back the values just
                    // loaded.
                    saveWallet(game);
                    refreshPlate(game, plate);
                });
}

void packOffer(LevelContext& level, Group& overlay, const std::weak_ptr<Text>& plate) {
    Game& game = level.game;
    auto& g = game.g;
    // The power the player has least of, the first such kind on a tie.
    Power kind = Power::ExtraLife;
    // The strict comparison keeps the kind already chosen on a tie: counts of 2, 1, 1 pick the
    // second.
    for (Power p : allOf<Power>())
        if (g.powers[p] < g.powers[kind]) kind = p;

    auto panel = Group::create(&overlay);
    panel->name = "packOffer";
    Image::create(panel.get(),
                  "level_complete_gameover/power" + std::to_string(indexOf(kind) + 1) + ".png", 230,
                  64)
        ->setPosition(kPackPicture.x, kPackPicture.y);
    // There are badges for two sizes only, and any pack size other than 3 shows x1.
    Image::create(panel.get(),
                  kPowerPackSize[kind] == 3 ? "level_complete_gameover/x3.png"
                                            : "level_complete_gameover/x1.png",
                  38, 24)
        ->setPosition(kPackBadge.x, kPackBadge.y);
    Image::create(panel.get(), "images/coin.png", 22, 20)->setPosition(kPackCoin.x, kPackCoin.y);
    priceText(level, panel.get(), kPowerPackPrice[kind], kPackButton.y, "packPrice");

    Game* gp = &game;
    std::weak_ptr<Group> panelW = panel;
    // Unlike the item's button this one stays visible, so the same pack can be bought again while
    // the coins last. The kind stays the one chosen at the start, even if another power is now the
    // lowest.
    smallButton(level, panel.get(), "images/buy.png", kPackButton, "buyPack",
                [gp, kind, panelW, plate](Button&) {
                    Game& game = *gp;
                    auto& g = game.g;
                    playSound(game, game.sounds.tapSound);
                    loadWallet(game);
                    auto owner = panelW.lock();
                    if (g.totalCoin < kPowerPackPrice[kind]) {
                        if (owner)
                            alertOk(game, owner, "Not Enough Coins!!",
                                    "You don't have enough coins to unlock powers.");
                        // Nothing has changed at this point, so the refusal skips both the save
                        // and the plate.
                        return;
                    }
                    g.totalCoin -= kPowerPackPrice[kind];
                    refreshPlate(game, plate);
                    g.powers[kind] += kPowerPackSize[kind];
                    if (owner) alertOk(game, owner, "Congratulations!", kPowerPackBought[kind]);
                    // Comes after both the coins and the power have changed, so one write stores
                    // the two together.
                    saveWallet(game);
                });
}

}  // namespace

// The caller keeps the coin plate; both offers get a weak pointer, only to refresh its number.
void offersPanel(LevelContext& level, Group& overlay, const std::shared_ptr<Text>& coinPlate) {
    std::weak_ptr<Text> plate = coinPlate;
    itemOffer(level, overlay, plate);
    packOffer(level, overlay, plate);
}

}  // namespace bingle::anim
