#pragma once
#include "game/game.hpp"

namespace bingle {

// Registers every scene of the game with the runtime's scene manager.
void registerScenes(Game& game);

}  // namespace bingle
