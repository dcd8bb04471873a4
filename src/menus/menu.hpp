#pragma once
#include "engine/runtime.hpp"
#include "shell/game.hpp"

namespace bingle {

// A picture that acts as a button through rectangles of its own: a press
// area, an area whose leaving releases the pressed look, an area whose
// entering presses again, and where a release fires.
struct SpriteButtonAreas {
    engine::Box press, leave, enter, fire;
    bool fireOnlyPressed = false;
    float pressedScale = 0.9f;
    // The shop sprite's areas (menu and free coins board alike).
    static SpriteButtonAreas shop(engine::Vec2 centre) {
        SpriteButtonAreas a;
        a.press = {centre.x - 53, centre.y - 21, 106, 42};
        a.leave = {centre.x - 85, centre.y - 34, 170, 68};
        a.enter = a.leave;
        a.fire = a.press;
        a.fireOnlyPressed = true;
        a.pressedScale = 0.8f;
        return a;
    }
};

class SpriteButton {
  public:
    SpriteButton(std::shared_ptr<engine::DisplayObject> look, SpriteButtonAreas areas)
        : look_(std::move(look)), a_(areas) {}
    // True when the touch was taken; `fire` runs on a release that counts.
    bool began(float x, float y);
    void moved(float x, float y);
    bool ended(float x, float y);  // true when it fires
    void cancel();
    bool tracking() const { return tracking_; }
    bool pressed() const { return pressed_; }

  private:
    void setPressed(bool p);
    std::weak_ptr<engine::DisplayObject> look_;
    SpriteButtonAreas a_;
    bool tracking_ = false, pressed_ = false;
};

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
    bool blocked() const { return game_.g.freecoinsPopupFlag != 0; }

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
