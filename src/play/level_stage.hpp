#pragma once
#include <memory>
#include <vector>

#include "engine/physics.hpp"
#include "game/level_context.hpp"
#include "play/character.hpp"

namespace bingle {

struct Ring;
struct Stand;

// The gameplay scene's level: builds the stage from a level document, wires
// the character to the rings, the stand and the HUD, plays the intro, and
// tears it all down on "destroy".
class LevelStage {
  public:
    // `hud` receives the character's updates; the scoreboard builds itself
    // into the view when given as a factory.
    using HudFactory = std::function<std::shared_ptr<engine::DisplayObject>(
        LevelContext&, int retryCount, int minRetryCount, Scoreboard*&)>;
    LevelStage(Game& game, HudFactory hud = {});
    ~LevelStage();

    // `doc` must have passed levels::decode.
    void start(const nlohmann::json& doc);

    const std::shared_ptr<engine::Group>& root() const { return root_; }
    const std::shared_ptr<engine::Group>& view() const { return view_; }
    const std::shared_ptr<engine::Group>& introLayer() const { return intro_; }
    engine::Physics& physics() { return *physics_; }
    LevelContext& level() { return *level_; }
    Character* character() const { return character_.get(); }
    const std::vector<std::shared_ptr<Ring>>& allRings() const { return allRings_; }
    std::shared_ptr<std::vector<std::shared_ptr<Ring>>> rings() const { return rings_; }
    std::shared_ptr<engine::Image> instructions() const { return instructions_; }
    std::shared_ptr<engine::DisplayObject> hud() const { return hud_; }
    std::shared_ptr<engine::DisplayObject> border() const { return border_; }

    static constexpr double kNumberSoundMs = 400, kRevealMs = 750, kIntroGoneMs = 1000;

  private:
    void runIntro();
    void reveal();
    void destroy();

    Game& game_;
    HudFactory hudFactory_;
    std::shared_ptr<engine::Group> root_;  // holds the intro layer above the view
    std::shared_ptr<engine::Group> view_, intro_;
    std::unique_ptr<engine::Physics> physics_;
    std::unique_ptr<LevelContext> level_;
    std::unique_ptr<Character> character_;
    std::vector<std::shared_ptr<Ring>> allRings_;
    std::shared_ptr<std::vector<std::shared_ptr<Ring>>> rings_;
    std::vector<std::shared_ptr<void>> objects_;
    std::shared_ptr<engine::Image> instructions_;
    std::shared_ptr<engine::DisplayObject> hud_, border_;
    Scoreboard* scoreboard_ = nullptr;
};

}  // namespace bingle
