/*
 * Runs the gameplay scene through its intro, first-play instructions, replay start, scenery and
 * teardown, and checks how faulty level documents are taken. LevelStageTest builds a LevelStage
 * directly from a JSON document, while the LevelFlow tests start levels by number through the
 * fixture's play. The tests step the clock with h.advance and then look at the stage's layers, the
 * recorded sounds and the stored progress. A test that starts several stages resets t in between,
 * so that one is gone before the next is built.
 */
#include "play/level_stage.hpp"

#include <gtest/gtest.h>

#include "engine/physics.hpp"
#include "game/events.hpp"
#include "persistence/game_documents.hpp"
#include "persistence/progress_db.hpp"
#include "play/levels.hpp"
#include "support/level_fixture.hpp"
#include "support/ownership.hpp"

using namespace bingle;

namespace {

using LevelFlow = LevelFixture;

// Runs the gameplay scene straight from a document, as level n.
struct LevelStageTest : LevelFixture {
    // Empty until start() has run, hence the check in character(). As a member of the derived
    // fixture it is destroyed before the harness h that its stage runs on.
    std::unique_ptr<LevelStage> t;
    Character* character() override { return t ? t->character() : nullptr; }
    // levelNo and replaying are set before the stage is built because the document carries
    // neither. The digit test relies on this: it shows level 50 with the document of level 1.
    void start(int levelNo, const nlohmann::json& doc, bool replay = false) {
        h.g().levelNo = levelNo;
        h.g().replaying = replay ? 1 : 0;
        t = std::make_unique<LevelStage>(h.game());
        t->start(doc);
        h.rt().sceneLayer()->insert(t->root());
    }
    nlohmann::json level1() { return levels::decode(*levels::text(1)).doc; }
    std::vector<std::string> introDigits() {
        std::vector<std::string> out;
        // The cast is unchecked, so the name introDigit must stay reserved for Image objects.
        for (auto& o : t->introLayer()->children())
            if (o->name == "introDigit") out.push_back(static_cast<engine::Image&>(*o).file);
        return out;
    }
};

TEST_F(LevelStageTest, TheIntroFollowsItsTimeline) {
    start(1, level1());
    // Searches the layer afresh on each call, so an empty pointer means the sprite has left it.
    // That is how the end of introA is seen below.
    auto sprite = [&](const char* name) {
        for (auto& o : t->introLayer()->children())
            if (o->name == name) return std::static_pointer_cast<engine::Sprite>(o);
        return std::shared_ptr<engine::Sprite>();
    };
    EXPECT_FALSE(t->view()->isVisible);
    EXPECT_FALSE(h.audio().isPlaying(1));  // the menu music stops
    auto b = sprite("introB");
    ASSERT_TRUE(b);
    // Each event is checked 10 ms before and 10 ms after its time: introB at 300, the number sound
    // at 400, the view at 1050, the end of the intro at 2050. The advances add up, so changing one
    // shifts all the later checks.
    h.advance(290);
    EXPECT_FALSE(b->isVisible);
    h.advance(20);  // 310 ms: sprite A's pass has ended
    EXPECT_TRUE(b->isVisible);
    EXPECT_FALSE(sprite("introA"));
    auto numberPlays = [&] {
        int n = 0;
        for (auto& p : h.audio().plays())
            n += p.path == h.audio().pathOf(h.game().sounds.number_displaySound);
        return n;
    };
    h.advance(80);  // 390
    EXPECT_EQ(numberPlays(), 0);
    h.advance(20);  // 410
    EXPECT_EQ(numberPlays(), 1);
    h.advance(630);  // 1040
    EXPECT_FALSE(t->view()->isVisible);
    h.advance(20);  // 1060
    EXPECT_TRUE(t->view()->isVisible);
    for (auto& o : t->introLayer()->children()) {
        if (o->name == "introDigit") {
            EXPECT_TRUE(o->isVisible);
        }
    }
    h.advance(980);  // 2040
    EXPECT_GT(t->introLayer()->numChildren(), 0u);
    h.advance(20);  // 2060
    EXPECT_EQ(t->introLayer()->numChildren(), 0u);
}

TEST_F(LevelStageTest, TheLevelNumberIsDrawnInDigits) {
    struct Case {
        int level;
        std::vector<std::string> files;
        std::vector<float> xs;
    } cases[] = {
        {9, {"levelDisplay/9.png"}, {235}},
        {10, {"levelDisplay/1.png", "levelDisplay/0.png"}, {220, 250}},
        {50, {"levelDisplay/5.png", "levelDisplay/0.png"}, {220, 250}},
    };
    // A single digit stands at x 235; two digits stand 15 to either side of it, at 220 and 250.
    for (auto& c : cases) {
        start(c.level, level1());
        EXPECT_EQ(introDigits(), c.files) << c.level;
        std::size_t i = 0;
        for (auto& o : t->introLayer()->children()) {
            if (o->name == "introDigit") {
                EXPECT_FLOAT_EQ(o->x, c.xs[i++]) << c.level;
            }
        }
        t.reset();
    }
}

TEST_F(LevelStageTest, InstructionsShowOnlyOnTheVeryFirstPlayOfLevel1) {
    start(2, level1());  // another level first does not use them up
    h.advance(2100);
    EXPECT_FALSE(t->instructions()->isVisible);
    t.reset();
    start(1, level1());
    h.advance(2100);
    ASSERT_TRUE(t->instructions()->isVisible);
    // The mark is kept in the stored game data, outside the stage, so it survives the reset and
    // keeps the instructions hidden at the next start.
    EXPECT_EQ(gameDataInt(h.game().files, "levelPlayed"), 1);
    // While shown they swallow touches: the performer cannot be grabbed.
    auto* c = t->character();
    fling(-30, 30);
    EXPECT_FALSE(c->flying());
    h.tap(240, 160);
    EXPECT_TRUE(t->instructions()->isRemoved());
    t.reset();
    start(1, level1());
    h.advance(2100);
    EXPECT_FALSE(t->instructions()->isVisible);
}

TEST_F(LevelStageTest, AReplayStartsWithoutTheIntro) {
    start(1, level1(), true);
    EXPECT_TRUE(t->view()->isVisible);
    EXPECT_EQ(t->introLayer()->numChildren(), 0u);
    fling(-30, 30);
    EXPECT_TRUE(t->character()->flying());
}

TEST_F(LevelStageTest, SceneryAndLayering) {
    struct Case {
        int s1, s2, s3;
        const char* file;
        bool border;
    } cases[] = {
        {2, 0, 2, "images/theme1.png", false},
        {0, 2, 0, "images/theme2.png", true},
        {0, 0, 2, "images/background.png", false},
    };
    // The first case has a 2 in both the first and the third place, and the first one decides:
    // theme1 is shown, not the plain background.
    for (auto& c : cases) {
        h.g().sceneries = ownerships<Scenery>({c.s1, c.s2, c.s3});
        start(3, level1(), true);
        EXPECT_FALSE(h.findByFile(c.file).empty()) << c.file;
        auto& kids = t->view()->children();
        // Gives the place among the view's direct children, where a higher index lies further up,
        // or -1 for anything else. The scenery image sits inside a group, so its parent is looked
        // up instead.
        auto indexOf = [&](const engine::DisplayObject* o) {
            for (std::size_t i = 0; i < kids.size(); ++i)
                if (kids[i].get() == o) return static_cast<int>(i);
            return -1;
        };
        // The scenery lies at the bottom.
        auto scenery = h.findByFile(c.file).at(0);
        EXPECT_EQ(indexOf(scenery->parent()), 0) << c.file;
        EXPECT_EQ(static_cast<bool>(t->border()), c.border) << c.file;
        if (c.border) {
            int border = indexOf(t->border().get());
            int character = indexOf(t->character()->image().get());
            int lastObject = indexOf(t->allRings().back()->group.get());
            EXPECT_GT(border, lastObject);
            EXPECT_LT(border, character);
        }
        t.reset();
    }
}

TEST_F(LevelStageTest, AfterDestroyNothingOfTheLevelRemains) {
    start(1, level1());
    h.advance(2100);
    fling(-30, 44);  // into the rim: timers, blink, effects running
    h.advance(100);
    auto& sched = h.rt().scheduler();
    h.rt().events().dispatch(DestroyEvent{});
    h.frame();
    EXPECT_TRUE(t->view()->isRemoved());
    EXPECT_EQ(t->physics().bodyCount(), 0u);
    // The menu's own timers and the game's stay; nothing of the level.
    std::size_t timers = sched.liveTimers(), tweens = sched.liveTweens(),
                listeners = sched.liveFrameListeners();
    h.advance(3000);
    // Timers and frame listeners from outside the level may run out in these three seconds, so
    // their counts may fall but must not rise.
    EXPECT_LE(sched.liveTimers(), timers);
    EXPECT_EQ(sched.liveTweens(), tweens);
    EXPECT_LE(sched.liveFrameListeners(), listeners);
    EXPECT_EQ(h.rt().events().listenerCount<DestroyEvent>(), 0u);
    EXPECT_EQ(h.rt().events().listenerCount<IncreaseLifeEvent>(), 0u);
    // With the stage itself freed, one more second of clock time would run any callback still
    // pointing at it.
    t.reset();
    h.advance(1000);
}

TEST_F(LevelFlow, StartingALevelBooksItInTheTable) {
    for (int i = 0; i < 3; ++i) play(2);
    auto row = h.game().db->row(2);
    // totalRetry counts every start, while levelPlay stays at 1 however often the level is
    // started.
    EXPECT_EQ(row->totalRetry, 3);
    EXPECT_EQ(row->levelPlay, 1);
    EXPECT_EQ(h.game().db->row(3)->levelPlay, 0);
}

TEST_F(LevelFlow, ALevelThatCannotBePlayedReturnsToTheSelection) {
    play(levels::count() + 1);  // not in the table
    h.frame();
    EXPECT_EQ(h.rt().scenes().currentName(), "levelSelection");
}

// A document is refused when it is not a JSON object, its objects are not an array, no stand is
// among them, or retry is absent or not a number.
TEST(LevelDocuments, BadDocumentsAreRefusedOrMended) {
    struct Case {
        const char* text;
        bool ok;
    } cases[] = {
        {R"({"objects":[{"name":"stand","x":30,"y":200}],"levels":{"retry":3}})", true},
        {R"({"objects":[{"name":"ring","type":"fire","x":30,"y":200}],"levels":{"retry":3}})",
         false},
        {R"({"objects":[{"name":"stand","x":30,"y":200}],"levels":{}})", false},
        {R"({"objects":[{"name":"stand","x":30,"y":200}],"levels":{"retry":"3"}})", false},
        {R"({"objects":{},"levels":{"retry":3}})", false},
        {R"([1,2])", false},
        {"not json", false},
    };
    for (auto& c : cases) EXPECT_EQ(levels::decode(c.text).ok(), c.ok) << c.text;
    EXPECT_GE(levels::count(), 3);
    for (int n = 1; n <= levels::count(); ++n)
        EXPECT_TRUE(levels::decode(*levels::text(n)).ok()) << n;
}

TEST_F(LevelStageTest, RecordsOfWrongTypesAndUnknownNamesDoNotStopALevel) {
    auto doc = nlohmann::json::parse(R"({"objects":[
        {"name":"obstacle2","x":10,"y":10},
        {"x":5},
        {"name":"ring","type":"hexagon","x":100,"y":100},
        {"name":"ring","type":"fire","x":"300","y":null,"rotation":"90","xDistance":[1]},
        {"name":"coin","x":258.99996948242,"y":120.5},
        {"name":"spring"},
        {"name":"stand","x":32,"y":214,"force":"big"}],
        "levels":{"retry":3}})");
    // The parsed document goes to the stage without passing through levels::decode, so the stage
    // has to cope with the bad records on its own.
    start(1, doc, true);
    // The hexagon ring is dropped, but the fire ring stays although its fields have wrong types.
    // Its x is the string "300", which is not converted: the ring stands at 0.
    EXPECT_EQ(t->allRings().size(), 1u);
    EXPECT_FLOAT_EQ(t->allRings()[0]->group->x, 0);
    // The text "big" gives way to the default force of 10, and the minimum retry count is 1 as the
    // document names none.
    EXPECT_FLOAT_EQ(t->character()->force, 10);
    EXPECT_EQ(t->character()->minRetryCount, 1);
}

}  // namespace
