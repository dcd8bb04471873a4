// How many objects a level can hold and still run at 60 frames a second: one
// frame (update and physics, no drawing) of a stage crowded with N objects of
// the costly kinds, with the performer in flight.
//
//   crowd_bench --benchmark_repetitions=3 --benchmark_report_aggregates_only=true
//
// BM_CannonsFrame/N: N cannons spread over the stage, each with its monkey in
//   the air. Its cost per cannon should stay flat as N grows.
// BM_CrowdFrame/N: N objects of a busy level's mix (moving rings, cannons,
//   moving barrels, springs, coins), the shape of a large designed level.
// budget_pct is the frame's part of the 16.7 ms budget, in per cent.
#include <benchmark/benchmark.h>

#include <chrono>

#include "app/game_harness.hpp"
#include "engine/render.hpp"
#include "play/level_stage.hpp"

namespace {

using nlohmann::json;

constexpr double kFrameMs = 1000.0 / 60.0;

// Points spread evenly over the stage, clear of the stand at the left edge;
// or, piled, all within one 120-unit square, where every monkey meets many
// props at once.
bool piled = false;
engine::Vec2 spot(int i, int n) {
    int cols = 1;
    while (cols * cols * 3 < n * 2) ++cols;  // about 3 columns for every 2 rows
    int rows = (n + cols - 1) / cols;
    float w = piled ? 120 : 360, h = piled ? 120 : 280;
    float x = 110 + w * (static_cast<float>(i % cols) + 0.5f) / static_cast<float>(cols);
    float y = 20 + h * (static_cast<float>(i / cols) + 0.5f) / static_cast<float>(rows);
    return {x, y};
}

json withStand(json objects) {
    objects.push_back({{"name", "stand"}, {"x", 10}, {"y", 214}});
    return {{"objects", objects}, {"levels", {{"retry", 100000}, {"minimumRetry", 1}}}};
}

json cannons(int n) {
    json objects = json::array();
    for (int i = 0; i < n; ++i) {
        auto p = spot(i, n);
        objects.push_back({{"name", "cannon"}, {"x", p.x}, {"y", p.y}});
    }
    return withStand(objects);
}

json crowd(int n) {
    json objects = json::array();
    const char* types[] = {"fire", "electrical", "quad", "square"};
    const char* dirs[] = {"left", "up", "right", "down"};
    for (int i = 0; i < n; ++i) {
        auto p = spot(i, n);
        switch (i % 5) {
            case 0:
                objects.push_back({{"name", "ring"},
                                   {"type", types[(i / 5) % 4]},
                                   {"x", p.x},
                                   {"y", p.y},
                                   {"xScale", 0.6},
                                   {"yScale", 0.6},
                                   {"flyDirection", dirs[(i / 5) % 4]},
                                   {"xDistance", 20},
                                   {"yDistance", 20}});
                break;
            case 1:
                objects.push_back({{"name", "cannon"}, {"x", p.x}, {"y", p.y}});
                break;
            case 2:
                objects.push_back(
                    {{"name", "obstacle1"}, {"x", p.x}, {"y", p.y}, {"xDistance", 20}});
                break;
            case 3:
                objects.push_back({{"name", "spring"}, {"x", p.x}, {"y", p.y}});
                break;
            default:
                objects.push_back({{"name", "coin"}, {"x", p.x}, {"y", p.y}});
        }
    }
    return withStand(objects);
}

void fling(bingle::GameHarness& h, bingle::Character& c) {
    engine::Vec2 from{c.xOrig, c.yOrig + 10};
    h.touch(engine::TouchPhase::Began, from.x, from.y);
    h.touch(engine::TouchPhase::Moved, from.x - 20, from.y + 45);
    h.touch(engine::TouchPhase::Ended, from.x - 20, from.y + 45);
}

// With `draw`, each frame is also drawn by the software renderer at 480 by
// 320, as a reference for what the drawing leaves.
void runFrames(benchmark::State& state, const json& level, bool draw = false) {
    bingle::GameHarness h;
    h.launch();
    h.g().levelNo = 1;
    h.g().replaying = true;
    h.g().soundOff = true;
    bingle::LevelStage t(h.game());
    t.start(level);
    h.rt().sceneLayer()->insert(t.root());
    // Past the first volley: every cannon has a monkey in the air.
    for (int i = 0; i < 40; ++i) h.rt().frame(kFrameMs);
    engine::HeadlessTarget target(static_cast<int>(engine::kContentWidth),
                                  static_cast<int>(engine::kContentHeight));
    engine::Renderer renderer(target.renderer(), h.rt().resourceDir(), h.rt().fonts());
    renderer.setSoftwareTarget(target.surface());
    double spentMs = 0;
    for (auto _ : state) {
        auto* c = t.character();
        if (c && !c->flying()) fling(h, *c);
        auto start = std::chrono::steady_clock::now();
        h.rt().frame(kFrameMs);
        if (draw) renderer.drawFrame(*h.rt().stage());
        spentMs +=
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.counters["budget_pct"] =
        benchmark::Counter(spentMs / kFrameMs * 100, benchmark::Counter::kAvgIterations);
}

void BM_CannonsFrame(benchmark::State& state) {
    piled = false;
    runFrames(state, cannons(static_cast<int>(state.range(0))));
}
BENCHMARK(BM_CannonsFrame)
    ->Arg(25)
    ->Arg(50)
    ->Arg(100)
    ->Arg(200)
    ->Arg(400)
    ->Unit(benchmark::kMillisecond);

// Second argument: 0 spread over the stage, 1 piled in one corner.
void BM_CrowdFrame(benchmark::State& state) {
    piled = state.range(1) != 0;
    runFrames(state, crowd(static_cast<int>(state.range(0))));
}
BENCHMARK(BM_CrowdFrame)
    ->ArgsProduct({{50, 100, 150, 200, 250, 300, 400, 600}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

void BM_CrowdFrameDrawn(benchmark::State& state) {
    piled = false;
    runFrames(state, crowd(static_cast<int>(state.range(0))), true);
}
BENCHMARK(BM_CrowdFrameDrawn)->Arg(32)->Arg(100)->Arg(200)->Arg(400)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
