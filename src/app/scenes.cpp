/*
 * Ties the scene names used throughout the game to the classes behind them. The scene manager gets
 * a factory for a name, and a scene object is made when that factory is called.
 */
#include "app/scenes.hpp"

#include "app/sample_scene.hpp"
#include "economy/daily_prize.hpp"
#include "economy/daily_prize_wait.hpp"
#include "economy/shop.hpp"
#include "editor/level_editor.hpp"
#include "menus/help.hpp"
#include "menus/level_selection.hpp"
#include "menus/link_devices.hpp"
#include "menus/menu.hpp"
#include "play/level_player.hpp"
#include "play/scoreboard.hpp"

namespace bingle {

void registerScenes(Game& game) {
    auto& sm = game.rt.scenes();
    // The factories keep this pointer, so they are good as long as the game lives. GameHarness
    // registers again for a remade game, because the earlier factories point to the old one.
    Game* g = &game;
    // Takes the runtime alone, which lets the harness leave this scene up while it replaces the
    // game.
    sm.registerScene("engine-test", [g] { return std::make_unique<shell::SampleScene>(g->rt); });
    sm.registerScene("menu", [g] { return std::make_unique<Menu>(*g); });
    sm.registerScene("levelSelection", [g] { return std::make_unique<LevelSelection>(*g); });
    sm.registerScene("help", [g] { return std::make_unique<Help>(*g); });
    sm.registerScene("linkDevices", [g] { return std::make_unique<LinkDevices>(*g); });
    sm.registerScene("createLevel", [g] { return std::make_unique<CreateLevel>(*g); });
    sm.registerScene("shop", [g] { return std::make_unique<Shop>(*g); });
    sm.registerScene("slots", [g] { return std::make_unique<Slots>(*g); });
    sm.registerScene("slots-remTime", [g] { return std::make_unique<SlotsRemTime>(*g); });
    sm.registerScene("level-player",
                     [g] { return std::make_unique<LevelPlayer>(*g, createScoreboard); });
}

}  // namespace bingle
