// screenshot --scene NAME --out FILE.png [--scale 2] [--time MS] [--launch]
//            [--level N] [--scenery 1|2|3] [--character 1-4] [--navigator] [--fling DX,DY]
//            [--reached N] [--stars L:S,L:S...] [--swipes K] [--tap X,Y]... [--win]
// Renders a scene of the game without a display. --launch runs the launch
// sequence first (documents, database, menu duties) as the game would.
// With --level the level starts without its intro; --fling pulls the
// performer by DX,DY and lets go (after --navigator the preview is drawn).
// --reached and --stars set the progress shown by the level selection;
// --swipes turns that many pages to the left; each --tap taps there, 600 ms apart.
// --win ends the level's attempt with every ring passed, so its board shows
// (give --time past the board's delay).
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/config.hpp"
#include "app/game_harness.hpp"
#include "objects/ring.hpp"
#include "persistence/game_documents.hpp"
#include "persistence/progress_db.hpp"
#include "play/character.hpp"
#include "play/level_player.hpp"

int main(int argc, char** argv) {
    std::string scene, out;
    float scale = 1;
    double timeMs = 500;
    bool launch = false, navigator = false, win = false;
    int level = 0, scenery = 0, character = 0;
    float flingX = 0, flingY = 0;
    bool fling = false;
    int reached = -1, swipes = 0;
    std::string stars;
    std::vector<engine::Vec2> taps;
    for (int i = 1; i < argc; ++i) {
        std::string k = argv[i];
        std::string v = i + 1 < argc ? argv[i + 1] : "";
        if (k == "--launch") {
            launch = true;
            continue;
        }
        if (k == "--navigator") {
            navigator = true;
            continue;
        }
        if (k == "--win") {
            win = true;
            continue;
        }
        if (k == "--level") level = std::atoi(v.c_str());
        if (k == "--reached") reached = std::atoi(v.c_str());
        if (k == "--stars") stars = v;
        if (k == "--swipes") swipes = std::atoi(v.c_str());
        if (k == "--tap") {
            engine::Vec2 p;
            if (std::sscanf(v.c_str(), "%f,%f", &p.x, &p.y) == 2) taps.push_back(p);
        }
        if (k == "--scenery") scenery = std::atoi(v.c_str());
        if (k == "--character") character = std::atoi(v.c_str());
        if (k == "--fling") {
            fling = std::sscanf(v.c_str(), "%f,%f", &flingX, &flingY) == 2;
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
    auto& g = h.g();
    if (reached >= 0)
        bingle::updateLevelData(h.game().files,
                                [reached](nlohmann::json& d) { d[0]["level"] = reached; });
    for (std::size_t at = 0; at < stars.size();) {
        int lv = 0, st = 0, used = 0;
        if (std::sscanf(stars.c_str() + at, "%d:%d%n", &lv, &st, &used) != 2) break;
        h.game().db->bookLevelStart(lv);
        h.game().db->storeResult(lv, 1, st, 1000 * st);
        at += static_cast<std::size_t>(used) + 1;
    }
    // Numbered as the saved keys: the one asked for in use, the given one
    // owned, the rest not.
    if (scenery >= 1 && scenery <= 3) {
        for (auto& o : g.sceneries) o = bingle::Ownership::NotOwned;
        g.sceneries[bingle::Scenery::BigTop] = bingle::Ownership::Owned;
        g.sceneries[static_cast<bingle::Scenery>(scenery - 1)] = bingle::Ownership::InUse;
    }
    if (character >= 1 && character <= 4) {
        for (auto& o : g.performers) o = bingle::Ownership::NotOwned;
        g.performers[bingle::Performer::Clown] = bingle::Ownership::Owned;
        g.performers[static_cast<bingle::Performer>(character - 1)] = bingle::Ownership::InUse;
    }
    if (level) {
        g.levelNo = level;
        g.replaying = true;
    }
    h.rt().scenes().gotoScene(scene, engine::Effect::None);
    h.frame();
    if (fling) {
        auto found = h.findByName("character");
        if (found.empty()) {
            std::fprintf(stderr, "no performer to fling in %s\n", scene.c_str());
            return 1;
        }
        auto c = found[0];
        if (navigator) g.trajectoryArmed = true;
        engine::Vec2 from{c->x, c->y + 10};
        // Hold the pull for a moment so the preview is on screen, then let go.
        h.touch(engine::TouchPhase::Began, from.x, from.y);
        h.touch(engine::TouchPhase::Moved, from.x + flingX, from.y + flingY);
        h.frame();
        h.touch(engine::TouchPhase::Ended, from.x + flingX, from.y + flingY);
    }
    if (win) {
        auto* player = dynamic_cast<bingle::LevelPlayer*>(h.rt().scenes().current());
        auto* levelStage = player ? player->levelStage() : nullptr;
        if (!levelStage || !levelStage->character()) {
            std::fprintf(stderr, "no level to win in %s\n", scene.c_str());
            return 1;
        }
        for (auto& r : *levelStage->rings()) {
            r->part = 1;
            r->clownPassed = true;
        }
        levelStage->character()->reset();
    }
    for (int i = 0; i < swipes; ++i) {
        h.touch(engine::TouchPhase::Began, 300, 160);
        h.touch(engine::TouchPhase::Ended, 200, 160);
        h.advance(600);
    }
    for (auto p : taps) {
        h.tap(p);
        h.advance(600);
    }
    h.advance(timeMs);
    if (!h.screenshot(out, scale)) {
        std::fprintf(stderr, "could not write %s: %s\n", out.c_str(), SDL_GetError());
        return 1;
    }
    for (auto& m : h.missingAssets()) std::fprintf(stderr, "missing asset: %s\n", m.c_str());
    return h.missingAssets().empty() ? 0 : 1;
}
