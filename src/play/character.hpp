#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/physics.hpp"
#include "game/level_context.hpp"

namespace bingle {

struct Ring;
struct Stand;

// What makes one performer different from another; everything else is the
// shared design of Character.
struct CharacterKind {
    std::string module;
    std::string restFile;
    float restWidth, restHeight;
    float referenceBelowTop;  // the band crosses the resting picture here
    std::string sheetFile;
    float frameWidth, frameHeight;
    int frames, columns;
    std::vector<engine::SpriteSequence> sequences;
    float density;
    std::vector<engine::Vec2> polygon;
    std::string shockFile;
    float shockWidth, shockHeight;
    bool frozenAtRim;  // true: stays at the rim until the shock or burn ends
    float previewFraction;
    bool stillFlightWhenBarelyMoved;  // the magician's "movingClownAnimation1"
    bool has(const std::string& sequence) const;
};

// The stand record extended by the gameplay scene.
struct CharacterSetup {
    float x = 0, y = 0;  // rest position: the middle of the band
    float force = 10;
    std::shared_ptr<Stand> stand;
    std::shared_ptr<std::vector<std::shared_ptr<Ring>>> rings;
    Scoreboard* scoreboardGroup = nullptr;
    int retryCount = 3;
    int minRetryCount = 1;
};

class Character : public CharacterState {
  public:
    Character(LevelContext& level, CharacterSetup setup, const CharacterKind& kind);
    ~Character() override;

    std::string name = "clown";
    float xOrig, yOrig;
    float force;
    int retryCount, totalLife, minRetryCount;
    std::shared_ptr<std::vector<std::shared_ptr<Ring>>> rings;
    std::shared_ptr<Stand> stand;
    Scoreboard* scoreboardGroup;

    const CharacterKind& kind() const { return kind_; }
    std::shared_ptr<engine::Image> image() const { return image_; }
    std::shared_ptr<engine::Line> line() const { return line_; }
    std::shared_ptr<engine::Group> trajectoryGroup() const { return trajectoryGroup_; }
    std::shared_ptr<engine::Sprite> flightSprite() const { return movingClown_; }
    std::shared_ptr<engine::Body> flightBody() const { return movingBody_; }
    bool flying() const { return static_cast<bool>(movingClown_); }
    int coinDisplayTotal() const { return coinTotal_; }
    float centreOffset() const { return c_; }

    // Geometry helpers.
    static double GetAngle(engine::Vec2 a, engine::Vec2 b);  // radians, a towards b
    static double Distance(engine::Vec2 a, engine::Vec2 b);

    void createBand();
    void plotTrajectory();
    void reset();

  private:
    bool touch(const engine::TouchEvent& e);
    void release();
    void createMovingClown();
    void onContact(const engine::Collision& c);
    void rimHit(Ring& ring, int element);
    void shockBlink(int step);
    void endShock();
    void frameTest();
    void stuckTest();
    void increaseLife(int retry);
    void destroy();
    Ring* ringOf(const engine::DisplayObject* obj) const;

    LevelContext& level_;
    const CharacterKind& kind_;
    float c_;
    std::shared_ptr<engine::Image> image_;
    std::shared_ptr<engine::Line> line_;
    std::shared_ptr<engine::Group> trajectoryGroup_;
    std::shared_ptr<engine::Sprite> movingClown_;
    std::shared_ptr<engine::Body> movingBody_;
    std::shared_ptr<engine::Sprite> fire_;
    std::shared_ptr<engine::Image> shock_;
    std::optional<engine::Vec2> grab_;  // x0, y0
    engine::Vec2 touchStart_, lastMovePos_;
    bool contactsOff_ = false;
    bool springPlayed_ = false;
    bool shockEnded_ = false;
    // The physics step from which the flight has stayed slower than the
    // stuck tests' speed; empty while it moves or is held static.
    std::optional<std::uint64_t> stillSince_;
    engine::Subscription frameTest_;
    int coinTotal_ = 0;
    std::shared_ptr<engine::Group> owner_;  // owns the character's listeners
};

// Builds the character in use by the ownership globals.
const CharacterKind& characterInUse(const Globals& g);

}  // namespace bingle
