// Start to the first menu frame of the real program, in its own window: the
// window and its renderer, the mixer with the whole sound table, the
// documents, the database (a first run, or a later one) and the connectivity
// check, whose probe refuses or accepts and never answers, up to the present of
// the first frame drawn (the loop keeps the window as it is while the menu's
// pictures decode); against a minimal SDL program that opens a window, loads
// one picture and one font and shows one frame. Run it with a display (e.g.
// under xvfb-run) and with SDL_VIDEODRIVER=dummy for no display; the audio
// device is SDL's dummy one unless SDL_AUDIODRIVER says otherwise.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/launch.hpp"
#include "app/scenes.hpp"
#include "engine/app.hpp"
#include "engine/audio.hpp"
#include "engine/runtime.hpp"
#include "game/game.hpp"
#include "minimal_sdl.hpp"

namespace {

namespace fs = std::filesystem;

// A loopback port that takes connections into its backlog and never answers.
class SilentProbe {
  public:
    SilentProbe() {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        if (fd_ >= 0 && ::bind(fd_, reinterpret_cast<sockaddr*>(&a), len) == 0 &&
            ::listen(fd_, 64) == 0 &&
            ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len) == 0)
            port_ = ntohs(a.sin_port);
    }
    ~SilentProbe() {
        if (fd_ >= 0) ::close(fd_);
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/probe.png"; }

  private:
    int fd_ = -1;
    int port_ = 0;
};

fs::path documentsFolder(const std::string& what) {
    return fs::temp_directory_path() /
           ("bingle-launch-bench-" + std::to_string(::getpid()) + "-" + what);
}

void BM_GameWindowToFirstMenuFrame(benchmark::State& state) {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    SilentProbe probe;
    const std::string nowhere = "http://127.0.0.1:0/";
    const bool firstRun = state.range(1) == 1;
    const fs::path docs =
        documentsFolder(std::to_string(state.range(0)) + "-" + std::to_string(state.range(1)));
    long rss = 0, turns = 0;
    // One start: the game as main() starts it, up to the first frame it draws.
    auto start = [&](bool timed) {
        bool drawn = false, paused = false;
        long held = 0;
        engine::Runtime rt(BINGLE_ASSET_DIR);
        engine::AppOptions options;
        options.decodeAhead = bingle::firstScreenPictures();
        // The time stops at the turn that draws the menu; the loop ends on
        // the next.
        options.onFrameWork = [&](const engine::AppOptions::FrameWork& w) {
            if (drawn) return;
            if (!w.drawn) {
                ++held;
                return;
            }
            drawn = true;
            if (timed) state.PauseTiming();
            paused = timed;
            SDL_Event quit{};
            quit.type = SDL_QUIT;
            SDL_PushEvent(&quit);
        };
        engine::App app(rt, options);
        if (!app.open()) {
            state.SkipWithError("no window opens");
            return false;
        }
        bingle::GameServices s;
        s.rt = &rt;
        s.documentsDir = docs.string();
        s.resourceDir = rt.resourceDir();
        s.audio = engine::createAudio({.resourceDir = rt.resourceDir()});
        s.settings.probeUrl = state.range(0) == 1 ? probe.url() : nowhere;
        s.settings.dateServiceUrl = s.settings.analyticsUrl = nowhere;
        s.settings.socialGraphUrl = nowhere + "graph/";
        bingle::Game game(std::move(s));
        bingle::registerScenes(game);
        bingle::launch(game);
        // The game's own loop, pacing and holding the window as it does.
        app.run(0);
        if (timed && !paused) state.PauseTiming();
        if (!drawn) state.SkipWithError("no menu frame drawn");
        rss = residentKb();
        turns = held;
        return drawn;
    };
    fs::remove_all(docs);
    fs::create_directories(docs);
    // A later start finds the documents and data.db of one before it.
    if (!firstRun && start(false)) SDL_Quit();
    for (auto _ : state) {
        if (!start(true)) break;
        // The game is gone: its writes are drained, outside the time.
        SDL_Quit();
        if (firstRun) {
            fs::remove_all(docs);
            fs::create_directories(docs);
        }
        state.ResumeTiming();
    }
    fs::remove_all(docs);
    state.counters["rss_kb"] = static_cast<double>(rss);
    state.counters["turns_held"] = static_cast<double>(turns);
}
// probeHolds 0: the probe refuses at once; 1: it accepts and never answers.
// firstRun 1: no documents, no data.db; 0: those of an earlier start.
BENCHMARK(BM_GameWindowToFirstMenuFrame)
    ->ArgNames({"probeHolds", "firstRun"})
    ->ArgsProduct({{0, 1}, {1, 0}})
    ->Unit(benchmark::kMillisecond)
    // Each start also waits, untimed, for its saves to reach the disk.
    ->MinTime(0.5);

void BM_MinimalSdlWindowFrame(benchmark::State& state) {
    long rss = 0;
    for (auto _ : state) {
        MinimalWindow m;
        if (!m.open()) {
            state.SkipWithError("no window opens");
            break;
        }
        SDL_Surface* text = nullptr;
        SDL_Texture* ttex = m.text("Bingle Bop", text);
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
        }
        SDL_RenderClear(m.renderer);
        if (m.texture) SDL_RenderCopy(m.renderer, m.texture, nullptr, nullptr);
        if (ttex) SDL_RenderCopy(m.renderer, ttex, nullptr, nullptr);
        SDL_RenderPresent(m.renderer);
        state.PauseTiming();
        rss = residentKb();
        if (ttex) SDL_DestroyTexture(ttex);
        if (text) SDL_FreeSurface(text);
        m.close();
        state.ResumeTiming();
    }
    state.counters["rss_kb"] = static_cast<double>(rss);
}
BENCHMARK(BM_MinimalSdlWindowFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
