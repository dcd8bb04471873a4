#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/level_context.hpp"

namespace bingle {

struct Ring;

// One picture of a ring, placed in the ring's own frame (before the ring's
// rotation and scale).
struct RingPicture {
    std::string file;
    float width = 0, height = 0;  // the picture, or one frame of a sheet
    int frames = 0, columns = 0;  // frames > 0: a sprite of a sheet
    engine::SpriteSequence sequence;
    engine::Vec2 at;  // centre
    float rotation = 0;
    bool playing = false;  // runs from creation

    static RingPicture image(std::string file, float width, float height) {
        RingPicture p;
        p.file = std::move(file);
        p.width = width;
        p.height = height;
        return p;
    }
};

// The three sensors: the pass zone across the opening and a rim at each of
// its ends. Distances along the opening are at scale 1.
struct RingBodyShape {
    bool upright = false;                // the opening runs along y (the character passes sideways)
    bool scaled = true;                  // lengths along the opening grow with the scale along it
    float passHalf = 0, passAcross = 0;  // half sizes of the pass zone
    float rimFrom = 0, rimTo = 0, rimAcross = 0;  // a rim's ends from the centre, half thickness
};

// What makes one kind of ring different from the others.
struct RingKind {
    std::string type;
    RingPicture back, front;
    std::vector<RingPicture> decorations;  // drawn over the halves, in order
    RingBodyShape body;
    // Moves along one axis only, the one with the longer track.
    bool oneAxisMotion = false;

    // The copy drawn over the character while it is inside the ring.
    RingPicture copy;
    // Replaces `copy` when the character falls and the ring stands at a
    // multiple of 90 degrees.
    std::optional<RingPicture> copyFallingSquare;
    // Turned by 180 degrees when the character falls and the ring lies at 0
    // or 180 degrees.
    bool copyTurnsWhenFalling = false;
    bool copyAlwaysFollows = false;  // else it follows only a moving ring
    bool copyOutlivesContact = false;

    // Wires the animations that start one another.
    std::function<void(const std::shared_ptr<Ring>&)> chain;
};

const RingKind& fireRing();
const RingKind& electricalRing();
const RingKind& quadRing();
const RingKind& squareRing();
// nullptr for a type that is not a ring.
const RingKind* ringKind(const std::string& type);

// The body elements of a ring shape at a scale: pass zone, then the rim on
// the negative side, then the one on the positive side.
std::vector<engine::Element> ringElements(const RingBodyShape& shape, float xScale, float yScale);

// Plays one pass of a sprite from its first frame; anything else is left alone.
void playPass(const std::shared_ptr<engine::DisplayObject>& object);

// A ring of any kind: the shared design. Each kind (ring-fire,
// ring-electrical, ring-quad, ring-square) is a table of differences.
//
// The body is attached to `group`, so in a contact the ring is the one whose
// `group` is the collision's otherObject (or whose `body` is its other).
struct Ring {
    std::string name = "ring";
    std::string type;  // "fire", "electrical", "quad", "square"
    float xOrig = 0, yOrig = 0;
    float xDistance = 0, yDistance = 0, velocity = 50;
    std::string flyDirection = "none";

    std::shared_ptr<engine::Group> group;  // position, rotation and scale of the ring
    std::shared_ptr<engine::Body> body;    // static; elements 1 pass zone, 2 and 3 rims
    std::shared_ptr<engine::DisplayObject> backRing, frontRing;
    std::vector<std::shared_ptr<engine::DisplayObject>> decorations;
    std::weak_ptr<engine::DisplayObject> tmpFrontRing;  // the contact copy (a group)
    std::weak_ptr<engine::DisplayObject> tmpPicture;    // the picture inside it
    engine::TweenHandle tween;                          // motion or leave

    // Written by the character only.
    int part = 0;
    std::optional<bool> clownPassed;

    // MoveUp: the ring leaves the stage and removes itself.
    void move(const MoveEvent& e);
    void destroy();
    bool leaving() const { return leaving_; }
    bool destroyed() const { return destroyed_; }

    // Internals shared by the kinds.
    LevelContext* level = nullptr;
    const RingKind* kind = nullptr;
    bool leaving_ = false;
    void fly();
    // Called after the ring's own handling of a character's contact.
    std::function<void(Ring&, const engine::Collision&)> onContact;

    void contact(const engine::Collision& c);
    void showCopy(const engine::Collision& c);
    void removeCopy();

    std::weak_ptr<Ring> self_;
    engine::Subscription destroySub_;
    int inside_ = 0;  // character contacts open on any element
    bool destroyed_ = false;
};

// Builds the ring of the record's type into the stage group; nullptr for a
// type that is not a ring.
std::shared_ptr<Ring> createRing(LevelContext& level, const nlohmann::json& record);

}  // namespace bingle
