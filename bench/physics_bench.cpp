// One physics step of a busy level: the flung character (a dynamic bullet
// polygon), 4 rings of 3 sensor elements, 40 coin sensors, 2 springs, a
// barrel and a monkey, with contact handlers listening.
//
//   physics_bench --benchmark_repetitions=10 --benchmark_report_aggregates_only=true
//
// steps_per_frame is how many such steps fit in the 16.7 ms of one frame.
#include <benchmark/benchmark.h>

#include "engine/physics.hpp"

using namespace engine;

namespace {

struct BusyLevel {
    std::shared_ptr<Group> stage = Group::create();
    Physics physics;
    std::shared_ptr<Body> clown, monkey;
    int coinsTouched = 0, ringTouches = 0;

    std::shared_ptr<Body> add(float x, float y, float rotation, BodyDef def) {
        auto obj = Rect::create(stage.get(), 10, 10);
        obj->setPosition(x, y);
        obj->rotation = rotation;
        return physics.addBody(obj, std::move(def));
    }

    BusyLevel() {
        clown = add(0, 0, 0,
                    {BodyType::Dynamic,
                     "clown",
                     {Element::polygon({{-20.5f, 21.5f},
                                        {-21, 7.5f},
                                        {-6.5f, -13.5f},
                                        {3.5f, -13.5f},
                                        {19, 7.5f},
                                        {19, 22},
                                        {7.5f, 29},
                                        {-10.5f, 28}})},
                     /*fixedRotation*/ true,
                     /*bullet*/ true});
        clown->onCollision = [this](const Collision& c) {
            if (c.phase == ContactPhase::Began && c.otherName() == "coin") ++coinsTouched;
        };
        // Fire rings stand upright at rotation 90, as in the first levels.
        const float W = 168;
        for (int i = 0; i < 4; ++i) {
            auto ring = add(170 + i * 80.0f, 90 + (i % 2) * 60.0f, 90,
                            {BodyType::Static,
                             "ring",
                             {Element::box(0.6f * W, 20).sensor(),
                              Element::box(0.05f * W, 6, {-0.475f * W, 0}).sensor(),
                              Element::box(0.05f * W, 6, {0.475f * W, 0}).sensor()}});
            ring->onCollision = [this](const Collision&) { ++ringTouches; };
        }
        for (int i = 0; i < 40; ++i)
            add(140 + (i % 10) * 30.0f, 40 + (i / 10) * 50.0f, 0,
                {BodyType::Static, "coin", {Element::circle(8).sensor()}});
        for (int i = 0; i < 2; ++i)
            add(200 + i * 150.0f, 300, 0,
                {BodyType::Static, "spring", {Element::box(28.8f, 6.8f, {0, -57.8f}).sensor()}});
        add(300, 230, 0,
            {BodyType::Static,
             "obstacle1",
             {Element::polygon({{-17, -24}, {18, -24}, {17, 22}, {-18, 22}}).withFriction(0)}});
        monkey = add(420, 280, 0, {BodyType::Dynamic, "monkey", {Element::box(34, 36)}});
        launch();
        fire();
    }

    void launch() {
        clown->setPosition(100, 240);
        clown->setLinearVelocity(330, -480);
    }
    void fire() {
        monkey->setPosition(420, 280);
        monkey->setLinearVelocity(0, 0);
        monkey->applyLinearImpulse({0, -20});
    }
};

void BM_PhysicsStepBusyLevel(benchmark::State& state) {
    BusyLevel level;
    int n = 0;
    for (auto _ : state) {
        level.physics.step();
        ++n;
        if (n % 90 == 0) level.launch();  // a new flight every 1.5 s
        if (n % 30 == 0) level.fire();    // a monkey every 500 ms
    }
    state.counters["steps_per_frame"] =
        benchmark::Counter(1.0 / 60, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["coins_touched"] = level.coinsTouched;
}
BENCHMARK(BM_PhysicsStepBusyLevel)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
