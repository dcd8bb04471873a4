#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "app/game_harness.hpp"
#include "game/events.hpp"
#include "objects/ring.hpp"
#include "play/character.hpp"
#include "play/level_player.hpp"
#include "play/level_stage.hpp"

// Records what the character tells the HUD.
struct RecordingScoreboard : bingle::Scoreboard {
    std::vector<bingle::UpdateEvent> events;
    std::vector<double> times;
    engine::Runtime* rt = nullptr;
    void update(const bingle::UpdateEvent& e) override {
        events.push_back(e);
        times.push_back(rt ? rt->now() : 0);
    }
    const bingle::UpdateEvent* last(bingle::UpdatePhase phase) const {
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
        h.g().replaying = replay ? 1 : 0;
        h.rt().scenes().gotoScene("level-player", engine::Effect::None);
        h.frame();
        if (!replay) h.advance(2100);
    }
    bingle::LevelPlayer* player() {
        return dynamic_cast<bingle::LevelPlayer*>(h.rt().scenes().current());
    }
    bingle::LevelStage* levelStage() { return player() ? player()->levelStage() : nullptr; }
    virtual bingle::Character* character() {
        return levelStage() ? levelStage()->character() : nullptr;
    }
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

// A stage the test lays out itself: the gameplay scene started from a
// document, as a replay (no intro), with the same recording HUD.
struct StageFixture : LevelFixture {
    std::unique_ptr<bingle::LevelStage> stage;

    bingle::Character* character() override { return stage ? stage->character() : nullptr; }
    // `objects` without the stand: the stand of level 34 is added, with its force.
    void build(nlohmann::json objects, int retry = 3) {
        leave();
        objects.push_back({{"name", "stand"}, {"x", 32}, {"y", 214}, {"force", 10}});
        nlohmann::json doc{{"objects", objects}, {"levels", {{"retry", retry}}}};
        h.g().replaying = true;
        RecordingScoreboard* b = &board;
        stage = std::make_unique<bingle::LevelStage>(
            h.game(),
            [b](bingle::LevelContext&, int, int,
                bingle::Scoreboard*& out) -> std::shared_ptr<engine::DisplayObject> {
                out = b;
                return nullptr;
            });
        stage->start(doc);
        h.rt().sceneLayer()->insert(stage->root());
        h.frame();
    }
    // Leaves the level as the game does; the recordings start again.
    void leave() {
        if (!stage) return;
        h.rt().events().dispatch(bingle::DestroyEvent{});
        h.frame();
        stage.reset();
        board.events.clear();
        board.times.clear();
        h.audio().clearCalls();
    }
    void TearDown() override { leave(); }
    // How often a sound was played since the stage was built.
    int plays(engine::Sound s) {
        int n = 0;
        for (auto& p : h.audio().plays()) n += p.path == h.audio().pathOf(s);
        return n;
    }
};
