#pragma once
#include <memory>
#include <optional>

#include "persistence/saved_state.hpp"

namespace engine {
class Text;
}

namespace bingle {

// How the level being played stands.
enum class LevelOutcome { Playing, Won, Lost };

// The process-wide state shared by every scene: what game-data.txt mirrors
// (SavedState, filled by the table of saved keys) and what lives only while
// the game runs. "Empty" is an empty optional.
struct Globals : SavedState {
    // The last connectivity check's answer; empty until the first one.
    std::optional<bool> online;
    bool firstMenuBuilt = false;  // the first menu entry's duties are done
    int gameMode = 1;
    int levelNo = 0;
    bool menuMusicPlaying = false;  // the menu music is on its channel
    bool trajectoryArmed = false;   // the preview is drawn for the next shot
    bool shotUnderway = false;      // from letting the performer go until it is back
    bool rimHit = false;            // since a ring's rim was hit: coins and springs ignore it
    LevelOutcome outcome = LevelOutcome::Playing;
    bool resultsShown = false;       // a results board is up: the powers ignore taps
    bool replaying = false;          // restarted from a results board: no intro
    int totalBestScore = 0;          // the best scores of every level, summed
    bool modalOpen = false;          // an overlay over the menu or shop holds the taps
    bool freeCoinsOpen = false;      // the menu's free-coins overlay is up
    bool shopForPowers = false;      // opened from a level's powers: its powers page alone
    bool shopFromPrizeWait = false;  // closing goes back to the daily prize's wait
    bool shopFromMenu = false;       // closing goes back to the menu
    bool editorResumesLast = false;  // the level editor opens the last saved level
    // The HUD's coin balance on screen, while a level runs.
    std::weak_ptr<engine::Text> coinBalText;

    bool isOnline() const { return online.value_or(false); }
};

}  // namespace bingle
