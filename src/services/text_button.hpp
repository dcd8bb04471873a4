#pragma once
#include <functional>
#include <memory>
#include <string>

#include "engine/display.hpp"
#include "engine/widgets.hpp"
#include "game/game.hpp"

namespace bingle {

// The fill of a main text button: gold, with navy letters.
inline constexpr engine::Color kButtonGold = engine::rgb(244, 180, 0);

// A rounded label that acts on a release inside it, after the touch is done
// with (acting may take the button itself away); `scene` outlives it.
std::shared_ptr<engine::Group> textButton(Game& game, const engine::WeakOwner& scene,
                                          engine::Group* parent, const std::string& label, float w,
                                          float h, float x, float y, engine::Color fill,
                                          const std::string& id, std::function<void()> onTap);

// The arrow back to the menu of a full screen (help, linking devices), also
// the Esc and back key's target.
std::shared_ptr<engine::Button> menuBackButton(Game& game, engine::Group* parent, float x, float y);

}  // namespace bingle
