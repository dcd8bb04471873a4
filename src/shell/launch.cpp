#include "shell/launch.hpp"

#include "persistence/progressDb.hpp"
#include "services/commonFunctions.hpp"

namespace bingle {

void launch(Game& game) {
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
    game.rt.scenes().gotoScene("menu", engine::Effect::Fade);
}

}  // namespace bingle
