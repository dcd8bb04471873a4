// The gameplay at its busiest: one frame of a stage with four moving rings,
// a cannon, two springs, a moving barrel, 40 coins and a performer in flight
// (no drawing); and a level start from level-player to its first frame.
#include <benchmark/benchmark.h>

#include "app/game_harness.hpp"
#include "game/events.hpp"
#include "play/level_player.hpp"
#include "play/level_stage.hpp"

namespace {

// Builds the level as a JSON document in memory, so the measured load is fixed here and needs no
// level file.
nlohmann::json busiestLevel() {
    using nlohmann::json;
    json objects = json::array();
    const char* types[] = {"fire", "electrical", "quad", "square"};
    const char* dirs[] = {"left", "up", "right", "down"};
    for (int i = 0; i < 4; ++i)
        objects.push_back({{"name", "ring"},
                           {"type", types[i]},
                           {"x", 180 + 70 * i},
                           {"y", 130},
                           {"flyDirection", dirs[i]},
                           {"xDistance", 40},
                           {"yDistance", 40},
                           {"velocity", 80}});
    // Ten columns by four rows: i % 10 picks the column and i / 10 the row, so coin 0 sits at
    // (150, 60) and coin 39 at (402, 135).
    for (int i = 0; i < 40; ++i)
        objects.push_back(
            {{"name", "coin"}, {"x", 150 + (i % 10) * 28}, {"y", 60 + (i / 10) * 25}});
    objects.push_back({{"name", "cannon"}, {"x", 440}, {"y", 270}});
    objects.push_back({{"name", "spring"}, {"x", 250}, {"y", 300}});
    objects.push_back({{"name", "spring"}, {"x", 330}, {"y", 300}});
    objects.push_back({{"name", "obstacle1"}, {"x", 200}, {"y", 260}, {"xDistance", 40}});
    objects.push_back({{"name", "stand"}, {"x", 32}, {"y", 214}});
    return {{"objects", objects}, {"levels", {{"retry", 1000}, {"minimumRetry", 1}}}};
}

// Plays a whole drag with no frame run between its touches. For an origin of (100, 200) it begins
// at (100, 210) and is released at (80, 255), the point already reached by the move.
void fling(bingle::GameHarness& h, bingle::Character& c) {
    engine::Vec2 from{c.xOrig, c.yOrig + 10};
    h.touch(engine::TouchPhase::Began, from.x, from.y);
    h.touch(engine::TouchPhase::Moved, from.x - 20, from.y + 45);
    h.touch(engine::TouchPhase::Ended, from.x - 20, from.y + 45);
}

void BM_BusiestLevelFrame(benchmark::State& state) {
    bingle::GameHarness h;
    h.launch();
    h.g().levelNo = 1;
    h.g().replaying = true;
    // Declared after the harness, so it is destroyed first, while the game it was given still
    // exists.
    bingle::LevelStage t(h.game());
    t.start(busiestLevel());
    h.rt().sceneLayer()->insert(t.root());
    // One frame outside the timing, so the stage's first frame is not counted.
    h.frame();
    for (auto _ : state) {
        // Flings again whenever the performer is no longer in flight; the touches are part of the
        // timed iteration.
        if (!t.character()->flying()) fling(h, *t.character());
        h.rt().frame(1000.0 / 60.0);
    }
}
BENCHMARK(BM_BusiestLevelFrame)->Unit(benchmark::kMicrosecond);

void BM_LevelStart(benchmark::State& state) {
    bingle::GameHarness h;
    h.launch();
    for (auto _ : state) {
        h.g().levelNo = 1;
        h.g().replaying = false;
        // Timed from the scene change to the end of one frame; the way back to the menu is not.
        h.rt().scenes().gotoScene("level-player", engine::Effect::None);
        h.rt().frame(1000.0 / 60.0);
        state.PauseTiming();
        // Sent while the level is still the current scene, before the menu replaces it.
        h.rt().events().dispatch(bingle::DestroyEvent{});
        h.rt().scenes().gotoScene("menu", engine::Effect::None);
        // A frame of zero length, so that the next start sets out from the menu without game time
        // passing.
        h.rt().frame(0);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LevelStart)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
