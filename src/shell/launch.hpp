#pragma once
#include "shell/game.hpp"

namespace bingle {

// The launch sequence: connectivity check, database, resume handling, then
// the menu with a fade.
void launch(Game& game);

}  // namespace bingle
