/*
 * Declares the level selection scene, with its limits, its price and the page and swipe state that
 * its handlers share.
 */
#pragma once
#include "engine/runtime.hpp"
#include "game/game.hpp"

namespace bingle {

class LevelSelection : public engine::Scene {
  public:
    explicit LevelSelection(Game& game) : game_(game) {}
    std::shared_ptr<engine::Group> create() override;
    // Swipes stop turning pages once the scene is being unloaded.
    void unloadMe() override { swipeEnabled_ = false; }

    static constexpr int kLevels = 50;
    static constexpr int kUnlockPrice = 75000;
    static constexpr float kSwipe = 20;
    static constexpr double kSlideMs = 500;
    static constexpr double kMusicDelayMs = 1800;
    // Fifty levels at twelve a page need five pages, the last holding two; change this together
    // with kLevels.
    static constexpr int kPages = 5;
    // Centre of level n's hat in the hat layer.
    static engine::Vec2 hatPosition(int n);

    int page() const { return page_; }

  private:
    void buildHats(int lastOpen);
    void buildUnlockPanel();
    void choose(int level);
    void locked();
    void buy();
    bool onSwipe(const engine::TouchEvent& e);
    void slide(int direction);

    Game& game_;
    std::shared_ptr<engine::Group> group_, hats_, marker_;
    std::shared_ptr<engine::Group> panel_;
    std::shared_ptr<engine::Image> markerImage_;
    // Counts from 0, so the layer's x is -480 times this.
    int page_ = 0;
    bool swipeEnabled_ = true;
    bool sliding_ = false;
    std::optional<float> startX_;
};

}  // namespace bingle
