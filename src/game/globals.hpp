#pragma once
#include <memory>
#include <optional>

namespace engine {
class Text;
}

namespace bingle {

// The process-wide state shared by every scene. Flags are whole numbers, as
// the saved documents store them; "empty" is an empty optional.
struct Globals {
    std::optional<int> internet;  // 1 when the last connectivity check succeeded
    int loadGame = 1;             // 2 once the first menu has been built
    int gameMode = 1;
    int levelNo = 0;
    int soundMute = 0;  // 0 effects on, 1 off
    int musicMute = 0;  // 0 never switched (on), 1 off, 2 switched back on
    int bgmusicMute = 0;
    std::optional<int> backgroundMusicChannel;  // 1 while the menu music plays
    int totalCoin = 0;
    int TarvoPower1 = 1, TarvoPower2 = 1, TarvoPower3 = 1;  // extra life, skip, navigator
    int buyChar1 = 0, buyChar2 = 0, buyChar3 = 0,
        buyChar4 = 2;                                 // newClown, magician, stuntMan, clown
    int buyScene1 = 0, buyScene2 = 0, buyScene3 = 2;  // theme1, theme2, background
    int levelPlayed = 0;
    int levelUnlock_flag = 0;
    int loadAchievemetsCheck = 0;
    int gamePlayed = 0;
    int trajectoryActive = 0;
    int NavigatorPower = 0;
    int clownCollided = 0;
    int gameOverFlag = 0;
    int levelCompleteFlag = 0;
    int replayClick = 0;
    int score = 0;
    int buttonActive = 0;
    int freecoinsPopupFlag = 0;
    int comesFromPlayScreen = 0;
    int comesFromSlotRem = 0;
    int fromMenuShopCalled = 0;
    int editLevel = 0;  // 1: the level editor opens the last saved level
    // The HUD's coin balance on screen, while a level runs.
    std::weak_ptr<engine::Text> coinBalText;

    bool musicOn() const { return musicMute == 0 || musicMute == 2; }
};

}  // namespace bingle
