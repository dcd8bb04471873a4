#pragma once
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/physics.hpp"
#include "engine/runtime.hpp"
#include "game/game.hpp"
#include "game/level_context.hpp"
#include "objects/props.hpp"
#include "objects/ring.hpp"

namespace bingle {

// One object on the editor's level layer: the game's own object, stilled,
// with the handles the editor adds to it.
struct EditorObject {
    std::string name;  // "ring", "stand", "spring", "coin", "cannon", "obstacle1"
    std::weak_ptr<engine::DisplayObject> view;  // what is dragged and written
    float x0 = 0, y0 = 0;                       // touch minus position during a drag

    std::shared_ptr<Ring> ring;
    std::shared_ptr<engine::Rect> horizontalMovingRing, verticalMovingRing;
    std::shared_ptr<engine::Circle> rotator;

    std::shared_ptr<Spring> spring;
    std::shared_ptr<engine::Circle> forceHandle;
    std::weak_ptr<engine::Line> guide;
    bool forcesSet = false;  // loaded with forces or set with the handle

    std::shared_ptr<Coin> coin;
    std::shared_ptr<Cannon> cannon;
    std::shared_ptr<Barrel> barrel;
    std::shared_ptr<Stand> stand;
};

// The editor's working parts: the object makers, the palette panel, loading
// and writing level documents. Objects go on top of the level layer.
class LevelCreator {
  public:
    LevelCreator(Game& game, engine::Physics& physics, std::shared_ptr<engine::Group> layer);

    static constexpr float kStandX = 20, kStandY = 200;
    static constexpr float kPanelClosedX = -440;
    static constexpr double kSlideMs = 600, kStandMoveMs = 100;
    static constexpr const char* kFullTitle = "Level full";

    // The palette panel, closed, with the stand that moves onto the layer
    // shortly after.
    std::shared_ptr<engine::Group> createObjectGroup(float x, float y);
    bool isOpen() const { return isOpen_; }
    const std::shared_ptr<engine::Group>& panel() const { return panel_; }
    const std::shared_ptr<engine::Image>& arrow() const { return arrow_; }
    // The template of a kind ("fire", "quad", "square", "electrical", "spring",
    // "cannon", "obstacle1", "coin").
    std::shared_ptr<engine::DisplayObject> paletteTemplate(const std::string& kind) const;

    // Makers: each takes a record (at least x and y).
    std::shared_ptr<EditorObject> createFireRing(const nlohmann::json& r);
    std::shared_ptr<EditorObject> createElectricalRing(const nlohmann::json& r);
    std::shared_ptr<EditorObject> createQuadRing(const nlohmann::json& r);
    std::shared_ptr<EditorObject> createSquareRing(const nlohmann::json& r);
    std::shared_ptr<EditorObject> createSpring(const nlohmann::json& r);
    std::shared_ptr<EditorObject> createCoin(const nlohmann::json& r);
    std::shared_ptr<EditorObject> createCannon(const nlohmann::json& r);
    std::shared_ptr<EditorObject> createBarrel(const nlohmann::json& r);
    std::shared_ptr<EditorObject> createStand(const nlohmann::json& r);

    // Makes every known record of doc's objects on the layer, as many as a
    // level may hold; returns the stand's record (the last one), if any.
    std::optional<nlohmann::json> createLevelObjects(const nlohmann::json& doc);
    // Known records of the last document loaded that found no room.
    std::size_t leftOut() const { return leftOut_; }
    // The layer holds as many objects as a level may, the stand included.
    bool isFull() const;
    // The "Level full" alert, with `text`.
    void tellFull(const std::string& text);
    // The layer as a level document.
    nlohmann::json getLevelData() const;

    // Objects on the layer, in the order they were made.
    std::vector<std::shared_ptr<EditorObject>> objects() const;
    std::shared_ptr<EditorObject> objectOf(const engine::DisplayObject& view) const;
    std::shared_ptr<EditorObject> stand() const { return stand_; }
    void remove(const std::shared_ptr<EditorObject>& o);

  private:
    std::shared_ptr<EditorObject> makeRing(const std::string& type, const nlohmann::json& r,
                                           LevelContext& where);
    std::shared_ptr<EditorObject> make(const std::string& kind, const nlohmann::json& r,
                                       LevelContext& where);
    void addRingHandles(const std::shared_ptr<EditorObject>& o);
    void addForceHandle(const std::shared_ptr<EditorObject>& o);
    void makeEditable(const std::shared_ptr<EditorObject>& o);
    bool drag(EditorObject& o, const engine::TouchEvent& e);
    void toPicture(const std::shared_ptr<EditorObject>& o, float scale);
    void slidePanel();

    Game& game_;
    engine::Runtime& rt_;
    engine::Physics& physics_;
    std::shared_ptr<engine::Group> layer_;
    LevelContext level_;
    std::unique_ptr<LevelContext> panelLevel_;
    std::vector<std::shared_ptr<EditorObject>> objects_;
    std::shared_ptr<EditorObject> stand_;
    // The layer's place of the loaded level's stand record, if any.
    std::optional<std::size_t> standAt_;
    std::shared_ptr<engine::Group> panel_;
    std::shared_ptr<engine::Image> arrow_;
    std::vector<std::pair<std::string, std::shared_ptr<EditorObject>>> templates_;
    engine::TweenHandle slide_, turn_;
    bool isOpen_ = false;
    std::size_t leftOut_ = 0;
};

// Writes doc as JSON into the file `name` of `dir`, by default the documents
// directory; false, and nothing written, when that cannot be done.
bool writeLevelData(const Game& game, const std::string& name, const nlohmann::json& doc,
                    const std::optional<std::filesystem::path>& dir = std::nullopt);
// Reads the designer's saved level: the documents directory's copy, else the
// one beside the resources; empty when neither is there or usable. A copy in
// the documents directory that cannot be used is kept aside, never lost.
// `from`, when given, is set to the file the level came from.
std::optional<nlohmann::json> readLevelData(const Game& game, const std::string& name,
                                            std::filesystem::path* from = nullptr);
// "level-created.3.txt" for ("level-created.txt", 3).
std::string numberedName(const std::string& name, int n);
// Copies a file to the first free numberedName beside it, counting from 1,
// never replacing anything; the copy's path, or nullopt when none was made.
std::optional<std::filesystem::path> keepNumberedCopy(const std::filesystem::path& file);
// "level-" and the device's year, month, day, hour and minute joined by "-",
// without leading zeros.
std::string getTimeString(const engine::DeviceClock& clock);
// The angle from a to b in radians, over all four quadrants.
float GetAngle(engine::Vec2 a, engine::Vec2 b);
float Distance(engine::Vec2 a, engine::Vec2 b);

}  // namespace bingle
