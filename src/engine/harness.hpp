#pragma once
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/runtime.hpp"

namespace engine {

// Boots a runtime without a display and plays it as a player would: taps,
// drags, the passing of time, answering alerts, screenshots.
class Harness {
  public:
    explicit Harness(std::string resourceDir = BINGLE_ASSET_DIR);
    ~Harness();
    Harness(const Harness&) = delete;
    Harness& operator=(const Harness&) = delete;

    Runtime& rt() { return *rt_; }
    // A fresh temporary directory, removed with the harness.
    const std::string& documentsDir() const { return docs_; }

    static constexpr double kFrameMs = 1000.0 / 60.0;

    void frame() { advance(kFrameMs); }
    // Runs frames of 1/60 s (the last one shorter) until `ms` have passed.
    void advance(double ms);

    void touch(TouchPhase phase, float x, float y, int id = 1) { rt_->touch(phase, x, y, id); }
    // Press and release at one point, then one frame.
    void tap(float x, float y);
    void tap(Vec2 p) { tap(p.x, p.y); }
    // Press at `from`, move in `steps` equal steps (one frame each) to `to`,
    // release there, then one frame.
    void drag(Vec2 from, Vec2 to, int steps = 10);

    // Taps the button of the open alert that carries `label`.
    bool answerAlert(const std::string& label);

    bool screenshot(const std::string& path, float scale = 1);
    // Assets the last screenshot could not find.
    const std::set<std::string>& missingAssets() const { return missing_; }

    // Display objects of the stage, in drawing order.
    std::vector<DisplayPtr> findAll(const std::function<bool(const DisplayObject&)>& pred) const;
    std::vector<DisplayPtr> findByFile(const std::string& file) const;
    std::vector<DisplayPtr> findByName(const std::string& name) const;
    std::shared_ptr<Button> findButton(const std::string& id) const;
    std::shared_ptr<Text> findText(const std::string& text) const;
    // Centre of an object on the content area.
    static Vec2 centreOf(const DisplayObject& o);

  private:
    std::unique_ptr<Runtime> rt_;
    std::string docs_;
    std::set<std::string> missing_;
};

}  // namespace engine
