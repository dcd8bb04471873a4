#pragma once
#include <cmath>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/physics.hpp"
#include "engine/runtime.hpp"
#include "game/game.hpp"

namespace bingle {

class Character;

// The part of the character that level objects see: the coin raises its
// count, the spring throws its flight body.
struct CharacterState {
    virtual ~CharacterState() = default;
    int coinsCollected = 0;
    std::weak_ptr<engine::DisplayObject> movingClown;  // the flight sprite while a flight lasts
    std::weak_ptr<engine::Body> movingBody;
};

// What a character tells the HUD: an attempt was used, or the level ended.
enum class UpdatePhase { AttemptUsed, LevelComplete, GameOver };
struct UpdateEvent {
    UpdatePhase phase = UpdatePhase::AttemptUsed;
    int attemptsLeft = 0;
    int minRetryCount = 1;
    const Character* target = nullptr;
};

// The receiver of "update" events; the HUD implements it.
class Scoreboard {
  public:
    virtual ~Scoreboard() = default;
    virtual void update(const UpdateEvent& e) = 0;
};

// Sent to one object: a passed ring leaves (MoveUp); a barrel starts, stops
// or ends its motion.
enum class MovePhase { MoveUp, Start, Stop, End };
struct MoveEvent {
    MovePhase phase;
};

// One running level: what every object of it shares. Made by the gameplay
// scene for each level start and gone with it.
struct LevelContext {
    Game& game;
    engine::Runtime& rt;
    engine::Physics& physics;
    std::shared_ptr<engine::Group> view;  // "TarvoGroup", the stage group
    CharacterState* character = nullptr;  // set once the character is built
    // Set by the HUD at the level's first end, won or lost. A level ends
    // once: whatever its other checks report after that counts for nothing.
    bool ended = false;
};

// Reading level records: a missing member or one of the wrong type takes
// its default, never an exception.
inline float recordNumber(const nlohmann::json& r, const char* key, float def) {
    auto it = r.find(key);
    if (it == r.end() || !it->is_number()) return def;
    double v = it->get<double>();
    return std::isfinite(v) ? static_cast<float>(v) : def;
}
inline std::string recordString(const nlohmann::json& r, const char* key, const std::string& def) {
    auto it = r.find(key);
    if (it == r.end() || !it->is_string()) return def;
    return it->get<std::string>();
}

}  // namespace bingle
