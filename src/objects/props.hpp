#pragma once
#include <memory>

#include "play/levelContext.hpp"

namespace bingle {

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
};

struct Cannon {
    std::shared_ptr<engine::Sprite> sprite;
    std::weak_ptr<engine::Sprite> monkey;
};

struct Obstacle {
    std::shared_ptr<engine::Image> image;
    std::shared_ptr<engine::Body> body;
    float xOrig = 0, yOrig = 0, xDistance = 0, yDistance = 0;
    engine::TweenHandle tween;
    void move(const MoveEvent& e);
};

// Each builds its object from its record into the stage group, in the order
// called.
std::shared_ptr<Stand> createStand(LevelContext& level, const nlohmann::json& record);
std::shared_ptr<Coin> createCoin(LevelContext& level, const nlohmann::json& record);
std::shared_ptr<Spring> createSpring(LevelContext& level, const nlohmann::json& record);
std::shared_ptr<Cannon> createCannon(LevelContext& level, const nlohmann::json& record);
std::shared_ptr<Obstacle> createObstacle(LevelContext& level, const nlohmann::json& record);

// The sceneries: 1 theme1, 2 theme2, 3 background; theme2's border strip.
std::shared_ptr<engine::Group> createScenery(LevelContext& level, int which);
std::shared_ptr<engine::Group> createTheme2Border(LevelContext& level);

}  // namespace bingle
