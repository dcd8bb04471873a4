#pragma once
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "editor/editor_objects.hpp"
#include "engine/physics.hpp"
#include "engine/runtime.hpp"
#include "game/game.hpp"

namespace bingle {

// The level editor: the stage at full size under a sliding palette, and
// buttons that save the level, play it, or save a picture of it.
class CreateLevel : public engine::Scene {
  public:
    explicit CreateLevel(Game& game) : game_(game) {}
    ~CreateLevel() override;
    std::shared_ptr<engine::Group> create() override;

    static constexpr const char* kLevelFile = "level-created.txt";

    // The level layer: the backdrop and the objects, all that is written out.
    const std::shared_ptr<engine::Group>& stageGroup() const { return stageGroup_; }
    LevelCreator& creator() { return *creator_; }

    // What the buttons do.
    void save();
    void play();
    // The file name of the picture, empty when it could not be saved.
    std::string capture();

  private:
    void addButton(const std::string& label, float width, float right,
                   std::function<void()> onRelease);

    // Copies the file of a level loaded in part aside, once, before Save
    // replaces it; false when it is still there and could not be copied.
    bool keepWholeLevel();

    Game& game_;
    std::shared_ptr<engine::Group> view_, stageGroup_;
    // The file a level was loaded from in part; cleared once it is copied aside.
    std::optional<std::filesystem::path> wholeLevel_;
    std::unique_ptr<engine::Physics> physics_;
    std::unique_ptr<LevelCreator> creator_;
};

}  // namespace bingle
