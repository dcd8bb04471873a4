/*
 * Declares the help screen, a scene that builds its pages in create() and keeps the current page
 * and swipe state between touches.
 */
#pragma once
#include "engine/runtime.hpp"
#include "game/game.hpp"

namespace bingle {

class Help : public engine::Scene {
  public:
    explicit Help(Game& game) : game_(game) {}
    std::shared_ptr<engine::Group> create() override;

    static constexpr int kPages = 7;
    static constexpr float kSwipe = 15;
    static constexpr double kSlideMs = 500;

    int page() const { return page_; }  // 1-based

  private:
    bool onSwipe(const engine::TouchEvent& e);
    void slide(int direction);

    Game& game_;
    std::shared_ptr<engine::Group> group_, pages_;
    std::shared_ptr<engine::Image> marker_;
    int page_ = 1;
    bool sliding_ = false;
    // Where the current touch began; empty between touches.
    std::optional<float> startX_;
};

}  // namespace bingle
