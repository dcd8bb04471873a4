// One frame of a busy scene: 300 animated sprites, 100 running tweens and 50
// timers, updated and drawn headless at scale 2 (960 by 640 pixels).
#include <benchmark/benchmark.h>

#include "engine/render.hpp"
#include "engine/runtime.hpp"

using namespace engine;

namespace {

// The order of members matters: scene takes its parent from rt, so rt must be built first. The
// timer and tween callbacks hold this, so the object must stay where it was built while frames
// run.
struct BusyScene {
    Runtime rt{BINGLE_ASSET_DIR};
    std::shared_ptr<Group> scene = Group::create(rt.sceneLayer().get());
    int timerFires = 0;

    explicit BusyScene(bool turned = true) {
        auto bg = Rect::create(scene.get(), kContentWidth, kContentHeight, rgb(27, 31, 59));
        bg->anchorX = bg->anchorY = 0;
        auto sheet = std::make_shared<ImageSheet>(ImageSheet{"dev/sample-sheet.png", 32, 32, 9, 3});
        // A grid of 30 columns by 10 rows: sprite 31 stands at x 16 + 15 = 31, y 16 + 30 = 46. The
        // time 600 + i differs for each sprite, which keeps them out of step.
        for (int i = 0; i < 300; ++i) {
            auto s =
                rt.newSprite(scene.get(), sheet, {SpriteSequence{"spin", {}, 1, 9, 600.0 + i, 0}});
            s->setPosition(static_cast<float>(16 + (i % 30) * 15),
                           static_cast<float>(16 + (i / 30) * 30));
            // 7 and 360 share no factor, so all 300 angles differ; sprite 60 gets 420 % 360 = 60.
            if (turned) s->rotation = static_cast<float>(i * 7 % 360);
            s->play();
        }
        for (int i = 0; i < 100; ++i) {
            auto star = Image::create(scene.get(), "dev/sample-star.png", 48, 48);
            star->setPosition(static_cast<float>(i * 4), 160);
            loop(star, i, turned);
        }
        for (int i = 0; i < 50; ++i)
            rt.timer(
                scene, 100 + i, [this](const TimerEvent&) { ++timerFires; }, 0);
    }
    // Each leg mirrors x about 240 and starts the next on completion: a star at 40 goes to 440,
    // then back. The weak pointer keeps the callback from owning the image, and the chain ends
    // once the image is gone.
    void loop(const std::shared_ptr<Image>& img, int i, bool turned) {
        TweenParams p;
        p.time = 1000 + i * 10;
        p.x = 480.0f - img->x;
        if (turned) p.rotation = img->rotation + 180;
        std::weak_ptr<Image> w = img;
        p.onComplete = [this, w, i, turned] {
            if (auto o = w.lock()) loop(o, i, turned);
        };
        rt.tween(img, p);
    }
};

// Argument 1: sprites and pictures turned at all angles; 0: none turned.
void BM_FrameUpdateAndRender(benchmark::State& state) {
    BusyScene s(state.range(0) != 0);
    HeadlessTarget target(960, 640);
    Renderer renderer(target.renderer(), s.rt.resourceDir(), s.rt.fonts());
    renderer.setSoftwareTarget(target.surface());
    for (auto _ : state) {
        s.rt.frame(1000.0 / 60.0);
        renderer.drawFrame(*s.rt.stage());
    }
}
BENCHMARK(BM_FrameUpdateAndRender)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

void BM_FrameUpdateOnly(benchmark::State& state) {
    BusyScene s;
    for (auto _ : state) s.rt.frame(1000.0 / 60.0);
}
BENCHMARK(BM_FrameUpdateOnly)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
