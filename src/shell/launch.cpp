#include "shell/launch.hpp"

#include <initializer_list>
#include <utility>

#include "persistence/gameData.hpp"
#include "persistence/progressDb.hpp"
#include "services/commonFunctions.hpp"

namespace bingle {

void launch(Game& game, const std::string& firstScene) {
    auto& g = game.g;
    g._W = static_cast<int>(engine::kContentWidth);
    g._H = static_cast<int>(engine::kContentHeight);
    g.internet.reset();
    g.loadGame = 1;
    g.gameMode = 1;
    checkInternet(game);
    game.db = ProgressDb::open(game.files.documentPath("data.db").string());
    if (game.db && game.db->keptBroken())
        game.debug("data.db was not a database; kept as data.db.broken");
    g.buttonActive = 0;
    Game* gp = &game;
    game.rt.events().subscribe<engine::SystemEvent>(
        game.lifetime, [gp](const engine::SystemEvent& e) {
            if (e.type == engine::SystemEvent::Type::Resume) checkInternet(*gp);
        });
    game.rt.scenes().gotoScene(firstScene, engine::Effect::Fade);
}

void launchEditor(Game& game) {
    launch(game, "createLevel");
    // What the first menu entry loads, so that a level played from the
    // editor sounds as in the game and pays into the player's own balance.
    // Music and the level's end sounds keep their channels, as in the game.
    game.audio.reserveChannels(kLevelFailChannel);
    loadSounds(game);
    if (auto doc = readGameData(game.files, kGameDataFile)) {
        json d = sanitizeGameData(*doc);
        auto& g = game.g;
        for (auto [key, field] : std::initializer_list<std::pair<const char*, int Globals::*>>{
                 {"soundMute", &Globals::soundMute},
                 {"musicMute", &Globals::musicMute},
                 {"bgmusicMute", &Globals::bgmusicMute},
                 {"totalCoin", &Globals::totalCoin},
                 {"TarvoPower1", &Globals::TarvoPower1},
                 {"TarvoPower2", &Globals::TarvoPower2},
                 {"TarvoPower3", &Globals::TarvoPower3},
                 {"buyChar1", &Globals::buyChar1},
                 {"buyChar2", &Globals::buyChar2},
                 {"buyChar3", &Globals::buyChar3},
                 {"buyChar4", &Globals::buyChar4},
                 {"buyScene1", &Globals::buyScene1},
                 {"buyScene2", &Globals::buyScene2},
                 {"buyScene3", &Globals::buyScene3},
                 {"levelPlayed", &Globals::levelPlayed},
                 {"levelUnlock_flag", &Globals::levelUnlock_flag}})
            g.*field = d[key].get<int>();
    }
    // The designer goes on with the level saved last.
    game.g.editLevel = 1;
}

}  // namespace bingle
