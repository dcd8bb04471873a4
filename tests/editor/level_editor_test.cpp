/*
 * Drives the level editor through simulated touches on a test harness, then checks the live
 * objects and the level file that Save writes. A fixture gives each editor test its own harness
 * and a temporary resource directory; the level file lives both there and in the harness's
 * documents directory. The usual path is to open the editor scene, slide the palette out, drag
 * objects from it, slide it back, press a button and parse the saved file. The order matters: the
 * editor must be the current scene before its creator is reached, and the palette must be open
 * before a template can be dragged. Further tests restart the editor to check what it loads, and
 * one plays the edited level to a win.
 */
#include "editor/level_editor.hpp"

#include <SDL_image.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "play/levels.hpp"
#include "support/level_fixture.hpp"

using namespace bingle;
using engine::TouchPhase;
using engine::Vec2;
using nlohmann::json;
namespace fs = std::filesystem;

namespace {

// The editor as a designer uses it. Its resource directory is a private
// copy of the built assets (links to them), because the editor writes its
// level beside them.
struct EditorTest : ::testing::Test {
    fs::path res;
    // Built once the resource directory is filled, and destroyed in TearDown before that directory
    // is deleted.
    std::unique_ptr<GameHarness> hp;
    // The player scene gets a raw pointer to this member, so it must outlive the harness;
    // resetting hp in TearDown, while the fixture still exists, ensures that.
    RecordingScoreboard board;

    void SetUp() override {
        // mkdtemp overwrites the six X characters in place, so it needs this writable string,
        // which afterwards holds the real directory name.
        std::string tmpl = (fs::temp_directory_path() / "bingle-editor-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        res = tmpl;
        // The level file is left out of the links: writing through a link would change the built
        // assets, and a level already there would reach tests that expect none.
        for (auto& e : fs::directory_iterator(BINGLE_ASSET_DIR))
            if (e.path().filename() != CreateLevel::kLevelFile)
                fs::create_symlink(e.path(), res / e.path().filename());
        GameHarness::Options o;
        o.resourceDir = res.string();
        hp = std::make_unique<GameHarness>(o);
        board.rt = &h().rt();
        RecordingScoreboard* b = &board;
        Game* g = &h().game();
        // The factory runs later, when the scene is entered, so it captures plain pointers by
        // value, not SetUp's locals by reference. Its callback hands out the recording board,
        // which lets the Play test read how the level ended.
        h().rt().scenes().registerScene("level-player", [g, b] {
            return std::make_unique<LevelPlayer>(
                *g, [b](LevelContext&, int, int, Scoreboard*& out) -> engine::DisplayPtr {
                    out = b;
                    return nullptr;
                });
        });
    }
    // The harness goes first, so nothing is still using the directory when it is removed.
    // remove_all deletes the links themselves and does not follow them into the built assets.
    void TearDown() override {
        hp.reset();
        fs::remove_all(res);
    }

    GameHarness& h() { return *hp; }
    // Enters the editor without restarting the program. A test that wants the saved level back
    // sets editorResumesLast beforehand; the restart tests use launchEditor and relaunchEditor
    // instead.
    void open() {
        h().rt().scenes().gotoScene("createLevel", engine::Effect::None);
        h().frame();
        h().advance(150);  // the stand has moved onto the level
    }
    // Null when another scene is current, and creator() dereferences it unchecked, so call either
    // only while the editor is showing.
    CreateLevel* editor() { return dynamic_cast<CreateLevel*>(h().rt().scenes().current()); }
    LevelCreator& creator() { return editor()->creator(); }
    // Taps far apart in time, so that none joins the one before.
    void tap(Vec2 p) {
        h().advance(400);
        h().tap(p);
    }
    // The 400 ms wait separates the pair from any earlier tap; no time is advanced between the two
    // taps, so they count as one double tap.
    void doubleTap(Vec2 p) {
        h().advance(400);
        h().tap(p);
        h().tap(p);
    }
    // Exactly one object may carry the name. A failed ASSERT here returns from press only, so the
    // calling test runs on without the tap having happened.
    void press(const std::string& button) {
        auto found = h().findByName(button);
        ASSERT_EQ(found.size(), 1u) << button;
        tap(engine::Harness::centreOf(*found[0]));
    }
    // The arrow travels with the panel, so the tap point is measured from the panel's current x:
    // (460, 160) when the panel is open at x 0. The 650 ms outlast the slide, which the palette
    // test finds unfinished after 300 ms.
    void togglePanel() {
        tap(Vec2{creator().panel()->x, 0} + Vec2{460, 160});
        h().advance(650);
    }
    // Drags a new object of `kind` out of the open palette; returns it.
    std::shared_ptr<EditorObject> place(const std::string& kind, Vec2 to) {
        auto t = creator().paletteTemplate(kind);
        Vec2 from = engine::Harness::centreOf(*t);
        h().drag(from, to);
        auto all = creator().objects();
        // The newest object is last in the list. If the palette refuses the drag, this is an older
        // object instead, so the test of the object cap drags by hand.
        return all.back();
    }
    // The object holds its view weakly and the lock is not checked, so ask only for objects still
    // on the level.
    static Vec2 at(const std::shared_ptr<EditorObject>& o) {
        auto v = o->view.lock();
        return {v->x, v->y};
    }
    // With exceptions turned off, a missing or malformed file gives a discarded JSON value here
    // instead of a parse error being thrown.
    json saved() {
        std::ifstream in(fs::path(h().documentsDir()) / CreateLevel::kLevelFile);
        return json::parse(in, nullptr, false);
    }
    // The stream is a temporary, so the file is flushed and closed by the end of the statement,
    // before the editor can read it.
    void writeResourceLevel(const std::string& text) {
        std::ofstream(res / CreateLevel::kLevelFile) << text;
    }
};

TEST_F(EditorTest, NewLevelSavedAtOnceHoldsOnlyTheStandAndThreeAttempts) {
    open();
    press("Save");
    // The whole document is compared, so an extra key fails as surely as a missing one.
    json doc = saved();
    EXPECT_EQ(doc, json::parse(R"({"objects":[{"name":"stand","x":20,"y":200}],
                                   "levels":{"retry":3}})"));
    // Written beside the resources too, for the next editing session.
    std::ifstream copy(res / CreateLevel::kLevelFile);
    EXPECT_EQ(json::parse(copy, nullptr, false), doc);
    EXPECT_TRUE(levels::decode(doc.dump()).ok());
}

TEST_F(EditorTest, PaletteSlidesOutAndBackOnItsArrow) {
    open();
    auto panel = creator().panel();
    EXPECT_FLOAT_EQ(panel->x, LevelCreator::kPanelClosedX);
    EXPECT_FLOAT_EQ(creator().arrow()->rotation, 180);
    // Does by hand what togglePanel does in one go, so that the panel can be looked at in
    // mid-slide: 300 ms, then 350 more, make up the same 650.
    h().advance(400);
    h().tap({20, 160});
    h().advance(300);
    EXPECT_GT(panel->x, LevelCreator::kPanelClosedX);
    EXPECT_LT(panel->x, 0);
    EXPECT_FALSE(creator().isOpen());  // it opens when the slide ends
    h().advance(350);
    EXPECT_FLOAT_EQ(panel->x, 0);
    EXPECT_FLOAT_EQ(creator().arrow()->rotation, 0);
    EXPECT_TRUE(creator().isOpen());
    togglePanel();
    EXPECT_FLOAT_EQ(panel->x, LevelCreator::kPanelClosedX);
    EXPECT_FALSE(creator().isOpen());
}

TEST_F(EditorTest, EveryTemplateDragsOutAFullSizeObjectWithDefaultRecord) {
    struct Case {
        const char* kind;
        json expected;  // besides name, x and y
        const char* name;
    } cases[] = {
        {"fire", {{"type", "fire"}}, "ring"},
        {"quad", {{"type", "quad"}}, "ring"},
        {"square", {{"type", "square"}}, "ring"},
        {"electrical", {{"type", "electrical"}}, "ring"},
        {"spring", json::object(), "spring"},
        {"cannon", json::object(), "cannon"},
        {"obstacle1", {{"xDistance", 0}, {"yDistance", 0}}, "obstacle1"},
        {"coin", json::object(), "coin"},
    };
    open();
    togglePanel();
    // The palette stays open and the objects pile up at the same spot; each round looks only at
    // the last object and the last saved record.
    for (auto& c : cases) {
        auto t = creator().paletteTemplate(c.kind);
        ASSERT_TRUE(t) << c.kind;
        Vec2 from = engine::Harness::centreOf(*t);
        Vec2 start = Vec2{t->x, t->y};
        Vec2 to{200, 180};
        auto o = place(c.kind, to);
        ASSERT_EQ(o->name, c.name) << c.kind;
        EXPECT_FLOAT_EQ(o->view.lock()->xScale, 1) << c.kind;
        // A drag keeps the grip: the object moves by the finger's travel from the template's
        // centre, so its origin ends at the template's origin plus that travel, not at the drop
        // point.
        Vec2 want = start + (to - from);
        EXPECT_NEAR(at(o).x, want.x, 1e-3) << c.kind;
        EXPECT_NEAR(at(o).y, want.y, 1e-3) << c.kind;

        press("Save");
        json r = saved()["objects"].back();
        json expected = c.expected;
        expected["name"] = c.name;
        // The ring kinds share these further defaults, and differ only in the type given in the
        // table.
        if (std::string(c.name) == "ring")
            expected.update({{"xScale", 1},
                             {"yScale", 1},
                             {"rotation", 0},
                             {"xDistance", 0},
                             {"yDistance", 0},
                             {"flyDirection", "none"}});
        // The position is copied from the record so that the exact comparison covers the other
        // keys; x, a rounded float, is then compared with a tolerance.
        expected["x"] = r["x"];
        expected["y"] = r["y"];
        EXPECT_EQ(r, expected) << c.kind;
        EXPECT_NEAR(r["x"].get<double>(), want.x, 1e-3) << c.kind;
    }
    // The templates stay in the palette for the next one.
    EXPECT_EQ(creator().objects().size(), 1 + std::size(cases));
}

TEST_F(EditorTest, RingsTurnWithTheKnobScaleByTapAndGoOnADoubleTap) {
    open();
    togglePanel();
    auto fire = place("fire", {200, 150});
    auto quad = place("quad", {380, 150});
    togglePanel();
    Vec2 c = at(fire);
    // The reference stays usable after the ring is deleted below, because the test's own pointer
    // keeps the object alive.
    auto& g = *fire->ring->group;

    struct Turn {
        Vec2 to;
        float rotation;
    } turns[] = {{{50, 0}, 0}, {{0, 50}, 90}, {{0, -50}, -90}, {{-50, 0}, 180}};
    // The angle is that of the finger seen from the centre, in degrees, with y growing downwards:
    // 50 below gives 90, 50 above gives -90. The motion bars take the opposite angle.
    for (auto& t : turns) {
        h().drag(c, c + t.to);
        EXPECT_NEAR(g.rotation, t.rotation, 1e-3);
        EXPECT_NEAR(fire->horizontalMovingRing->rotation, -t.rotation, 1e-3);
        EXPECT_NEAR(fire->verticalMovingRing->rotation, -t.rotation, 1e-3);
    }
    h().drag(c, c + Vec2{50, 0});  // level again for the taps below

    // Fire rings scale across, quad rings up and down: 1, 0.8, 0.6, 1, 0.8.
    for (float want : {0.8f, 0.6f, 1.0f, 0.8f}) {
        // The point is 30 to the side of the centre, past the end of the resting horizontal bar,
        // which reaches 20, so the tap goes to the picture.
        tap(c + Vec2{30, 8});
        EXPECT_FLOAT_EQ(g.xScale, want);
        EXPECT_FLOAT_EQ(g.yScale, 1);
    }
    tap(at(quad) + Vec2{20, 30});
    EXPECT_FLOAT_EQ(quad->ring->group->yScale, 0.8f);
    EXPECT_FLOAT_EQ(quad->ring->group->xScale, 1);
    // A tap on a motion bar is the bar's.
    tap(c + Vec2{0, 20});
    // Had the tap reached the picture, the next step of the cycle would have made this 0.6.
    EXPECT_FLOAT_EQ(g.xScale, 0.8f);

    press("Save");
    // Index 0 is the stand; the fire ring was placed first and so comes next.
    json r = saved()["objects"][1];
    EXPECT_EQ(r["type"], "fire");
    EXPECT_DOUBLE_EQ(r["xScale"].get<double>(), 0.8);
    EXPECT_DOUBLE_EQ(r["rotation"].get<double>(), 0);

    // Moved by its picture, then deleted; the stand takes no harm from a double tap.
    h().drag(c + Vec2{30, 8}, c + Vec2{-20, 28});
    // The finger went from (30, 8) to (-20, 28) relative to the centre, a travel of -50 and +20.
    EXPECT_NEAR(at(fire).x, c.x - 50, 1e-3);
    EXPECT_NEAR(at(fire).y, c.y + 20, 1e-3);
    doubleTap(at(fire) + Vec2{30, 8});
    EXPECT_TRUE(g.isRemoved());
    doubleTap({20, 300});
    press("Save");
    json doc = saved();
    ASSERT_EQ(doc["objects"].size(), 2u);
    EXPECT_EQ(doc["objects"][0]["name"], "stand");
    EXPECT_EQ(doc["objects"][1]["type"], "quad");
}

TEST_F(EditorTest, MotionBarsGiveOneTrackAndADirection) {
    open();
    togglePanel();
    auto ring = place("electrical", {240, 150});
    togglePanel();
    Vec2 c = at(ring);
    Ring& r = *ring->ring;

    // The start lies 15 from the centre, on the resting bar. The track becomes the finger's
    // distance from the centre, 60, not its travel of 45, and the bar grows to twice that, 120.
    h().drag(c + Vec2{15, 0}, c + Vec2{60, 0});
    EXPECT_FLOAT_EQ(r.xDistance, 60);
    EXPECT_EQ(r.flyDirection, "right");
    EXPECT_FLOAT_EQ(ring->horizontalMovingRing->width, 120);

    // Touching the other bar clears this track at once.
    h().touch(TouchPhase::Began, c.x, c.y + 15);
    // Checked between touch events, because the old track must vanish when the finger goes down,
    // before it moves or lifts. Only one of the two distances may be non-zero.
    EXPECT_FLOAT_EQ(r.xDistance, 0);
    EXPECT_FLOAT_EQ(ring->horizontalMovingRing->width, 40);
    h().touch(TouchPhase::Moved, c.x, c.y - 30);
    EXPECT_FLOAT_EQ(r.yDistance, 30);
    EXPECT_EQ(r.flyDirection, "up");
    // Pulled back near the centre: still, the direction kept.
    h().touch(TouchPhase::Moved, c.x, c.y - 10);
    h().touch(TouchPhase::Ended, c.x, c.y - 10);
    h().frame();
    // At 10 from the centre the track drops to 0 and the bar returns to its resting length of 40,
    // where 30 from the centre had counted as a track.
    EXPECT_FLOAT_EQ(r.yDistance, 0);
    EXPECT_FLOAT_EQ(ring->verticalMovingRing->height, 40);
    EXPECT_EQ(r.flyDirection, "up");

    h().drag(c + Vec2{-15, 0}, c + Vec2{-45, 0});
    press("Save");
    json w = saved()["objects"].back();
    // The distance is written without a sign: 45 to the left is 45 with the direction "left".
    EXPECT_DOUBLE_EQ(w["xDistance"].get<double>(), 45);
    EXPECT_DOUBLE_EQ(w["yDistance"].get<double>(), 0);
    EXPECT_EQ(w["flyDirection"], "left");
    EXPECT_DOUBLE_EQ(w["x"].get<double>(), c.x);  // the bars never move the ring
}

TEST_F(EditorTest, SpringForceHandleSetsTheThrowThatIsWritten) {
    open();
    togglePanel();
    auto pulled = place("spring", {150, 250});
    auto untouched = place("spring", {300, 250});
    togglePanel();
    // An editor spring starts without force: the handle sits on its base.
    Vec2 base = at(pulled);
    EXPECT_EQ(pulled->spring->group->child(1), pulled->forceHandle);
    // The position is relative to the spring's group, so (0, 0) is the base itself.
    EXPECT_FLOAT_EQ(pulled->forceHandle->x, 0);
    EXPECT_FLOAT_EQ(pulled->forceHandle->y, 0);

    h().drag(base, base + Vec2{30, -98});
    // The two axes have different scales: a pull of 30 across gives 2, while 98 upwards gives
    // -12.005.
    EXPECT_FLOAT_EQ(pulled->spring->xForce, 2);
    EXPECT_NEAR(pulled->spring->yForce, -12.005f, 1e-3);
    EXPECT_NEAR(pulled->forceHandle->y, -98, 1e-3);
    EXPECT_EQ(h().findByName("forceGuide").size(), 1u);  // drawn afresh, one at a time
    // Pulling the handle must leave the spring where it stands, although the drag began at the
    // spring's own origin.
    EXPECT_NEAR(at(pulled).x, base.x, 1e-3);

    press("Save");
    auto objects = saved()["objects"];
    EXPECT_DOUBLE_EQ(objects[1]["xForce"].get<double>(), 2);
    EXPECT_NEAR(objects[1]["yForce"].get<double>(), -12.005, 1e-3);
    // Untouched, it plays with the game's own throw.
    EXPECT_FALSE(objects[2].contains("xForce"));
    EXPECT_FALSE(objects[2].contains("yForce"));
    EXPECT_FALSE(untouched->forcesSet);
}

TEST_F(EditorTest, SavedLevelIsLoadedBackCheckedRecordByRecord) {
    struct Case {
        const char* name;
        const char* text;  // empty: no file
        // In the full example obstacle2 comes back as obstacle1 with zero distances, while the
        // unknown ring type, the unknown name and the bare string are dropped. The coin's "ten"
        // becomes 0 and its 1e300 is cut to 10000. Of the two stands the later one stays, and the
        // unknown "velocity" key is not written again.
        json objects;      // as saved again
    } cases[] = {
        {"no file", "", json::parse(R"([{"name":"stand","x":20,"y":200}])")},
        {"not JSON", "{objects: [", json::parse(R"([{"name":"stand","x":20,"y":200}])")},
        {"objects not a list", R"({"objects": {"name":"stand"}})",
         json::parse(R"([{"name":"stand","x":20,"y":200}])")},
        {"a level",
         R"({"objects":[
              {"name":"obstacle1","x":100,"y":150,"xDistance":30,"yDistance":0},
              {"name":"obstacle2","x":150,"y":150},
              {"name":"ring","type":"hoop","x":1,"y":1},
              {"name":"lion","x":1,"y":1},
              "a string",
              {"name":"coin","x":"ten","y":1e300},
              {"name":"stand","x":5,"y":5},
              {"name":"stand","x":60,"y":180.5},
              {"name":"ring","type":"quad","x":300,"y":100,"yScale":0.6,"rotation":45,
               "yDistance":25,"flyDirection":"down","velocity":90}],
            "levels":{"retry":5,"minimumRetry":2}})",
         json::parse(R"([
              {"name":"obstacle1","x":100,"y":150,"xDistance":30,"yDistance":0},
              {"name":"obstacle1","x":150,"y":150,"xDistance":0,"yDistance":0},
              {"name":"coin","x":0,"y":10000},
              {"name":"stand","x":60,"y":180.5},
              {"name":"ring","type":"quad","x":300,"y":100,"xScale":1,"yScale":0.6,
               "rotation":45,"xDistance":0,"yDistance":25,"flyDirection":"down"}])")},
    };
    for (auto& c : cases) {
        // The Save of the previous round wrote both copies, and either would be loaded in place of
        // this case's text.
        fs::remove(res / CreateLevel::kLevelFile);
        fs::remove(fs::path(h().documentsDir()) / CreateLevel::kLevelFile);
        if (*c.text) writeResourceLevel(c.text);
        // Asks the next editor scene to load the saved level. The scene clears the flag as it
        // starts, so it has to be set anew each round.
        h().g().editorResumesLast = true;
        open();
        EXPECT_FALSE(h().g().editorResumesLast) << c.name;
        press("Save");
        json doc = saved();
        EXPECT_EQ(doc["objects"], c.objects) << c.name;
        // The attempts in the file are not carried over: retry 5 and minimumRetry 2 are saved
        // again as retry 3 alone.
        EXPECT_EQ(doc["levels"], json({{"retry", 3}})) << c.name;
    }
}

TEST_F(EditorTest, ProgramStartsOnTheSavedLevelSoASaveAfterARestartKeepsIt) {
    h().launchEditor();
    h().advance(150);
    ASSERT_EQ(h().rt().scenes().currentName(), "createLevel");
    h().drag({120, 260}, {132, 274});  // the stand, by its right post
    togglePanel();
    place("fire", {300, 120});
    place("coin", {200, 80});
    togglePanel();
    press("Save");
    json first = saved();
    // The stand, the fire ring and the coin.
    ASSERT_EQ(first["objects"].size(), 3u);
    // An installed game's resources are read-only: only the documents' copy
    // is ever written there.
    fs::remove(res / CreateLevel::kLevelFile);

    h().relaunchEditor();
    h().advance(150);
    // An editor that began afresh would hold the stand alone, and the Save below would then
    // overwrite the designer's level with it.
    EXPECT_EQ(creator().objects().size(), 3u);
    press("Save");
    EXPECT_EQ(saved(), first);
}

TEST_F(EditorTest, SavedLevelIsReadFromTheDocumentsFirstAndABrokenOneIsKept) {
    const std::string docsLevel =
        R"({"objects":[{"name":"coin","x":10,"y":10},{"name":"stand","x":40,"y":190}],
            "levels":{"retry":3}})";
    const std::string resLevel = R"({"objects":[{"name":"cannon","x":50,"y":50}]})";
    const std::string broken = "{objects: [";
    struct Case {
        const char* name;
        std::string docs, beside;  // empty: no file
        json objects;              // as saved again
    } cases[] = {
        {"both", docsLevel, resLevel,
         json::parse(R"([{"name":"coin","x":10,"y":10},{"name":"stand","x":40,"y":190}])")},
        {"beside the resources only", "", resLevel,
         json::parse(R"([{"name":"cannon","x":50,"y":50},{"name":"stand","x":20,"y":200}])")},
        {"documents' copy broken", broken, resLevel,
         json::parse(R"([{"name":"cannon","x":50,"y":50},{"name":"stand","x":20,"y":200}])")},
        {"documents' copy not a level", "[1,2]", "",
         json::parse(R"([{"name":"stand","x":20,"y":200}])")},
    };
    fs::path docs = h().documentsDir();
    for (auto& c : cases) {
        // Matching by prefix also removes the ".broken" file an earlier case left behind, which
        // would spoil the check for it below.
        for (auto& e : fs::directory_iterator(docs))
            if (e.path().filename().string().starts_with(CreateLevel::kLevelFile))
                fs::remove(e.path());
        fs::remove(res / CreateLevel::kLevelFile);
        if (!c.docs.empty()) std::ofstream(docs / CreateLevel::kLevelFile) << c.docs;
        if (!c.beside.empty()) writeResourceLevel(c.beside);
        h().relaunchEditor();
        h().advance(150);
        press("Save");
        EXPECT_EQ(saved()["objects"], c.objects) << c.name;
        // True for the last two cases: text that is not JSON, and valid JSON that is not a level.
        // Either one falls back to the copy beside the resources, or to a new level if there is
        // none.
        bool unusable = !c.docs.empty() && c.docs != docsLevel;
        std::ifstream kept(docs / (std::string(CreateLevel::kLevelFile) + ".broken"));
        // Checked after Save has replaced the documents' copy, so by now the broken text survives
        // only under this name.
        EXPECT_EQ(kept.is_open(), unusable) << c.name;
        if (unusable) {
            std::string text((std::istreambuf_iterator<char>(kept)), {});
            EXPECT_EQ(text, c.docs) << c.name;
        }
    }
}

TEST_F(EditorTest, PlayStartsTheEditedLevelWhichIsWonByAFling) {
    // The program as the designer starts it, on a player's saved game: the
    // magician in use, a balance of 5000.
    json data = json::parse(R"({"totalCoin":5000,"buyChar2":2,"buyChar4":1})");
    // Must be written before the launch, which reads it; the balance of 5000 checked below shows
    // that it was.
    std::ofstream(fs::path(h().documentsDir()) / "game-data.txt") << data.dump();
    h().launchEditor();
    h().advance(150);
    EXPECT_EQ(h().g().totalCoin, 5000);
    // Level 1's layout, laid out by hand: the stand moved from its default
    // place, one electrical ring stood upright.
    h().drag({120, 260}, {132, 274});  // by the right post, clear of the palette
    togglePanel();
    auto t = creator().paletteTemplate("electrical");
    Vec2 from = engine::Harness::centreOf(*t);
    // Adds the grip's offset from the template's origin, so that the ring's origin lands exactly
    // on (316, 123).
    h().drag(from, Vec2{316, 123} + (from - Vec2{t->x, t->y}));
    togglePanel();
    // Turns the ring by its knob: the finger ends 50 straight below the centre, which is the 90
    // degrees expected in the file.
    h().drag({316, 123}, {316, 173});

    press("Play");
    json doc = saved();
    // The stand's default (20, 200) moved by the drag's travel of (12, 14).
    EXPECT_EQ(doc["objects"][0], json({{"name", "stand"}, {"x", 32}, {"y", 214}}));
    EXPECT_EQ(doc["objects"][1]["rotation"], 90);
    EXPECT_FALSE(doc["levels"].contains("minimumRetry"));
    ASSERT_TRUE(levels::decode(doc.dump()).ok());

    h().frame();
    ASSERT_EQ(h().rt().scenes().currentName(), "level-player");
    // The intro's sign names the level instead of numbering it 0, and sounds.
    h().audio().clearCalls();
    h().advance(1200);
    auto title = h().findText(Game::kEditedLevelTitle);
    ASSERT_TRUE(title);
    EXPECT_TRUE(title->isVisible);
    // No picture of a number 0 may be shown beside the title.
    EXPECT_TRUE(h().findByFile("levelDisplay/0.png").empty());
    h().advance(900);
    auto played = [&](const std::string& sound) {
        // Looks through the sounds recorded since the calls were last cleared. Paths are matched
        // by their ending, with the slash in front so that a longer file name ending the same way
        // does not count.
        auto plays = h().audio().plays();
        return std::any_of(plays.begin(), plays.end(), [&](const engine::AudioCall& p) {
            return p.path.ends_with("/" + sound);
        });
    };
    EXPECT_TRUE(played("sound/number_displaySound.mp3"));
    auto* player = dynamic_cast<LevelPlayer*>(h().rt().scenes().current());
    ASSERT_TRUE(player && player->levelStage());
    auto* c = player->levelStage()->character();
    EXPECT_EQ(c->kind().module, "magician");
    Vec2 grab{c->xOrig, c->yOrig + 10};
    // The pull goes down and to the left; the ring stands to the right.
    h().drag(grab, grab + Vec2{-30, 30}, 6);
    EXPECT_TRUE(played("sound/clownRelease.mp3"));
    // Advances in steps of 100 ms until the flight ends, and gives up after 6000 ms so that an
    // endless flight fails the test instead of hanging it.
    for (double ms = 0; ms < 6000 && c->flying(); ms += 100) h().advance(100);
    const UpdateEvent* done = board.last(UpdatePhase::LevelComplete);
    ASSERT_TRUE(done) << "the fling missed the ring";
    // One fling was used, so 2 of the 3 attempts remain.
    EXPECT_EQ(done->attemptsLeft, 2);   // of 3
    EXPECT_EQ(done->minRetryCount, 1);  // the default, as none was written
}

TEST_F(EditorTest, ALevelHoldsNoMoreObjectsThanAFrameCarries) {
    // A level saved with more coins than a level may hold loads up to the cap,
    // and the designer is told.
    json coins = json::array();
    // Lays the coins out in rows of 20, 15 apart across and 20 apart down. The first is at (100,
    // 20), which is where the double tap further down deletes one.
    for (int i = 0; i < 250; ++i)
        coins.push_back({{"name", "coin"}, {"x", 100 + i % 20 * 15}, {"y", 20 + i / 20 * 20}});
    writeResourceLevel(json{{"objects", coins}}.dump());
    h().g().editorResumesLast = true;
    open();
    // Reports whether the open alert is the one for a full level, and closes whatever alert is
    // open. The title is read first, because answering may end the alert's life.
    auto toldFull = [&] {
        auto* a = h().rt().alerts().current();
        bool full = a && a->title == LevelCreator::kFullTitle;
        if (a) h().answerAlert("OK");
        return full;
    };
    EXPECT_TRUE(toldFull());
    EXPECT_EQ(creator().objects().size(), levels::kMaxObjects);  // the stand among them

    // No template places another.
    togglePanel();
    // A copy of the list of pointers, so the comparison after the drag demands the very same
    // objects in the same order.
    auto before = creator().objects();
    Vec2 from = engine::Harness::centreOf(*creator().paletteTemplate("cannon"));
    h().drag(from, {300, 290});
    EXPECT_EQ(creator().objects(), before);
    EXPECT_TRUE(toldFull());
    togglePanel();
    press("Save");
    json doc = saved();
    EXPECT_EQ(doc["objects"].size(), levels::kMaxObjects);
    EXPECT_TRUE(levels::decode(doc.dump()).ok());

    // One deleted makes room for one.
    doubleTap({100, 20});
    EXPECT_EQ(creator().objects().size(), levels::kMaxObjects - 1);
    togglePanel();
    EXPECT_EQ(place("cannon", {300, 290})->name, "cannon");
    // Filling the last free place raises no alert; the refused drag above did.
    EXPECT_FALSE(h().rt().alerts().isOpen());
    EXPECT_EQ(creator().objects().size(), levels::kMaxObjects);
}

// Save writes only what the editor placed; the file of a level loaded in
// part is first copied aside, under a number no earlier copy holds.
TEST_F(EditorTest, SavingALevelLoadedInPartKeepsTheWholeFileAside) {
    json coins = json::array();
    // None of these 230 coins is a stand. The editor adds one, which makes 231 objects for 200
    // places.
    for (int i = 0; i < 230; ++i)
        coins.push_back({{"name", "coin"}, {"x", 100 + i % 20 * 15}, {"y", 20 + i / 20 * 20}});
    const std::string whole = json{{"objects", coins}, {"levels", {{"retry", 3}}}}.dump(1);
    struct Case {
        const char* name;
        bool inDocuments;          // else beside the resources only
        std::vector<int> earlier;  // numbers of copies already there
        int copy;                  // the number this Save's copy gets
    } cases[] = {
        {"documents' copy", true, {}, 1},
        {"documents' copy, earlier copies there", true, {1, 3}, 2},
        {"beside the resources only", false, {}, 1},
    };
    const fs::path docs = h().documentsDir();
    auto numbered = [](int n) { return "level-created." + std::to_string(n) + ".txt"; };
    auto levelFiles = [](const fs::path& dir) {
        // A sorted set makes the comparisons below independent of the order in which the directory
        // lists its files.
        std::set<std::string> names;
        for (auto& e : fs::directory_iterator(dir))
            if (e.path().filename().string().starts_with("level-created"))
                names.insert(e.path().filename().string());
        return names;
    };
    auto read = [](const fs::path& file) {
        std::ifstream in(file);
        return std::string((std::istreambuf_iterator<char>(in)), {});
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const fs::path& dir : {docs, res})
            for (const auto& name : levelFiles(dir)) fs::remove(dir / name);
        // The directory the level is loaded from is also the one where the copy must appear.
        const fs::path dir = c.inDocuments ? docs : res;
        std::ofstream(dir / CreateLevel::kLevelFile) << whole;
        for (int n : c.earlier) std::ofstream(dir / numbered(n)) << "earlier " << n;

        h().relaunchEditor();
        h().advance(150);
        auto* a = h().rt().alerts().current();
        ASSERT_TRUE(a);
        EXPECT_EQ(a->title, LevelCreator::kFullTitle);
        // 230 coins and the stand, less the 200 that fit, leave 31.
        EXPECT_NE(a->text.find("31 were left out, and Save will write only the 200 placed"),
                  std::string::npos)
            << a->text;
        EXPECT_NE(a->text.find("level-created.1.txt"), std::string::npos) << a->text;
        h().answerAlert("OK");
        EXPECT_EQ(levelFiles(dir).count(numbered(c.copy)), 0u) << "no copy before a Save";

        press("Save");
        // The first Save has already replaced the level file, so a second copy would hold only the
        // reduced level.
        press("Save");  // the whole file is kept once
        std::set<std::string> expected{CreateLevel::kLevelFile, numbered(c.copy)};
        // With 1 and 3 taken the new copy gets 2, the lowest free number, and the earlier copies
        // keep their content.
        for (int n : c.earlier) expected.insert(numbered(n));
        EXPECT_EQ(levelFiles(dir), expected);
        // The other directory gets the saved level but no numbered copy.
        EXPECT_EQ(levelFiles(c.inDocuments ? res : docs),
                  std::set<std::string>{CreateLevel::kLevelFile});
        EXPECT_TRUE(read(dir / numbered(c.copy)) == whole) << "the copy is not the file loaded";
        for (int n : c.earlier) EXPECT_EQ(read(dir / numbered(n)), "earlier " + std::to_string(n));
        for (const fs::path& d : {docs, res})
            EXPECT_EQ(json::parse(read(d / CreateLevel::kLevelFile))["objects"].size(),
                      levels::kMaxObjects);
    }
    // What Save wrote loads whole: nothing to warn of, nothing to keep aside.
    h().relaunchEditor();
    h().advance(150);
    EXPECT_FALSE(h().rt().alerts().isOpen());
    press("Save");
    // Copy 1 is left from the last case above; a further Save of a level that loaded whole adds no
    // copy 2.
    EXPECT_EQ(levelFiles(res), (std::set<std::string>{CreateLevel::kLevelFile, numbered(1)}));
    EXPECT_EQ(levelFiles(docs), std::set<std::string>{CreateLevel::kLevelFile});
}

TEST_F(EditorTest, CaptureSavesTheScreenOncePerMinute) {
    open();
    togglePanel();
    auto ring = place("fire", {200, 150});
    togglePanel();
    Vec2 c = at(ring);
    h().deviceClock().set({2026, 5, 7, 9, 3, 10});
    // The name holds no seconds and no leading zeros, so two captures within one minute share a
    // file name.
    EXPECT_EQ(getTimeString(h().deviceClock()), "level-2026-5-7-9-3");
    press("Capture");
    h().deviceClock().set({2026, 5, 7, 9, 3, 50});
    press("Capture");
    auto jpegs = [&] {
        int n = 0;
        for (auto& e : fs::directory_iterator(h().documentsDir()))
            if (e.path().extension() == ".jpg") ++n;
        return n;
    };
    EXPECT_EQ(jpegs(), 1);
    fs::path shot = fs::path(h().documentsDir()) / "level-2026-5-7-9-3.jpg";
    SDL_Surface* s = IMG_Load(shot.string().c_str());
    ASSERT_TRUE(s) << IMG_GetError();
    // The picture has the size of the editor's coordinate space, so the ring's position can serve
    // directly as a pixel position below.
    EXPECT_EQ(s->w, 480);
    EXPECT_EQ(s->h, 320);
    // The level as it plays: the grey knob at the ring's centre is not in it.
    SDL_Surface* rgb = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGB888, 0);
    ASSERT_TRUE(rgb);
    // The pitch is in bytes and a pixel takes 4 here, so pitch / 4 is the length of a row in
    // pixels.
    Uint32 px = static_cast<Uint32*>(
        rgb->pixels)[static_cast<int>(c.y) * rgb->pitch / 4 + static_cast<int>(c.x)];
    Uint8 r, g, b;
    SDL_GetRGB(px, rgb->format, &r, &g, &b);
    // Fails only when all three channels lie between 121 and 179, that is, when the pixel is close
    // to the knob's grey.
    EXPECT_FALSE(std::abs(r - 150) < 30 && std::abs(g - 150) < 30 && std::abs(b - 150) < 30)
        << int(r) << "," << int(g) << "," << int(b);
    SDL_FreeSurface(rgb);
    SDL_FreeSurface(s);
    // The knob is missing from the picture only; on the screen it must be visible again.
    EXPECT_TRUE(ring->rotator->isVisible);
    h().deviceClock().set({2026, 5, 7, 9, 4, 0});
    press("Capture");
    EXPECT_EQ(jpegs(), 2);
}

TEST(LevelCreatorFunctions, AnglesAndDistances) {
    // Angles are in radians, from the first point to the second, unlike the degrees of a ring's
    // rotation. They run up to pi for straight left and are negative for a smaller y.
    EXPECT_FLOAT_EQ(GetAngle({0, 0}, {1, 0}), 0);
    EXPECT_FLOAT_EQ(GetAngle({0, 0}, {0, 1}), 3.14159265f / 2);
    EXPECT_FLOAT_EQ(GetAngle({0, 0}, {-1, 0}), 3.14159265f);
    EXPECT_FLOAT_EQ(GetAngle({5, 5}, {5, 0}), -3.14159265f / 2);
    // Steps of 3 and 4 give a distance of 5.
    EXPECT_FLOAT_EQ(Distance({1, 2}, {4, 6}), 5);
}

}  // namespace
