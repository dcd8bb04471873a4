#pragma once
#include <string>
#include <vector>

#include "game/game.hpp"

namespace bingle {

// The launch sequence: the connectivity check started (it answers during a
// later frame), database, resume handling, then `firstScene` with a fade.
void launch(Game& game, const std::string& firstScene = "menu");
// The pictures `firstScene` shows as it opens, for the window to decode while
// it opens (engine::AppOptions::decodeAhead); none for a scene without a list.
std::vector<std::string> firstScreenPictures(const std::string& firstScene = "menu");
// The level-editor program's start: the launch sequence, the sounds and the
// saved game as the first menu entry loads them, then the editor with the
// designer's last saved level.
void launchEditor(Game& game);

}  // namespace bingle
