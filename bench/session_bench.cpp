// A whole session as a player runs it, frame by frame: the real program's
// window, loop, renderer and mixer (SDL's dummy audio device unless
// SDL_AUDIODRIVER says otherwise), a first run, played with mouse events
// pushed into SDL's queue as a player's hand would make them: the menu, Play,
// hat 1, the instructions tapped away, level 1's stored win flung, the
// level-complete board, Next, level 2, the back key and Quit, the menu, the
// shop. Every turn of the loop is recorded: its work (events, update and draw,
// up to the present) and its present. The sleep to the next frame is not work.
//
// arg vsync 1 runs as the program does (the present may wait for the display,
// so only the work counts); 0 turns vsync off and the pacer sleeps instead
// (under a software GL the present still rasterizes part of the frame, so
// withPresent is given too). worst_ms and p99_ms cover every turn after the
// launch's; afterStart_* leave out the start up to half a second after the
// first menu frame is drawn (the driver's first uploads and draws, the sounds
// decoding meanwhile). The longest turns are printed with their step. The
// reference, in the same run: a minimal SDL program's frame (one picture, one
// line of text) in the same kind of window. The budget of a frame is 16.7 ms.
//
//   xvfb-run -a -s '-screen 0 960x640x24' build-release/bench/session_bench
//   SDL_VIDEODRIVER=dummy build-release/bench/session_bench
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/launch.hpp"
#include "app/scenes.hpp"
#include "engine/app.hpp"
#include "engine/audio.hpp"
#include "engine/runtime.hpp"
#include "engine/widgets.hpp"
#include "game/game.hpp"
#include "minimal_sdl.hpp"
#include "play/character.hpp"
#include "play/level_player.hpp"
#include "play/level_stage.hpp"
#include "settings.hpp"

namespace {

namespace fs = std::filesystem;
constexpr double kBudgetMs = 1000.0 / 60.0;

struct Frame {
    std::string phase;
    double work = 0, present = 0;
    // The main thread's CPU time over the whole turn: what a busy machine's
    // other programs cannot lengthen (a software GL's own threads are not in it).
    double cpu = 0;
    double at = 0;  // when the turn ended, ms on the steady clock
    bool drawn = false;
};

double threadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// Shown pictures and buttons, as a player sees them: visible all the way up.
struct Seen {
    std::map<std::string, engine::Vec2> buttons;  // active ones, by id
    std::map<std::string, engine::Vec2> named;    // by display name
    std::map<std::string, engine::Vec2> files;    // pictures and sheets, by file
};

void look(const engine::DisplayObject& o, float alpha, Seen& seen) {
    if (!o.isVisible || o.isRemoved()) return;
    alpha *= o.alpha;
    if (alpha <= 0.01f) return;
    engine::Box b = o.contentBox();
    const engine::Vec2 at = o.localToContent({b.x + b.w / 2, b.y + b.h / 2});
    if (auto* button = dynamic_cast<const engine::Button*>(&o);
        button && !button->id.empty() && button->isActive)
        seen.buttons[button->id] = at;
    if (!o.name.empty()) seen.named[o.name] = at;
    if (o.kind() == engine::Kind::Image) seen.files[static_cast<const engine::Image&>(o).file] = at;
    if (o.kind() == engine::Kind::Sprite)
        seen.files[static_cast<const engine::Sprite&>(o).sheet().file] = at;
    if (o.kind() == engine::Kind::Group)
        for (auto& c : static_cast<const engine::Group&>(o).children()) look(*c, alpha, seen);
}

// Level 1's stored win for a new player's performer, from its grab point.
engine::Vec2 levelOneWin() {
    std::ifstream in(BINGLE_FIXTURE_DIR "/levelSolutions.json");
    auto j = nlohmann::json::parse(in, nullptr, false);
    if (j.is_discarded()) return {-24, 31};
    auto& f = j["1"]["clown"]["flings"][0];
    return {f["dx"].get<float>(), f["dy"].get<float>()};
}

// Plays the session through SDL's event queue, one turn of the loop at a time.
class Player {
  public:
    Player(bingle::Game& game, SDL_Window* window) : game_(game), window_(window) {
        const engine::Vec2 win = levelOneWin();
        using S = Seen;
        steps_ = {
            {"menu", [](const S& s) { return at(s.files, "tarvo_menu/play-sprite.png"); },
             [this](const S&) { return scene() == "levelSelection"; }},
            {"levelSelection", [](const S& s) { return at(s.named, "hat1"); },
             [this](const S&) { return scene() == "level-player"; }},
            {"level1-intro",
             [this](const S&) -> std::optional<engine::Vec2> {
                 auto* t = levelStage();
                 auto i = t ? t->instructions() : nullptr;
                 if (!i || !i->isVisible || i->isRemoved()) return std::nullopt;
                 return engine::Vec2{240, 160};
             },
             [this](const S&) {
                 auto* t = levelStage();
                 return t && t->instructions() && t->instructions()->isRemoved();
             }},
            {"level1-aim",
             [this, win](const S&) -> std::optional<engine::Vec2> {
                 auto* c = character();
                 if (!c || c->flying()) return std::nullopt;
                 const engine::Vec2 from{c->xOrig, c->yOrig + 10};
                 drag(from, {from.x + win.x, from.y + win.y});
                 return std::nullopt;
             },
             [this](const S&) { return character() && character()->flying(); }},
            {"level1-flight", nullptr,
             [](const S& s) { return s.named.count("levelCompleteOverlay") > 0; }},
            {"results", [](const S& s) { return at(s.buttons, "next"); },
             [this](const S&) { return game_.g.levelNo == 2 && scene() == "level-player"; }},
            {"level2", nullptr, [](const S& s) { return s.buttons.count("pause") > 0; }},
            {"level2-back",
             [this](const S&) -> std::optional<engine::Vec2> {
                 key(SDLK_ESCAPE);
                 return std::nullopt;
             },
             [](const S& s) { return s.buttons.count("quit") > 0; }},
            {"pause", [](const S& s) { return at(s.buttons, "quit"); },
             [this](const S&) { return scene() == "menu"; }},
            {"menu-again",
             [](const S& s) -> std::optional<engine::Vec2> {
                 if (!s.files.count("tarvo_menu/shop-button-sprite.png")) return std::nullopt;
                 return engine::Vec2{425, 245};
             },
             [this](const S&) { return scene() == "shop"; }},
            {"shop", nullptr, nullptr},
        };
    }

    // After each turn of the loop: records it, then makes the next move.
    void turn(const engine::AppOptions::FrameWork& w) {
        const double cpu = threadCpuMs();
        const double at = static_cast<double>(SDL_GetPerformanceCounter()) * 1000.0 /
                          static_cast<double>(SDL_GetPerformanceFrequency());
        frames_.push_back(
            {steps_[step_].phase, w.workMs, w.presentMs, cpu - lastCpu_, at, w.drawn});
        lastCpu_ = cpu;
        if (++total_ > kMaxFrames) {
            stalled_ = true;
            quit();
            return;
        }
        if (!hand_.empty()) {  // a gesture under way: its next events
            for (auto& e : hand_.front()) SDL_PushEvent(&e);
            hand_.erase(hand_.begin());
            return;
        }
        ++waited_;
        Seen seen;
        look(*game_.rt.stage(), 1, seen);
        if (const engine::AlertInfo* a = game_.rt.alerts().current()) {
            // Prompts are not part of this session: "Not now".
            if (waited_ < kThinkFrames) return;
            if (auto c = game_.rt.alerts().buttonCentre(a->buttons.back())) tap(*c);
            waited_ = 0;
            return;
        }
        Step& s = steps_[step_];
        if (!s.act) {  // nothing to do but watch; the last screen for a second
            if (!s.done ? waited_ > 60 : s.done(seen)) s.done ? next() : quit();
            return;
        }
        if (acted_ && s.done(seen)) {
            next();
            return;
        }
        // A player looks before tapping, and taps again what did not answer.
        if (waited_ < (acted_ ? kRetryFrames : kThinkFrames)) return;
        // A step's act taps where it says, or starts a gesture of its own.
        if (auto p = s.act(seen)) tap(*p);
        if (!hand_.empty()) {
            acted_ = true;
            waited_ = 0;
        }
    }

    const std::vector<Frame>& frames() const { return frames_; }
    bool stalled() const { return stalled_; }
    const char* where() const { return steps_[step_].phase; }

  private:
    struct Step {
        const char* phase;
        // Where to tap (or a gesture started), nothing when not yet possible.
        std::function<std::optional<engine::Vec2>(const Seen&)> act;
        // What it leads to; a step without act is done when this is seen.
        std::function<bool(const Seen&)> done;
    };
    static constexpr long kMaxFrames = 60 * 90;
    static constexpr int kThinkFrames = 20, kRetryFrames = 45;

    static std::optional<engine::Vec2> at(const std::map<std::string, engine::Vec2>& m,
                                          const std::string& key) {
        auto it = m.find(key);
        if (it == m.end()) return std::nullopt;
        return it->second;
    }
    std::string scene() const { return game_.rt.scenes().currentName(); }
    bingle::LevelStage* levelStage() const {
        auto* p = dynamic_cast<bingle::LevelPlayer*>(game_.rt.scenes().current());
        return p ? p->levelStage() : nullptr;
    }
    bingle::Character* character() const {
        auto* t = levelStage();
        return t ? t->character() : nullptr;
    }
    void next() {
        ++step_;
        acted_ = false;
        waited_ = 0;
    }

    SDL_Event mouse(Uint32 type, engine::Vec2 p) const {
        int w = 1, h = 1;
        SDL_GetWindowSize(window_, &w, &h);
        SDL_Event e{};
        e.type = type;
        const int x = static_cast<int>(p.x * static_cast<float>(w) / engine::kContentWidth);
        const int y = static_cast<int>(p.y * static_cast<float>(h) / engine::kContentHeight);
        if (type == SDL_MOUSEMOTION) {
            e.motion.which = 0;
            e.motion.x = x;
            e.motion.y = y;
            e.motion.state = SDL_BUTTON_LMASK;
        } else {
            e.button.which = 0;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
            e.button.clicks = 1;
            e.button.x = x;
            e.button.y = y;
        }
        return e;
    }
    // Down in one frame, up in the next.
    void tap(engine::Vec2 p) {
        SDL_Event down = mouse(SDL_MOUSEBUTTONDOWN, p);
        SDL_PushEvent(&down);
        hand_.push_back({mouse(SDL_MOUSEBUTTONUP, p)});
    }
    // Grab, pull in six frames, hold one, let go.
    void drag(engine::Vec2 from, engine::Vec2 to) {
        SDL_Event down = mouse(SDL_MOUSEBUTTONDOWN, from);
        SDL_PushEvent(&down);
        for (int i = 1; i <= 6; ++i) {
            const float k = static_cast<float>(i) / 6;
            hand_.push_back({mouse(SDL_MOUSEMOTION,
                                   {from.x + (to.x - from.x) * k, from.y + (to.y - from.y) * k})});
        }
        hand_.push_back({});
        hand_.push_back({mouse(SDL_MOUSEBUTTONUP, to)});
    }
    void key(SDL_Keycode k) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.state = SDL_PRESSED;
        e.key.keysym.sym = k;
        SDL_PushEvent(&e);
        SDL_Event up = e;
        up.type = SDL_KEYUP;
        up.key.state = SDL_RELEASED;
        hand_.push_back({up});
    }
    void quit() {
        SDL_Event e{};
        e.type = SDL_QUIT;
        SDL_PushEvent(&e);
    }

    bingle::Game& game_;
    SDL_Window* window_;
    std::vector<Step> steps_;
    std::size_t step_ = 0;
    bool acted_ = false;
    int waited_ = 0;
    long total_ = 0;
    double lastCpu_ = threadCpuMs();
    bool stalled_ = false;
    std::vector<std::vector<SDL_Event>> hand_;
    std::vector<Frame> frames_;
};

double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const auto i = static_cast<std::size_t>(p * static_cast<double>(v.size() - 1) + 0.5);
    return v[std::min(i, v.size() - 1)];
}

struct Summary {
    double worst = 0, p99 = 0, median = 0;
    std::size_t over = 0;
};

Summary summarise(const std::vector<double>& v) {
    Summary s;
    for (double x : v) {
        s.worst = std::max(s.worst, x);
        s.over += x > kBudgetMs;
    }
    s.p99 = percentile(v, 0.99);
    s.median = percentile(v, 0.5);
    return s;
}

fs::path freshDocuments() {
    static int n = 0;
    fs::path p = fs::temp_directory_path() /
                 ("bingle-session-bench-" + std::to_string(::getpid()) + "-" + std::to_string(n++));
    fs::remove_all(p);
    fs::create_directories(p);
    return p;
}

void setVsync(benchmark::State& state) {
    SDL_SetHint(SDL_HINT_RENDER_VSYNC, state.range(0) != 0 ? "1" : "0");
}

void BM_Session(benchmark::State& state) {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    const bool vsync = state.range(0) != 0;
    const std::string nowhere = "http://127.0.0.1:0/";
    std::vector<Frame> frames;
    std::string renderer = "?";
    for (auto _ : state) {
        setVsync(state);
        const fs::path docs = freshDocuments();
        bool stalled = false;
        std::string where;
        {
            engine::Runtime rt(BINGLE_ASSET_DIR);
            engine::AppOptions options;
            options.decodeAhead = bingle::firstScreenPictures();
            options.pictureCacheBytes = std::size_t{settings::pictureCacheMb} << 20;
            std::unique_ptr<Player> player;
            options.onFrameWork = [&player](const engine::AppOptions::FrameWork& w) {
                if (player) player->turn(w);
            };
            engine::App app(rt, options);
            if (!app.open()) {
                state.SkipWithError("no window opens");
                break;
            }
            bingle::GameServices s;
            s.rt = &rt;
            s.documentsDir = docs.string();
            s.resourceDir = rt.resourceDir();
            s.audio = engine::createAudio({.resourceDir = rt.resourceDir()});
            s.settings.probeUrl = s.settings.dateServiceUrl = s.settings.analyticsUrl = nowhere;
            s.settings.socialGraphUrl = nowhere + "graph/";
            bingle::Game game(std::move(s));
            bingle::registerScenes(game);
            bingle::launch(game);
            player = std::make_unique<Player>(game, app.window());
            SDL_RendererInfo info;
            if (SDL_Renderer* r = SDL_GetRenderer(app.window());
                r && SDL_GetRendererInfo(r, &info) == 0)
                renderer = info.name;
            app.run();
            frames = player->frames();
            stalled = player->stalled();
            where = player->where();
            player.reset();
        }
        SDL_Quit();
        fs::remove_all(docs);
        if (stalled) {
            state.SkipWithError(("the session stopped at " + where).c_str());
            return;
        }
    }
    if (frames.empty()) return;
    // The first turn is the launch's (launch_bench); the start goes on until the
    // first menu frame is drawn and settles for half a second after it (the
    // driver's first uploads and drawing, the sounds decoding meanwhile).
    std::size_t started = 0;
    while (started < frames.size() && !frames[started].drawn) ++started;
    // The first turn is not drawn while the menu's pictures decode: how much
    // later the first menu frame is on the screen.
    const double firstDrawnAfter = started < frames.size() ? frames[started].at - frames[0].at : -1;
    started += 30;
    std::vector<double> work, whole, level, settled, presents, cpus;
    std::map<std::string, double> worstOf;
    std::size_t worstAt = 1;
    for (std::size_t i = 1; i < frames.size(); ++i) {
        const Frame& f = frames[i];
        work.push_back(f.work);
        whole.push_back(f.work + f.present);
        if (f.drawn) presents.push_back(f.present);
        if (i >= started) settled.push_back(f.work);
        if (i >= started) cpus.push_back(f.cpu);
        if (f.phase == std::string("level1-flight")) level.push_back(f.work);
        worstOf[f.phase] = std::max(worstOf[f.phase], f.work);
        if (f.work > frames[worstAt].work) worstAt = i;
    }
    const Summary w = summarise(work), all = summarise(whole), lv = summarise(level),
                  after = summarise(settled), pr = summarise(presents), cpu = summarise(cpus);
    state.counters["frames"] = static_cast<double>(work.size());
    state.counters["worst_ms"] = w.worst;
    state.counters["p99_ms"] = w.p99;
    state.counters["over16_7"] = static_cast<double>(w.over);
    state.counters["withPresent_worst_ms"] = all.worst;
    state.counters["withPresent_p99_ms"] = all.p99;
    state.counters["afterStart_worst_ms"] = after.worst;
    state.counters["afterStart_p99_ms"] = after.p99;
    state.counters["present_p50_ms"] = pr.median;
    state.counters["afterStart_cpu_worst_ms"] = cpu.worst;
    state.counters["afterStart_cpu_p99_ms"] = cpu.p99;
    state.counters["levelFrame_p50_ms"] = lv.median;
    state.counters["launchFrame_ms"] = frames[0].work;
    state.counters["firstMenuFrameAfterLaunchFrame_ms"] = firstDrawnAfter;
    state.SetLabel(renderer + ", worst in " + frames[worstAt].phase);
    std::fprintf(stderr, "session, vsync %d: worst work per phase (ms)\n", vsync ? 1 : 0);
    for (auto& [phase, ms] : worstOf) std::fprintf(stderr, "  %-16s %7.2f\n", phase.c_str(), ms);
    std::vector<std::size_t> order;
    for (std::size_t i = 0; i < frames.size(); ++i) order.push_back(i);
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return frames[a].work + frames[a].present > frames[b].work + frames[b].present;
    });
    std::fprintf(stderr, "  the longest turns (work + present):\n");
    for (std::size_t k = 0; k < std::min<std::size_t>(8, order.size()); ++k) {
        const Frame& f = frames[order[k]];
        std::fprintf(stderr, "    #%-4zu %-16s work %6.2f  present %6.2f%s\n", order[k],
                     f.phase.c_str(), f.work, f.present, f.drawn ? "" : "  (not drawn)");
    }
}
BENCHMARK(BM_Session)->ArgName("vsync")->Arg(1)->Arg(0)->Iterations(1)->Unit(benchmark::kSecond);

// The reference: a window, one picture and one line of text drawn each frame,
// timed the same way for as many frames as a session has.
void BM_MinimalSdlFrame(benchmark::State& state) {
    std::vector<double> work, whole;
    for (auto _ : state) {
        setVsync(state);
        MinimalWindow m;
        if (!m.open()) {
            state.SkipWithError("no window opens");
            break;
        }
        const Uint64 freq = SDL_GetPerformanceFrequency();
        auto ms = [freq](Uint64 a, Uint64 b) {
            return static_cast<double>(b - a) * 1000.0 / static_cast<double>(freq);
        };
        for (int i = 0; i < 900; ++i) {
            const Uint64 t0 = SDL_GetPerformanceCounter();
            SDL_Event e;
            while (SDL_PollEvent(&e)) {
            }
            // The text changes every frame, as a score does.
            SDL_Surface* text = nullptr;
            SDL_Texture* ttex = m.text(std::to_string(i).c_str(), text);
            SDL_RenderClear(m.renderer);
            if (m.texture) SDL_RenderCopy(m.renderer, m.texture, nullptr, nullptr);
            if (ttex) {
                SDL_Rect at{40, 40, text->w, text->h};
                SDL_RenderCopy(m.renderer, ttex, nullptr, &at);
            }
            const Uint64 t1 = SDL_GetPerformanceCounter();
            SDL_RenderPresent(m.renderer);
            const Uint64 t2 = SDL_GetPerformanceCounter();
            if (ttex) SDL_DestroyTexture(ttex);
            if (text) SDL_FreeSurface(text);
            work.push_back(ms(t0, t1));
            whole.push_back(ms(t0, t2));
            const double spent = ms(t0, SDL_GetPerformanceCounter());
            if (spent < kBudgetMs) SDL_Delay(static_cast<Uint32>(kBudgetMs - spent));
        }
        m.close();
    }
    const Summary s = summarise(work), all = summarise(whole);
    state.counters["frames"] = static_cast<double>(work.size());
    state.counters["worst_ms"] = s.worst;
    state.counters["p99_ms"] = s.p99;
    state.counters["withPresent_worst_ms"] = all.worst;
    state.counters["withPresent_p99_ms"] = all.p99;
    state.counters["median_ms"] = s.median;
}
BENCHMARK(BM_MinimalSdlFrame)
    ->ArgName("vsync")
    ->Arg(1)
    ->Arg(0)
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
