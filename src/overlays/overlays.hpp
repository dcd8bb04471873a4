#pragma once
#include <memory>

#include "engine/display.hpp"
#include "game/game.hpp"

namespace bingle {
struct LevelContext;
}

namespace bingle::anim {

// The rating prompt; stops appearing once "Rate Us!" was chosen.
void rateUs(Game& game);
// The invitation to the maker's other apps; stops once "Show Me!" was chosen.
void checkoutApp(Game& game);

// The share screen of the menu and the free coins overlay of the menu and
// the shop; the caller puts the group on top of its scene.
std::shared_ptr<engine::Group> shareScreen(Game& game);
std::shared_ptr<engine::Group> freeCoins(Game& game);
// The Twitter, Facebook and e-mail buttons of the results boards, quoting
// the total score.
void resultShareButtons(Game& game, engine::Group& overlay);

// Turns a finished level into its result: stars, score, coins paid into
// game-data.txt (before the database is touched), the level's row and the
// total in `totalBestScore`. Stars are given only when the outcome is Won.
void calculateScore(Game& game, int retryCount, int totalLife, int coinsCollected,
                    int minRetryCount);
// The result of the last calculateScore.
const LevelResult& lastResult(const Game& game);

// The overlays a running level puts on top of its stage. Each returns its
// group; the caller inserts it.
std::shared_ptr<engine::Group> pause_game(LevelContext& level);
std::shared_ptr<engine::Group> levelComplete(LevelContext& level);
std::shared_ptr<engine::Group> game_over(LevelContext& level);
std::shared_ptr<engine::Group> gameComplete(LevelContext& level);

// The HUD's power buttons (extra life, navigator, skip) with their counts;
// the HUD inserts the group when a level starts. The buttons' questions (skip,
// not enough powers) belong to the group. Nothing is spent while a results
// board is shown.
std::shared_ptr<engine::Group> powerScreen(LevelContext& level);
// The offers panel of the results boards, laid into `overlay`: a performer
// or scenery to buy or put in use, and a power pack. Purchases refresh
// `coinPlate`, the board's coin balance text.
void offersPanel(LevelContext& level, engine::Group& overlay,
                 const std::shared_ptr<engine::Text>& coinPlate);

}  // namespace bingle::anim
