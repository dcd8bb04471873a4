/*
 * Turns a finished level into stars, a score and coins, banks the coins in game-data.txt, and
 * stores the result in the database when there is one. The finished result goes into
 * game.lastResult before syncProgress runs, and stays there for later readers.
 */
#include "overlays/overlays.hpp"
#include "persistence/game_documents.hpp"
#include "persistence/progress_db.hpp"
#include "services/device_link.hpp"

namespace bingle::anim {

namespace {
constexpr int kPointsPerCoin = 725;
constexpr int kPointsPerAttemptLeft = 6325;
constexpr int kCoinsPerCoin = 25;

// A higher retryCount is better here: with totalLife 5 and minRetryCount 1, a won level gives
// three stars at 4 or more, two at 3 and one below that.
int starsFor(bool won, int retryCount, int totalLife, int minRetryCount) {
    if (!won) return 0;
    if (totalLife - minRetryCount <= retryCount) return 3;
    if (totalLife - minRetryCount - 1 <= retryCount) return 2;
    return 1;
}
}  // namespace

void calculateScore(Game& game, int retryCount, int totalLife, int coinsCollected,
                    int minRetryCount) {
    auto& g = game.g;
    LevelResult r;
    r.stars = starsFor(g.outcome == LevelOutcome::Won, retryCount, totalLife, minRetryCount);
    r.levelScore = coinsCollected * kPointsPerCoin + retryCount * kPointsPerAttemptLeft;

    // The coins are banked first: a database that fails must not cost the
    // player what they picked up.
    r.coinsEarned = coinsCollected * kCoinsPerCoin;
    g.totalCoin += r.coinsEarned;
    int balance = g.totalCoin;
    updateGameData(game.files, [balance](json& d) { d["totalCoin"] = balance; });

    // This value stands when there is no database or no row comes back; otherwise the row read
    // after storing replaces it.
    r.bestScore = r.levelScore;
    if (game.db) {
        game.db->storeResult(g.levelNo, g.gameMode, r.stars, r.levelScore);
        if (auto row = game.db->row(g.levelNo, g.gameMode)) r.bestScore = row->levelBestScore;
        g.totalBestScore = game.db->totalBestScore();
    }
    game.lastResult = r;
    syncProgress(game);
}

const LevelResult& lastResult(const Game& game) {
    return game.lastResult;
}

}  // namespace bingle::anim
