// screenshot --scene NAME --out FILE.png [--scale 2] [--time MS] [--launch]
// Renders a scene of the game without a display. --launch runs the launch
// sequence first (documents, database, menu duties) as the game would.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "shell/config.hpp"
#include "shell/gameHarness.hpp"

int main(int argc, char** argv) {
    std::string scene, out;
    float scale = 1;
    double timeMs = 500;
    bool launch = false;
    for (int i = 1; i < argc; ++i) {
        std::string k = argv[i];
        std::string v = i + 1 < argc ? argv[i + 1] : "";
        if (k == "--launch") {
            launch = true;
            continue;
        }
        if (k == "--scene")
            scene = v;
        else if (k == "--out")
            out = v;
        else if (k == "--scale")
            scale = std::strtof(v.c_str(), nullptr);
        else if (k == "--time")
            timeMs = std::strtod(v.c_str(), nullptr);
        ++i;
    }
    if (scene.empty() || out.empty() || scale <= 0) {
        std::fprintf(
            stderr,
            "usage: screenshot --scene NAME --out FILE.png [--scale 2] [--time MS] [--launch]\n");
        return 2;
    }
    bingle::GameHarness::Options opt;
    opt.resourceDir = shell::resourceDir();
    bingle::GameHarness h(opt);
    h.rt().debugSink = [](const std::string& m) { std::fprintf(stderr, "%s\n", m.c_str()); };
    if (!h.rt().scenes().has(scene)) {
        std::fprintf(stderr, "no scene named %s\n", scene.c_str());
        return 1;
    }
    if (launch || scene != "engine-test") {
        h.launch();
        h.rt().alerts().answerIndex(2);  // a launch prompt would hide the scene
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
