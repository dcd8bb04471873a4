/*
 * Runs the desktop program from arguments to exit code. Version, help and bad options are answered
 * before anything is opened; otherwise the runtime comes first, then the window, then the services
 * the game takes over. Scenes must be registered before a launch function asks for one by name,
 * and app.run() then holds control until the program ends.
 */
#include <SDL.h>

#include <cstdio>

#include "app/config.hpp"
#include "app/launch.hpp"
#include "app/scenes.hpp"
#include "engine/app.hpp"
#include "engine/runtime.hpp"
#include "game/game.hpp"
#include "settings.hpp"

#ifndef BINGLE_START_SCENE
#define BINGLE_START_SCENE ""
#endif

int main(int argc, char** argv) {
    // argc may be 0, in which case min(argc, 1) keeps the start of the range from passing its end
    // and the list is empty.
    auto cl = shell::parseCommandLine(
        argc > 0 ? argv[0] : "", std::vector<std::string>(argv + std::min(argc, 1), argv + argc));
    if (cl.action != shell::CommandLine::Action::Run) {
        std::fputs(cl.message.c_str(),
                   cl.action == shell::CommandLine::Action::Error ? stderr : stdout);
        return cl.exitCode();
    }

    engine::Runtime rt(shell::resourceDir());
    // Debug text goes to the terminal of the desktop build only.
    rt.debugSink = [](const std::string& m) { std::fprintf(stderr, "%s\n", m.c_str()); };
    engine::Files windowDocs(engine::Files::defaultDocumentsDir(), rt.resourceDir());
    engine::AppOptions options;
    options.window = shell::readWindowState(windowDocs);
    options.icon = "icon/bingle-bop@2x.png";
    // Megabytes to bytes, widened before the shift: 2048 << 20 would no longer fit a 32-bit int.
    options.pictureCacheBytes = std::size_t{settings::pictureCacheMb} << 20;
    // Holds a reference to windowDocs, which is declared before app and so outlives it.
    options.onWindowChange = [&windowDocs](const engine::WindowState& s) {
        shell::writeWindowState(windowDocs, s);
    };
    std::string start = BINGLE_START_SCENE;
    options.decodeAhead = bingle::firstScreenPictures(start.empty() ? "menu" : start);
    engine::App app(rt, options);
    if (!app.open()) return 1;

    bingle::GameServices services;
    services.rt = &rt;
    services.resourceDir = rt.resourceDir();
    engine::AudioOptions audio;
    audio.resourceDir = rt.resourceDir();
    services.audio = engine::createAudio(audio);
    int rc = 0;
    {
        // The inner block destroys the game before SDL_Quit; rc is declared outside to carry the
        // result out.
        bingle::Game game(std::move(services));
        bingle::registerScenes(game);
        if (start.empty())
            bingle::launch(game);
        else if (start == "createLevel")
            bingle::launchEditor(game);
        else
            bingle::launch(game, start);
        rc = app.run();
    }
    SDL_Quit();
    return rc;
}
