#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/runtime.hpp"
#include "game/game.hpp"
#include "play/level_stage.hpp"

namespace bingle {

// The one entrance to every level start: books the start, decodes the
// level's document and starts the gameplay scene with it.
class LevelPlayer : public engine::Scene {
  public:
    // Where the document of level n comes from; by default the level table
    // (and the editor's level). A test hands in a document of its own.
    using LevelSource = std::function<std::optional<std::string>(int n)>;

    explicit LevelPlayer(Game& game, LevelStage::HudFactory hud = {}, LevelSource source = {})
        : game_(game), hud_(std::move(hud)), source_(std::move(source)) {}
    std::shared_ptr<engine::Group> create() override;
    LevelStage* levelStage() const { return levelStage_.get(); }

  private:
    Game& game_;
    LevelStage::HudFactory hud_;
    LevelSource source_;
    std::unique_ptr<LevelStage> levelStage_;
};

}  // namespace bingle
