#pragma once
#include <memory>
#include <string>

#include "engine/widgets.hpp"
#include "game/game.hpp"

namespace bingle::anim {

// The daily prize button of the menu: refreshes the date when built and on
// every release, then runs the daily prize rule.
std::shared_ptr<engine::Button> slotModule(Game& game, engine::Group* parent,
                                           const std::string& normal, const std::string& pressed,
                                           float width, float height, float x, float y);

// Refreshes `currDate`: online from the date service (later, when it
// answers; an answer that is not a date-time changes nothing), offline from
// the device clock at once. A `slotDate` of 1 takes the first server date.
void refreshCurrentDate(Game& game);

}  // namespace bingle::anim
