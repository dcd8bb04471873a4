/*
 * Declares the shop scene, which holds the widgets of its pages and tabs, while the balance and
 * what the player owns stay in the shared game state.
 */
#pragma once
#include <array>
#include <memory>
#include <string>

#include "engine/runtime.hpp"
#include "game/game.hpp"
#include "game/goods.hpp"

namespace bingle {

class Shop : public engine::Scene {
  public:
    explicit Shop(Game& game) : game_(game) {}
    std::shared_ptr<engine::Group> create() override;

    static constexpr float kTabX = 47, kTabTop = 92, kTabGap = 45;

  private:
    // The controls of one character or scenery item; showValue() picks which of them is seen.
    struct Controls {
        std::shared_ptr<engine::Button> buy, owned;
        std::shared_ptr<engine::Image> inUse;
    };
    void buildTabs();
    void buildItemPage(ItemKind kind);
    void buildPowersPage();
    void selectTab(int tab);
    void showValue(Controls& c, Ownership value);
    void buyItem(ItemKind kind, std::size_t k);
    void useItem(ItemKind kind, std::size_t k);
    void buyPower(Power power);
    Controls& controls(ItemKind kind, std::size_t k);
    void notEnoughCoins(const std::string& message);
    void openFreeCoins();
    void close();
    void showBalance();
    // Asked by the button handlers before they act, so taps do nothing while a dialog is open.
    bool blocked() const { return game_.g.modalOpen; }

    Game& game_;
    std::shared_ptr<engine::Group> group_;
    // Index 0 is characters, 1 powers and 2 scenery; the two tab arrays below use the same order.
    std::array<std::shared_ptr<engine::Group>, 3> pages_;
    std::array<std::shared_ptr<engine::Image>, 3> tabOn_;
    std::array<std::shared_ptr<engine::Button>, 3> tabOff_;
    EnumArray<Performer, Controls> chars_;
    EnumArray<Scenery, Controls> scenes_;
    std::shared_ptr<engine::Text> balance_;
};

}  // namespace bingle
