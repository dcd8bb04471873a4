#pragma once
#include <memory>

#include "engine/runtime.hpp"
#include "play/Tarvo.hpp"
#include "shell/game.hpp"

namespace bingle {

// The one entrance to every level start: books the start, decodes the
// level's document and starts the gameplay scene with it.
class LevelPlayer : public engine::Scene {
  public:
    explicit LevelPlayer(Game& game, Tarvo::HudFactory hud = {})
        : game_(game), hud_(std::move(hud)) {}
    std::shared_ptr<engine::Group> create() override;
    Tarvo* tarvo() const { return tarvo_.get(); }

  private:
    Game& game_;
    Tarvo::HudFactory hud_;
    std::unique_ptr<Tarvo> tarvo_;
};

}  // namespace bingle
