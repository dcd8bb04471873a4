#include <SDL.h>

#include <cstdio>

#include "engine/app.hpp"
#include "engine/runtime.hpp"
#include "shell/config.hpp"
#include "shell/scenes.hpp"

#ifndef BINGLE_START_SCENE
#define BINGLE_START_SCENE "engine-test"
#endif

int main(int, char**) {
    engine::Runtime rt(shell::resourceDir());
    rt.debugSink = [](const std::string& m) { std::fprintf(stderr, "%s\n", m.c_str()); };
    shell::registerScenes(rt);
    engine::App app(rt);
    if (!app.open()) return 1;
    rt.scenes().gotoScene(BINGLE_START_SCENE, engine::Effect::Fade);
    int rc = app.run();
    SDL_Quit();
    return rc;
}
