#pragma once
#include "engine/runtime.hpp"

namespace shell {

// Registers every scene of the game with the runtime's scene manager.
void registerScenes(engine::Runtime& rt);

}  // namespace shell
