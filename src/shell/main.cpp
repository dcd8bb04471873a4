/*
 * Sets up the runtime, the window and the audio, hands them to the game and returns the event
 * loop's result as the exit code. A start scene set by BINGLE_START_SCENE is opened directly,
 * without the steps of launch.
 */
#include <SDL.h>

#include <cstdio>

#include "engine/app.hpp"
#include "engine/runtime.hpp"
#include "shell/config.hpp"
#include "shell/game.hpp"
#include "shell/launch.hpp"
#include "shell/scenes.hpp"

#ifndef BINGLE_START_SCENE
#define BINGLE_START_SCENE ""
#endif

int main(int, char**) {
    engine::Runtime rt(shell::resourceDir());
    // Debug text goes to the terminal of the desktop build only.
    rt.debugSink = [](const std::string& m) { std::fprintf(stderr, "%s\n", m.c_str()); };
    engine::App app(rt);
    if (!app.open()) return 1;

    bingle::GameServices services;
    services.rt = &rt;
    services.resourceDir = rt.resourceDir();
    engine::AudioOptions audio;
    audio.resourceDir = rt.resourceDir();
    services.audio = engine::createAudio(audio);
    int rc = 0;
    {
        // Lives in an inner scope so that the game is destroyed before SDL_Quit.
        bingle::Game game(std::move(services));
        bingle::registerScenes(game);
        std::string start = BINGLE_START_SCENE;
        if (start.empty())
            bingle::launch(game);
        else
            rt.scenes().gotoScene(start, engine::Effect::Fade);
        rc = app.run();
    }
    SDL_Quit();
    return rc;
}
