#pragma once
#include <memory>

#include "game/level_context.hpp"

namespace bingle {

// Every object below removes itself, its body and whatever it runs on the
// global "destroy" event.

// The launch stand: two posts and the resting band.
struct Stand {
    std::shared_ptr<engine::Group> group;
    std::shared_ptr<engine::Image> stand1, stand2;
    std::shared_ptr<engine::Line> staticLine;
};

struct Coin {
    std::shared_ptr<engine::Sprite> sprite;
    std::shared_ptr<engine::Body> body;
};

struct Spring {
    std::shared_ptr<engine::Group> group;
    std::shared_ptr<engine::Body> body;
    float xForce = 5, yForce = -20;
    engine::TweenHandle squash;
    bool squashing = false;
    engine::TweenHandle hold;  // the character on its way to the spring

    // Catches the character's body and throws it with (xForce, yForce).
    void springAnimation(const std::shared_ptr<engine::Body>& character);
    LevelContext* level = nullptr;
    std::weak_ptr<Spring> self;
};

struct Cannon {
    std::shared_ptr<engine::Sprite> sprite;
    std::weak_ptr<engine::Sprite> monkey;

    // Fires one monkey from the cannon's point.
    void monkeyAnimation();
    void destroy();
    LevelContext* level = nullptr;
    std::weak_ptr<engine::Body> monkeyBody;
};

struct Barrel {
    std::shared_ptr<engine::Image> image;
    std::shared_ptr<engine::Body> body;
    float xOrig = 0, yOrig = 0, xDistance = 0, yDistance = 0;
    engine::TweenHandle tween;
    void move(const MoveEvent& e);
    LevelContext* level = nullptr;
    std::weak_ptr<Barrel> self;
    void leg();
};

// Each builds its object from its record into the stage group, in the order
// called.
std::shared_ptr<Stand> createStand(LevelContext& level, const nlohmann::json& record);
std::shared_ptr<Coin> createCoin(LevelContext& level, const nlohmann::json& record);
std::shared_ptr<Spring> createSpring(LevelContext& level, const nlohmann::json& record);
std::shared_ptr<Cannon> createCannon(LevelContext& level, const nlohmann::json& record);
std::shared_ptr<Barrel> createBarrel(LevelContext& level, const nlohmann::json& record);

// The sceneries: the fairground ("theme1"), the city stage ("theme2"), the
// big top ("background"); the city stage's front strip ("theme2Border").
// A scenery goes to the bottom of the stage group, the strip on top of it
// (the scene brings it to the front once the level objects are in place).
std::shared_ptr<engine::Group> createScenery(LevelContext& level, Scenery which);
std::shared_ptr<engine::Group> createCityStageFront(LevelContext& level);
// A scenery of one still picture, put under everything on the stage.
std::shared_ptr<engine::Group> createStillScenery(LevelContext& level, const char* name,
                                                  const char* file);
std::shared_ptr<engine::Group> createFairground(LevelContext& level);
std::shared_ptr<engine::Group> createCityStage(LevelContext& level);
std::shared_ptr<engine::Group> createBigTop(LevelContext& level);

}  // namespace bingle
