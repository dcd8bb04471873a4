#pragma once
#include <array>
#include <memory>
#include <string>

#include "engine/runtime.hpp"
#include "game/game.hpp"

namespace bingle {

// The goods of the shop; the result boards' offers sell by the same lists.
struct ShopItem {
    const char* key;  // its ownership value in game-data.txt and Globals
    int price;        // 0: the default, never for sale
};
struct PowerPack {
    const char* id;   // the buy button's id
    const char* key;  // the count in game-data.txt and Globals
    int pack;
    int price;
    const char* bought;  // the congratulation
};
const std::array<ShopItem, 4>& shopCharacters();
const std::array<ShopItem, 3>& shopSceneries();
const std::array<PowerPack, 3>& shopPowers();

// A Globals field by its saved name ("buyChar2", "TarvoPower3"); nullptr for
// other names.
int* shopGlobal(Globals& g, const std::string& key);

class Shop : public engine::Scene {
  public:
    explicit Shop(Game& game) : game_(game) {}
    std::shared_ptr<engine::Group> create() override;

    enum class Kind { Character, Scenery };
    static constexpr float kTabX = 47, kTabTop = 92, kTabGap = 45;

  private:
    struct Controls {
        std::shared_ptr<engine::Button> buy, owned;
        std::shared_ptr<engine::Image> inUse;
    };
    void buildTabs();
    void buildItemPage(Kind kind);
    void buildPowersPage();
    void selectTab(int tab);
    void showValue(Controls& c, int value);
    void buyItem(Kind kind, int i);
    void useItem(Kind kind, int i);
    void buyPower(int i);
    void notEnoughCoins(const std::string& message);
    void openFreeCoins();
    void close();
    void showBalance();
    bool blocked() const { return game_.g.buttonActive != 0; }

    Game& game_;
    std::shared_ptr<engine::Group> group_;
    std::array<std::shared_ptr<engine::Group>, 3> pages_;
    std::array<std::shared_ptr<engine::Image>, 3> tabOn_;
    std::array<std::shared_ptr<engine::Button>, 3> tabOff_;
    std::array<Controls, 4> chars_;
    std::array<Controls, 3> scenes_;
    std::shared_ptr<engine::Text> balance_;
};

}  // namespace bingle
