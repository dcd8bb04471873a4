// The frame that ends a level: level 1 played through level-player, won with
// its winning fling, and the frame in which the win is decided and scored
// (level.txt, game-data.txt and two results rows written) timed against the
// frame before it, in the same run. `inline` writes as the game did before
// the writer thread: every save and commit synced on the frame.
//
//   build-release/bench/level_end_bench --benchmark_repetitions=3
#include <benchmark/benchmark.h>

#include <chrono>

#include "app/game_harness.hpp"
#include "persistence/game_documents.hpp"
#include "persistence/progress_db.hpp"
#include "play/character.hpp"
#include "play/level_player.hpp"
#include "play/level_stage.hpp"

namespace {

using Clock = std::chrono::steady_clock;

bingle::Character* performer(bingle::GameHarness& h) {
    auto* p = dynamic_cast<bingle::LevelPlayer*>(h.rt().scenes().current());
    return p && p->levelStage() ? p->levelStage()->character() : nullptr;
}

double timedFrame(bingle::GameHarness& h) {
    const auto start = Clock::now();
    h.rt().frame(1000.0 / 60.0);
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void BM_LevelEndFrame(benchmark::State& state) {
    const bool inlineWrites = state.range(0) == 0;
    bingle::GameHarness::Options o;
    o.settleWrites = false;  // the frame is timed as the game runs it
    bingle::GameHarness h(o);
    h.launch();
    auto& game = h.game();
    if (inlineWrites) {
        game.files = engine::Files(game.files.documentsDir(), game.files.resourceDir());
        const std::string path = game.files.documentPath("data.db").string();
        game.db = bingle::ProgressDb::open(path);
        game.db->raw().exec("PRAGMA journal_mode=DELETE;");
    }
    double before = 0, end = 0;
    int ends = 0;
    for (auto _ : state) {
        // Level 1 not reached yet, so its end writes level.txt too.
        bingle::updateLevelData(game.files, [](nlohmann::json& d) { d[0]["level"] = 0; });
        game.files.drain();
        h.g().levelNo = 1;
        h.g().replaying = true;
        h.rt().scenes().gotoScene("level-player", engine::Effect::None);
        h.frame();
        bingle::Character* c = performer(h);
        if (!c) {
            state.SkipWithError("level 1 did not start");
            return;
        }
        const engine::Vec2 from{c->xOrig, c->yOrig + 10};
        h.drag(from, {from.x - 30, from.y + 30}, 6);
        double last = 0;
        bool won = false;
        for (int f = 0; f < 600 && !won; ++f) {
            const double t = timedFrame(h);
            if (h.g().resultsShown) {
                won = h.g().outcome == bingle::LevelOutcome::Won;
                if (won) {
                    state.SetIterationTime(t);
                    end += t;
                    before += last;
                    ++ends;
                }
                break;
            }
            last = t;
        }
        if (!won) {
            state.SkipWithError("the winning fling no longer wins level 1");
            return;
        }
        game.files.drain();  // the writer's work, outside the frames timed
    }
    if (ends > 0) {
        state.counters["frameBefore_us"] = before / ends * 1e6;
        state.counters["levelEnd_us"] = end / ends * 1e6;
        state.counters["ratio"] = before > 0 ? end / before : 0;
    }
}
BENCHMARK(BM_LevelEndFrame)
    ->ArgName("writer")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(40);

}  // namespace

BENCHMARK_MAIN();
