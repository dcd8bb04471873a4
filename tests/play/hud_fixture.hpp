#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/game_harness.hpp"
#include "game/events.hpp"
#include "objects/ring.hpp"
#include "play/character.hpp"
#include "play/level_player.hpp"
#include "play/scoreboard.hpp"

// A level started as the player starts it, with the real HUD and overlays.
struct HudFixture : ::testing::Test {
    bingle::GameHarness h;

    HudFixture() = default;
    explicit HudFixture(bingle::GameHarness::Options o) : h(std::move(o)) {}
    void SetUp() override { h.launch(); }

    // Starts level n; with `replay` the intro is skipped.
    void play(int n, bool replay = true) {
        h.g().levelNo = n;
        h.g().replaying = replay ? 1 : 0;
        h.rt().scenes().gotoScene("level-player", engine::Effect::None);
        h.frame();
        if (!replay) h.advance(2100);
    }
    bingle::LevelPlayer* player() {
        return dynamic_cast<bingle::LevelPlayer*>(h.rt().scenes().current());
    }
    bingle::LevelStage* levelStage() { return player() ? player()->levelStage() : nullptr; }
    bingle::Character* character() { return levelStage() ? levelStage()->character() : nullptr; }
    bingle::ScoreboardGroup* hud() {
        return levelStage() ? dynamic_cast<bingle::ScoreboardGroup*>(levelStage()->hud().get())
                            : nullptr;
    }

    // Grabs the performer, pulls it by (dx, dy) and lets go.
    void fling(float dx, float dy, int steps = 6) {
        auto* c = character();
        engine::Vec2 from{c->xOrig, c->yOrig + 10};
        h.drag(from, {from.x + dx, from.y + dy}, steps);
    }
    void untilLanded(double maxMs = 6000) {
        for (double t = 0; t < maxMs && character() && character()->flying(); t += 100)
            h.advance(100);
    }
    // Level 1 flings that win through its ring and that miss it.
    void winningFling() {
        fling(-30, 30);
        untilLanded();
    }
    void missingFling() {
        fling(20, 5);
        untilLanded();
    }

    // An attempt ends as the character ends it: through every ring, or none.
    void attempt(bool throughEveryRing) {
        if (throughEveryRing)
            for (auto& r : *levelStage()->rings()) {
                r->part = 1;
                r->clownPassed = true;
            }
        character()->reset();
    }
    // Then a frame that takes no clock time: a board due at once shows when
    // the writer has said the result is saved, which it tells during a frame.
    void win() {
        attempt(true);
        savedFrame();
    }
    void lose() {
        while (character() && character()->retryCount > 0) attempt(false);
        savedFrame();
    }
    void savedFrame() { h.rt().frameAt(h.rt().now()); }

    std::shared_ptr<engine::Button> button(const std::string& id) {
        for (auto& o : h.findAll([](const engine::DisplayObject&) { return true; }))
            if (auto b = std::dynamic_pointer_cast<engine::Button>(o);
                b && b->id == id && b->isVisible)
                return b;
        return nullptr;
    }
    // Taps a visible button; false when there is none.
    bool tap(const std::string& id) {
        auto b = button(id);
        if (!b) return false;
        h.tap(engine::Harness::centreOf(*b));
        return true;
    }
    bool shown(const std::string& file) { return !h.findByFile(file).empty(); }
    int count(const std::string& file) { return static_cast<int>(h.findByFile(file).size()); }

    // How often a sound was played, on a channel when given.
    int plays(engine::Sound s, int channel = 0) {
        int n = 0;
        for (auto& p : h.audio().plays())
            n += p.path == h.audio().pathOf(s) && (channel == 0 || p.result == channel);
        return n;
    }
    bingle::Sounds& sounds() { return h.game().sounds; }
};
