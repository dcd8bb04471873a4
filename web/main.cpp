// The game in a browser page. The page's loop calls the frames, so main only
// sets up and returns; the game itself starts once the documents folder has
// been read back from the browser's storage (Module.bingleDocuments, shell.js).
#include <SDL.h>
#include <emscripten.h>

#include <cmath>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "app/config.hpp"
#include "app/launch.hpp"
#include "app/scenes.hpp"
#include "engine/app.hpp"
#include "engine/files.hpp"
#include "engine/runtime.hpp"
#include "engine/widgets.hpp"
#include "game/game.hpp"
#include "play/character.hpp"
#include "play/level_player.hpp"
#include "play/level_stage.hpp"
#include "settings.hpp"

namespace {

// Lives as long as the page: nothing here is ever torn down.
struct Page {
    std::unique_ptr<engine::Runtime> rt;
    std::unique_ptr<engine::App> app;
    std::unique_ptr<bingle::Game> game;
    bool startWhenOpen = false;
};
Page page;

void walk(const engine::DisplayObject& o, float alpha, nlohmann::json& buttons,
          nlohmann::json& images, nlohmann::json& texts, const engine::Input& input) {
    if (!o.isVisible || o.isRemoved()) return;
    alpha *= o.alpha;
    if (alpha <= 0.01f) return;
    auto centre = [&o] {
        engine::Box b = o.contentBox();
        engine::Vec2 c = o.localToContent({b.x + b.w / 2, b.y + b.h / 2});
        return nlohmann::json::array({c.x, c.y});
    };
    if (auto* b = dynamic_cast<const engine::Button*>(&o); b && !b->id.empty()) {
        nlohmann::json button{{"id", b->id}, {"at", centre()}, {"active", b->isActive}};
        // The area a finger hits it in, in content units.
        if (auto pic = b->normalImage()) {
            engine::Box a = input.touchArea(*b, pic->contentBox());
            engine::Vec2 p0 = b->localToContent({a.x, a.y});
            engine::Vec2 p1 = b->localToContent({a.x + a.w, a.y + a.h});
            button["area"] = {std::abs(p1.x - p0.x), std::abs(p1.y - p0.y)};
        }
        buttons.push_back(std::move(button));
    } else if (o.touchGrows) {
        // A drawn control (a shape with a label): named by its group.
        const std::string id = !o.name.empty() ? o.name : o.parent() ? o.parent()->name : "";
        engine::Box a = input.touchArea(o, o.contentBox());
        engine::Vec2 p0 = o.localToContent({a.x, a.y});
        engine::Vec2 p1 = o.localToContent({a.x + a.w, a.y + a.h});
        buttons.push_back({{"id", id},
                           {"at", centre()},
                           {"active", true},
                           {"area", {std::abs(p1.x - p0.x), std::abs(p1.y - p0.y)}}});
    }
    if (o.kind() == engine::Kind::Image) {
        nlohmann::json i{{"file", static_cast<const engine::Image&>(o).file}, {"at", centre()}};
        if (!o.name.empty()) i["name"] = o.name;
        images.push_back(std::move(i));
    }
    if (o.kind() == engine::Kind::Text) {
        nlohmann::json t{{"text", static_cast<const engine::Text&>(o).text()}, {"at", centre()}};
        if (!o.name.empty()) t["name"] = o.name;
        texts.push_back(std::move(t));
    }
    if (o.kind() == engine::Kind::Sprite)
        images.push_back(
            {{"file", static_cast<const engine::Sprite&>(o).sheet().file}, {"at", centre()}});
    if (o.kind() == engine::Kind::Group)
        for (auto& c : static_cast<const engine::Group&>(o).children())
            walk(*c, alpha, buttons, images, texts, input);
}

}  // namespace

// What the player sees, for the browser test: the scene, the visible buttons
// pictures and texts with their centres in content units, an open alert's buttons,
// the coins, and a level's performer and whether its result is decided.
extern "C" EMSCRIPTEN_KEEPALIVE const char* bingleState() {
    static std::string text;
    nlohmann::json s;
    if (!page.game) {
        s["scene"] = "";
    } else {
        auto& scenes = page.rt->scenes();
        s["scene"] = scenes.currentName();
        s["popup"] = scenes.popupName();
        nlohmann::json buttons = nlohmann::json::array(), images = nlohmann::json::array(),
                       texts = nlohmann::json::array();
        walk(*page.rt->stage(), 1.0f, buttons, images, texts, page.rt->input());
        s["buttons"] = std::move(buttons);
        if (const engine::AlertInfo* a = page.rt->alerts().current()) {
            nlohmann::json alert{{"title", a->title}, {"buttons", nlohmann::json::array()}};
            for (const auto& label : a->buttons)
                if (auto c = page.rt->alerts().buttonCentre(label))
                    alert["buttons"].push_back({{"label", label}, {"at", {c->x, c->y}}});
            s["alert"] = std::move(alert);
        }
        s["images"] = std::move(images);
        s["texts"] = std::move(texts);
        s["coins"] = page.game->g.totalCoin;
        if (auto* p = dynamic_cast<bingle::LevelPlayer*>(scenes.current()); p && p->levelStage()) {
            nlohmann::json level;
            auto ins = p->levelStage()->instructions();
            level["instructions"] = ins && ins->isVisible && !ins->isRemoved();
            // Set the moment the level is won or lost, a second before its board.
            level["decided"] = page.game->g.resultsShown;
            if (auto* c = p->levelStage()->character()) {
                level["grab"] = {c->xOrig, c->yOrig + 10};
                level["flying"] = c->flying();
            }
            s["level"] = std::move(level);
        }
    }
    text = s.dump();
    return text.c_str();
}

// Starts level n as a replay (no intro), for measuring a busy level.
extern "C" EMSCRIPTEN_KEEPALIVE void bingleGotoLevel(int n) {
    if (!page.game) return;
    page.game->g.levelNo = n;
    page.game->g.replaying = true;
    page.rt->scenes().gotoScene("level-player", engine::Effect::None);
}

// Called by the page once the documents are back from storage.
extern "C" EMSCRIPTEN_KEEPALIVE void bingleStart() {
    if (page.game) return;
    // Back before the window is up (storage that failed at once): main starts it.
    if (!page.app) {
        page.startWhenOpen = true;
        return;
    }
    bingle::GameServices services;
    services.rt = page.rt.get();
    services.resourceDir = page.rt->resourceDir();
    engine::AudioOptions audio;
    audio.resourceDir = page.rt->resourceDir();
    services.audio = engine::createAudio(audio);
    // The build's addresses are paths on the server the page came from; links
    // and posts need them whole.
    const std::string origin = emscripten_run_script_string("location.origin");
    auto& st = services.settings;
    for (std::string* url :
         {&st.analyticsUrl, &st.storeUrl, &st.shortLink, &st.pictureUrl, &st.moreAppsUrl,
          &st.facebookPageUrl, &st.dateServiceUrl, &st.probeUrl, &st.socialGraphUrl})
        if (url->size() > 1 && (*url)[0] == '/' && (*url)[1] != '/') *url = origin + *url;
    page.game = std::make_unique<bingle::Game>(std::move(services));
    bingle::registerScenes(*page.game);
    bingle::launch(*page.game);
}

int main() {
    page.rt = std::make_unique<engine::Runtime>(shell::resourceDir());
    page.rt->debugSink = [](const std::string& m) {
        emscripten_log(EM_LOG_CONSOLE, "%s", m.c_str());
    };
    // The browser reads the stored documents back while the window opens.
    const std::string docs = engine::Files::defaultDocumentsDir().string();
    EM_ASM({ Module.bingleDocuments(UTF8ToString($0)); }, docs.c_str());
    engine::AppOptions options;
    options.pictureCacheBytes = std::size_t{settings::pictureCacheMb} << 20;
    options.decodeAhead = bingle::firstScreenPictures("menu");
    auto app = std::make_unique<engine::App>(*page.rt, options);
    if (!app->open()) return 1;
    page.app = std::move(app);
    // Frames run from now on; the stage stays empty until the game starts.
    page.app->run();
    if (page.startWhenOpen) bingleStart();
    return 0;
}
