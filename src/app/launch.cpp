#include "app/launch.hpp"

#include <memory>

#include "menus/menu.hpp"
#include "persistence/game_documents.hpp"
#include "persistence/progress_db.hpp"
#include "services/connectivity.hpp"
#include "services/device_link.hpp"
#include "services/sound_rules.hpp"

namespace bingle {

namespace {

// A save that did not reach the disk is the one failure the player hears of:
// otherwise the results would bank coins that are gone at the next launch.
// So is a document that could not be read at launch: this run cannot save it.
// Once a run; the game goes on.
void watchSaves(Game& game, bool documentUnread) {
    Game* gp = &game;
    auto told = std::make_shared<bool>(false);
    auto tell = [gp, told](const char* text =
                               "Your progress could not be saved. Please free "
                               "some space on your device.") {
        if (*told) return;
        *told = true;
        gp->debug("a save failed; the player is told once");
        gp->rt.alerts().show(nullptr, "Progress not saved", text, {"OK"}, [](int) {});
    };
    game.files.onWriteFailed = [tell](const std::string& name) {
        if (name == kGameDataFile || name == kLevelFile || name == "data.db") tell();
    };
    if (game.db) game.db->onWriteFailed = tell;
    if (documentUnread)
        tell(
            "Your saved progress could not be read. It is left as it was, but this game "
            "will not be saved.");
}

// Stars that are gone without a word look like a game that forgets: a
// data.db that had to be made again is told once a run too.
void watchRebuilds(Game& game) {
    if (!game.db) return;
    Game* gp = &game;
    auto told = std::make_shared<bool>(false);
    auto tell = [gp, told] {
        if (*told) return;
        *told = true;
        gp->rt.alerts().show(nullptr, "Level progress rebuilt",
                             "Some of your level progress could not be read and had to be "
                             "rebuilt. Everything that could still be read is kept.",
                             {"OK"}, [](int) {});
    };
    game.db->onRebuilt = tell;
    if (game.db->rebuilt()) tell();
}

}  // namespace

void launch(Game& game, const std::string& firstScene) {
    auto& g = game.g;
    g.online.reset();
    g.firstMenuBuilt = false;
    g.gameMode = 1;
    if (int n = game.files.removeLeftoverTemporaries())
        game.debug(std::to_string(n) + " temporary files of interrupted saves removed");
    // Broken documents go aside before anything reads them.
    auto note = [&game](const std::string& m) { game.debug(m); };
    bool unread = inspectDocument(game.files, kGameDataFile, note) == DocumentState::Unreadable;
    unread = inspectDocument(game.files, kLevelFile, note) == DocumentState::Unreadable || unread;
    // Started here and answered during a frame: the menu shows first, and
    // what needs the answer waits for it (whenChecked).
    checkInternet(game);
    ProgressDb::Options dbOptions;
    dbOptions.busyTimeoutMs = game.settings.dbBusyTimeoutMs;
    dbOptions.writer = &game.files;
    game.db = ProgressDb::open(game.files.documentPath("data.db").string(), dbOptions);
    if (game.db->state() != ProgressDb::State::Ok) game.debug(game.db->report());
    watchSaves(game, unread);
    watchRebuilds(game);
    g.modalOpen = false;
    Game* gp = &game;
    // What was played offline or on the other devices meets here once the
    // network is known.
    auto sync = [gp] { whenChecked(*gp, [gp] { syncProgress(*gp); }); };
    sync();
    game.rt.events().subscribe<engine::SystemEvent>(
        game.lifetime, [gp, sync](const engine::SystemEvent& e) {
            if (e.type != engine::SystemEvent::Type::Resume) return;
            checkInternet(*gp);
            sync();
        });
    game.rt.scenes().gotoScene(firstScene, engine::Effect::Fade);
}

std::vector<std::string> firstScreenPictures(const std::string& firstScene) {
    if (firstScene == "menu") return Menu::pictures();
    return {};
}

void launchEditor(Game& game) {
    launch(game, "createLevel");
    // What the first menu entry loads, so that a level played from the
    // editor sounds as in the game and pays into the player's own balance.
    // Music and the level's end sounds keep their channels, as in the game.
    game.audio.reserveChannels(kLevelFailChannel);
    loadSounds(game);
    if (auto doc = readGameData(game.files, kGameDataFile))
        loadSavedState(game.g, sanitizeGameData(*doc));
    // The designer goes on with the level saved last.
    game.g.editorResumesLast = true;
}

}  // namespace bingle
