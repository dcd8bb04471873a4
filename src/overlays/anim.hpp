#pragma once
#include "shell/game.hpp"

namespace bingle::anim {

// The rating prompt; stops appearing once "Rate Us!" was chosen.
void rateUs(Game& game);
// The invitation to the maker's other apps; stops once "Show Me!" was chosen.
void checkoutApp(Game& game);

}  // namespace bingle::anim
