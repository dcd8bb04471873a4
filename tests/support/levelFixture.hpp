#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "objects/ring.hpp"
#include "play/character.hpp"
#include "play/level-player.hpp"
#include "shell/gameHarness.hpp"

// Records what the character tells the HUD.
struct RecordingScoreboard : bingle::Scoreboard {
    std::vector<bingle::UpdateEvent> events;
    std::vector<double> times;
    engine::Runtime* rt = nullptr;
    void update(const bingle::UpdateEvent& e) override {
        events.push_back(e);
        times.push_back(rt ? rt->now() : 0);
    }
    const bingle::UpdateEvent* last(const std::string& phase) const {
        for (auto it = events.rbegin(); it != events.rend(); ++it)
            if (it->phase == phase) return &*it;
        return nullptr;
    }
};

// A level started as the player starts it, with the HUD replaced by a
// recorder of the character's updates.
struct LevelFixture : ::testing::Test {
    bingle::GameHarness h;
    RecordingScoreboard board;

    void SetUp() override {
        board.rt = &h.rt();
        RecordingScoreboard* b = &board;
        bingle::Game* g = &h.game();
        h.rt().scenes().registerScene("level-player", [g, b] {
            return std::make_unique<bingle::LevelPlayer>(
                *g,
                [b](bingle::LevelContext&, int, int,
                    bingle::Scoreboard*& out) -> std::shared_ptr<engine::DisplayObject> {
                    out = b;
                    return nullptr;
                });
        });
        h.launch();
    }
    // Starts level n; with `replay` the intro is skipped.
    void play(int n, bool replay = true) {
        h.g().levelNo = n;
        h.g().replayClick = replay ? 1 : 0;
        h.rt().scenes().gotoScene("level-player", engine::Effect::None);
        h.frame();
        if (!replay) h.advance(2100);
    }
    bingle::LevelPlayer* player() {
        return dynamic_cast<bingle::LevelPlayer*>(h.rt().scenes().current());
    }
    bingle::Tarvo* tarvo() { return player() ? player()->tarvo() : nullptr; }
    virtual bingle::Character* character() { return tarvo() ? tarvo()->character() : nullptr; }
    // Grabs the performer, pulls it by (dx, dy) and lets go.
    void fling(float dx, float dy, int steps = 6) {
        auto* c = character();
        engine::Vec2 from{c->xOrig, c->yOrig + 10};
        h.drag(from, {from.x + dx, from.y + dy}, steps);
    }
    // Runs until the flight has ended (or `maxMs` passed).
    void untilLanded(double maxMs = 6000) {
        for (double t = 0; t < maxMs && character() && character()->flying(); t += 100)
            h.advance(100);
    }
};
