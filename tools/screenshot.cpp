// screenshot --scene NAME --out FILE.png [--scale 2] [--time MS]
// Renders a scene without a display.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/harness.hpp"
#include "shell/config.hpp"
#include "shell/scenes.hpp"

int main(int argc, char** argv) {
    std::string scene, out;
    float scale = 1;
    double timeMs = 500;
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string k = argv[i], v = argv[i + 1];
        if (k == "--scene")
            scene = v;
        else if (k == "--out")
            out = v;
        else if (k == "--scale")
            scale = std::strtof(v.c_str(), nullptr);
        else if (k == "--time")
            timeMs = std::strtod(v.c_str(), nullptr);
    }
    if (scene.empty() || out.empty() || scale <= 0) {
        std::fprintf(stderr,
                     "usage: screenshot --scene NAME --out FILE.png [--scale 2] [--time MS]\n");
        return 2;
    }
    engine::Harness h(shell::resourceDir());
    h.rt().debugSink = [](const std::string& m) { std::fprintf(stderr, "%s\n", m.c_str()); };
    shell::registerScenes(h.rt());
    if (!h.rt().scenes().has(scene)) {
        std::fprintf(stderr, "no scene named %s\n", scene.c_str());
        return 1;
    }
    h.rt().scenes().gotoScene(scene, engine::Effect::None);
    h.advance(timeMs);
    if (!h.screenshot(out, scale)) {
        std::fprintf(stderr, "could not write %s: %s\n", out.c_str(), SDL_GetError());
        return 1;
    }
    for (auto& m : h.missingAssets()) std::fprintf(stderr, "missing asset: %s\n", m.c_str());
    return h.missingAssets().empty() ? 0 : 1;
}
