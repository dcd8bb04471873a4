/*
 * Drives a Runtime from code, feeding it touches and clock times in place of a player and a
 * display. Gestures become touch events followed by frames, and every frame goes through
 * advance(), which moves the runtime's clock. The lookups walk the stage through one shared filter
 * that skips removed objects, and centreOf() turns what they find into a point to tap.
 */
#include "engine/harness.hpp"

#include <SDL.h>

#include <filesystem>
#include <random>

#include "engine/render.hpp"

namespace engine {

namespace fs = std::filesystem;

Harness::Harness(std::string resourceDir) {
    rt_ = std::make_unique<Runtime>(std::move(resourceDir));
    std::random_device rd;
    // create_directory returns false for a name already in use, so an existing directory is never
    // adopted. After 100 failed tries docs_ stays empty.
    auto base = fs::temp_directory_path();
    for (int i = 0; i < 100; ++i) {
        auto p = base / ("bingle-docs-" + std::to_string(rd()));
        std::error_code ec;
        if (fs::create_directory(p, ec)) {
            docs_ = p.string();
            break;
        }
    }
}

Harness::~Harness() {
    // The runtime goes before the directory does. The error_code overload keeps a failed removal
    // from throwing out of the destructor.
    rt_.reset();
    if (!docs_.empty()) {
        std::error_code ec;
        fs::remove_all(docs_, ec);
    }
}

void Harness::advance(double ms) {
    double start = rt_->now(), end = start + std::max(0.0, ms);
    for (long k = 1;; ++k) {
        // Each time is counted from `start`, so rounding does not add up. advance(40) runs frames
        // at about 16.67, 33.33 and 40 ms; the 1e-9 margin keeps a step that lands on `end` from
        // running twice. Zero or less still runs one frame.
        double t = start + static_cast<double>(k) * kFrameMs;
        if (t >= end - 1e-9) break;
        rt_->frameAt(t);
    }
    rt_->frameAt(end);
}

void Harness::tap(float x, float y) {
    rt_->touch(TouchPhase::Began, x, y);
    rt_->touch(TouchPhase::Ended, x, y);
    frame();
}

void Harness::drag(Vec2 from, Vec2 to, int steps) {
    steps = std::max(1, steps);
    rt_->touch(TouchPhase::Began, from.x, from.y);
    frame();
    for (int i = 1; i <= steps; ++i) {
        // The last step has k = 1, so the final move is at `to` before the release; 10 steps make
        // 12 frames in all.
        float k = static_cast<float>(i) / static_cast<float>(steps);
        rt_->touch(TouchPhase::Moved, from.x + (to.x - from.x) * k, from.y + (to.y - from.y) * k);
        frame();
    }
    rt_->touch(TouchPhase::Ended, to.x, to.y);
    frame();
}

bool Harness::answerAlert(const std::string& label) {
    auto c = rt_->alerts().buttonCentre(label);
    if (!c) return false;
    tap(*c);
    return true;
}

bool Harness::screenshot(const std::string& path, float scale) {
    return engine::screenshot(*rt_, path, scale, &missing_);
}

std::vector<DisplayPtr> Harness::findAll(
    const std::function<bool(const DisplayObject&)>& pred) const {
    std::vector<DisplayPtr> out;
    forEachObject(rt_->stage(), [&](const DisplayPtr& o) {
        if (!o->isRemoved() && pred(*o)) out.push_back(o);
    });
    return out;
}

std::vector<DisplayPtr> Harness::findByFile(const std::string& file) const {
    return findAll([&](const DisplayObject& o) {
        if (o.kind() == Kind::Image) return static_cast<const Image&>(o).file == file;
        if (o.kind() == Kind::Sprite) return static_cast<const Sprite&>(o).sheet().file == file;
        return false;
    });
}

std::vector<DisplayPtr> Harness::findByName(const std::string& name) const {
    return findAll([&](const DisplayObject& o) { return o.name == name; });
}

std::shared_ptr<Button> Harness::findButton(const std::string& id) const {
    for (auto& o : findAll([](const DisplayObject& o) { return dynamic_cast<const Button*>(&o); }))
        if (auto b = std::dynamic_pointer_cast<Button>(o); b && b->id == id) return b;
    return nullptr;
}

std::shared_ptr<Text> Harness::findText(const std::string& text) const {
    for (auto& o : findAll([&](const DisplayObject& o) {
             return o.kind() == Kind::Text && static_cast<const Text&>(o).text() == text;
         }))
        return std::static_pointer_cast<Text>(o);
    return nullptr;
}

Vec2 Harness::centreOf(const DisplayObject& o) {
    Box b = o.contentBox();
    // The middle is taken in the object's own coordinates and then mapped, so it holds for rotated
    // or scaled objects too.
    return o.localToContent({b.x + b.w / 2, b.y + b.h / 2});
}

}  // namespace engine
