#pragma once
#include "engine/runtime.hpp"
#include "game/game.hpp"
#include "game/sprite_button.hpp"

namespace bingle {

class Menu : public engine::Scene {
  public:
    explicit Menu(Game& game) : game_(game) {}
    std::shared_ptr<engine::Group> create() override;
    // Every picture the menu may show as it opens (both looks of the sound
    // switches): the game's start decodes them while the window opens.
    static std::vector<std::string> pictures();

    // The settings strip's mask offsets: rolled in hides it behind the
    // settings button, rolled out shows all of it.
    static constexpr float kStripIn = -40, kStripOut = 125;
    static constexpr double kRollMs = 500;
    static inline const engine::Box kStripArea{5, 40, 185, 40};  // 5 < x < 190, 40 < y < 80
    static constexpr engine::Vec2 kShopSprite{425, 245};
    static constexpr double kShopReplayMs = 3000;

  private:
    void firstEntry();
    void seedTable();
    void buildScreen();
    void buildStrip();
    void buildShareButtons();
    void rollStrip(bool out);
    void cancelReplayTimers();
    void leaveTo(const std::string& scene);
    bool onBackground(const engine::TouchEvent& e);
    void refreshSwitches();
    void toggleMusic();
    void toggleSound();
    bool blocked() const { return game_.g.freeCoinsOpen; }

    Game& game_;
    std::shared_ptr<engine::Group> group_;
    std::shared_ptr<engine::Group> strip_;
    std::shared_ptr<engine::Sprite> helpFigure_, playSprite_, shopSprite_;
    std::shared_ptr<engine::Button> musicOn_, musicOff_, soundOn_, soundOff_;
    std::unique_ptr<SpriteButton> play_, shop_;
    engine::TimerHandle helpTimer_, shopTimer_;
    bool stripOut_ = false;
    engine::TweenHandle stripTween_;
};

}  // namespace bingle
