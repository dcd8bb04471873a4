#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "play/levelContext.hpp"

namespace bingle {

// A ring of any kind: the shared design. Each kind (ring-fire,
// ring-electrical, ring-quad, ring-square) is a table of differences.
struct Ring {
    std::string name = "ring";
    std::string type;  // "fire", "electrical", "quad", "square"
    float xOrig = 0, yOrig = 0;
    float xDistance = 0, yDistance = 0, velocity = 50;
    std::string flyDirection = "none";

    std::shared_ptr<engine::Group> group;  // position, rotation and scale of the ring
    std::shared_ptr<engine::Body> body;    // static; elements 1 pass zone, 2 and 3 rims
    std::shared_ptr<engine::DisplayObject> backRing, frontRing;
    std::weak_ptr<engine::DisplayObject> tmpFrontRing;  // the contact copy
    engine::TweenHandle tween;                           // motion or leave

    // Written by the character only.
    int part = 0;
    std::optional<bool> clownPassed;

    // "moveUp": the ring leaves the stage and removes itself.
    void move(const MoveEvent& e);
    void destroy();
    bool leaving() const { return leaving_; }

    // Internals shared by the kinds.
    LevelContext* level = nullptr;
    bool leaving_ = false;
    void fly();
    std::function<void(Ring&, const engine::Collision&)> onContact;
};

// Builds the ring of the record's type into the stage group; nullptr for a
// type that is not a ring.
std::shared_ptr<Ring> createRing(LevelContext& level, const nlohmann::json& record);

}  // namespace bingle
