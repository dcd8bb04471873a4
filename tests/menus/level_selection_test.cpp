/*
 * Opens the level selection in a launched game and checks its hats, locks, stars, paging, the
 * purchase of all levels and the start of a level. The tests write progress into the saved
 * documents and the database first and open the screen afterwards. They then judge it by the
 * picture files found under a point, by touches and alerts, and by what was written back.
 */
#include "menus/level_selection.hpp"

#include <gtest/gtest.h>

#include "app/game_harness.hpp"
#include "persistence/game_documents.hpp"
#include "persistence/progress_db.hpp"
#include "services/connectivity.hpp"

using namespace bingle;
using engine::TouchPhase;

namespace {

// A stand-in for the gameplay scene, which comes with the levels.
class NoLevel : public engine::Scene {
  public:
    // An empty group is enough: the tests check that the scene was entered, not what it shows.
    std::shared_ptr<engine::Group> create() override { return engine::Group::create(); }
};

struct LevelSelectionTest : ::testing::Test {
    GameHarness h;
    void SetUp() override {
        h.rt().scenes().registerScene("level-player", [] { return std::make_unique<NoLevel>(); });
        h.launch();
    }
    // Sets the first entry of the level document, the one levelReached(files, 1) reads back. Call
    // it before open, so that the hats are built from the new value.
    void setReached(int level) {
        updateLevelData(h.game().files, [level](json& d) { d[0]["level"] = level; });
    }
    // Also used with the screen already open, to build it anew from changed documents; without an
    // effect one frame is enough.
    void open() {
        h.rt().scenes().gotoScene("levelSelection", engine::Effect::None);
        h.frame();
    }
    LevelSelection* scene() { return dynamic_cast<LevelSelection*>(h.rt().scenes().current()); }
    // Names the pictures stacked at a point, which tells what one hat is made of: base, lock,
    // stars and digits. Other kinds are passed over, since the cast to Image holds for that kind
    // alone.
    std::vector<std::string> filesAt(engine::Vec2 p) {
        std::vector<std::string> out;
        for (auto& o : h.rt().input().hitTest(p))
            if (o->kind() == engine::Kind::Image)
                out.push_back(static_cast<engine::Image&>(*o).file);
        return out;
    }
    bool has(const std::vector<std::string>& v, const std::string& s) {
        return std::find(v.begin(), v.end(), s) != v.end();
    }
    // Positive travel goes left, to the next page. A single frame follows, so the slide is still
    // running on return; advance 500 ms before a swipe that should count.
    void swipe(float travel) {
        h.touch(TouchPhase::Began, 300, 150);
        h.touch(TouchPhase::Moved, 300 - travel / 2, 150);
        h.touch(TouchPhase::Ended, 300 - travel, 150);
        h.frame();
    }
};

TEST_F(LevelSelectionTest, NewGameOpensOnlyTheFirstHat) {
    open();
    EXPECT_EQ(h.findByFile("level_selection/hat-simple.png").size(), 50u);
    EXPECT_EQ(h.findByFile("level_selection/hat-locked.png").size(), 49u);
    // Hat 1 was never started: its number is in the "w" digits.
    auto at1 = filesAt(LevelSelection::hatPosition(1));
    EXPECT_TRUE(has(at1, "level_selection/1w.png"));
    EXPECT_FALSE(has(at1, "level_selection/hat-locked.png"));
    EXPECT_TRUE(has(filesAt(LevelSelection::hatPosition(2)), "level_selection/hat-locked.png"));
    EXPECT_TRUE(h.findByName("unlockPanel").at(0)->isVisible);
    EXPECT_EQ(h.findByFile("level_selection/page-disable.png").size(), 5u);
    auto marker = h.findByFile("level_selection/page-active.png").at(0);
    EXPECT_FLOAT_EQ(marker->x, 358);
    EXPECT_FLOAT_EQ(marker->y, 307);
}

TEST_F(LevelSelectionTest, HatsShowStarsAndTheDigitsOfPlayedLevels) {
    setReached(12);
    // The third argument is the number of stars, which is why hat 3 must show its two-star picture
    // below.
    h.game().db->storeResult(3, 1, 2, 900);
    h.game().db->bookLevelStart(3);
    h.game().db->bookLevelStart(10);
    open();
    // With 12 reached, levels 1 to 13 are open: 50 - 13 = 37 locks.
    EXPECT_EQ(h.findByFile("level_selection/hat-locked.png").size(), 37u);
    auto at3 = filesAt(LevelSelection::hatPosition(3));
    EXPECT_TRUE(has(at3, "level_selection/hat-2-stars.png"));
    EXPECT_TRUE(has(at3, "level_selection/3.png"));
    // Level 10, started: tens 9 units left, units 8 right of the hat's centre.
    auto p10 = LevelSelection::hatPosition(10);
    EXPECT_TRUE(has(filesAt({p10.x - 9, p10.y}), "level_selection/1.png"));
    EXPECT_TRUE(has(filesAt({p10.x + 8, p10.y}), "level_selection/0.png"));
    // Level 13 is open and the first of page two.
    auto p13 = LevelSelection::hatPosition(13);
    // Positions are those within the whole layer, whose pages are 480 wide. Twelve hats fill a
    // page, so hat 13 takes the first place of the second.
    EXPECT_FLOAT_EQ(p13.x, 480 + 70);
    EXPECT_FLOAT_EQ(p13.y, 100);
    auto hat13 = h.findByName("hat13").at(0);
    EXPECT_TRUE(static_cast<bool>(hat13->tap));
    EXPECT_FALSE(has(filesAt({p13.x - 480, p13.y}), "level_selection/hat-locked.png"));
}

// A played level shows its row of stars, empty ones included; a level not yet played
// shows none, so it reads as new by more than its digits' colour.
TEST_F(LevelSelectionTest, PlayedHatsShowTheirStarRowNewOnesNone) {
    // Opens level 4 without starting it and leaves 5 locked, so the table has both kinds of hat
    // that must show no stars.
    setReached(4);
    h.game().db->bookLevelStart(1);  // played, no star won
    h.game().db->bookLevelStart(2);
    h.game().db->storeResult(2, 1, 2, 900);
    h.game().db->bookLevelStart(3);
    h.game().db->storeResult(3, 1, 3, 1500);
    open();
    const std::string covers[] = {
        "level_selection/hat-0-stars.png", "level_selection/hat-1-stars.png",
        "level_selection/hat-2-stars.png", "level_selection/hat-3-stars.png"};
    struct Case {
        int level;
        int cover;  // index into covers; -1: the plain hat alone
        const char* digit;
    } cases[] = {
        {1, 0, "level_selection/1.png"},   {2, 2, "level_selection/2.png"},
        {3, 3, "level_selection/3.png"},   {4, -1, "level_selection/4w.png"},
        {5, -1, "level_selection/5w.png"},
    };
    for (const Case& c : cases) {
        auto files = filesAt(LevelSelection::hatPosition(c.level));
        // Tries all four covers on each hat, so a second one lying over the right one fails as
        // well. An index of -1 equals no k, which demands that none is there.
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(has(files, covers[k]), k == c.cover)
                << "level " << c.level << ": " << covers[k];
        EXPECT_TRUE(has(files, c.digit)) << c.level;
    }
}

TEST_F(LevelSelectionTest, TheUnlockPanelHidesWhenNothingIsLocked) {
    // The level after the one reached is open too: 48 leaves level 50 locked, while with 49
    // nothing is locked any more.
    for (int reached : {48, 49, 50}) {
        setReached(reached);
        open();
        EXPECT_EQ(h.findByName("unlockPanel").at(0)->isVisible, reached < 49) << reached;
    }
    // With 3 reached, most hats would be locked, so here the panel can hide only because all
    // levels were bought.
    setReached(3);
    updateGameData(h.game().files, [](json& d) { d["levelUnlock_flag"] = 1; });
    h.g().allLevelsUnlocked = true;
    open();
    EXPECT_FALSE(h.findByName("unlockPanel").at(0)->isVisible);
}

TEST_F(LevelSelectionTest, SwipesTurnOnePageAtATime) {
    open();
    auto marker = h.findByFile("level_selection/page-active.png").at(0);
    auto layer = h.findByName("hatLayer").at(0);
    swipe(20);  // exactly the threshold: no swipe
    EXPECT_EQ(scene()->page(), 0);
    swipe(-40);  // right on the first page
    EXPECT_EQ(scene()->page(), 0);
    // One unit past the threshold of 20, the shortest swipe that turns a page.
    swipe(21);
    EXPECT_EQ(scene()->page(), 1);
    EXPECT_FLOAT_EQ(marker->x, 378);
    swipe(60);  // during the slide: ignored
    EXPECT_EQ(scene()->page(), 1);
    h.advance(500);
    EXPECT_FLOAT_EQ(layer->x, -480);
    // Three of the five reach the last page, 4, and the other two must do nothing. The marker ends
    // at 358 + 4 * 20 = 438, the layer at -480 * 4 = -1920.
    for (int i = 0; i < 5; ++i) {
        swipe(50);
        h.advance(500);
    }
    EXPECT_EQ(scene()->page(), 4);
    EXPECT_FLOAT_EQ(marker->x, 438);
    EXPECT_FLOAT_EQ(layer->x, -1920);
    swipe(-21);
    h.advance(500);
    EXPECT_EQ(scene()->page(), 3);
    // A tap on a hat is no swipe.
    h.tap(250, 100);
    EXPECT_EQ(scene()->page(), 3);
}

TEST_F(LevelSelectionTest, ChoosingAnOpenHatStartsTheLevelAndSchedulesItsMusic) {
    setReached(4);
    open();
    EXPECT_TRUE(h.audio().isPlaying(1));
    h.tap(LevelSelection::hatPosition(3));
    EXPECT_EQ(h.g().levelNo, 3);
    EXPECT_FALSE(h.g().replaying);
    EXPECT_TRUE(h.rt().busy().isShown());
    EXPECT_EQ(h.rt().scenes().currentName(), "level-player");
    h.rt().busy().set(false);
    // Brackets the start of the level music on channel 2: still silent after 1700 ms, playing by
    // 1850.
    h.advance(1700);
    EXPECT_FALSE(h.audio().isPlaying(2));
    h.advance(150);
    EXPECT_TRUE(h.audio().isPlaying(2));
    EXPECT_FLOAT_EQ(h.audio().volume(2), 0.8f);
    EXPECT_FALSE(h.g().menuMusicPlaying);
}

TEST_F(LevelSelectionTest, WithTheMusicOffChoosingALevelKeepsItSilent) {
    h.g().music = Music::Off;
    // The launch has already started the menu music, before the switch was set to off; left
    // playing, it would fail the check on channel 1.
    h.audio().stopAll();
    open();
    EXPECT_FALSE(h.audio().isPlaying(1));
    h.tap(LevelSelection::hatPosition(1));
    // Longer than the 1850 ms by which the level music plays when the music is on.
    h.advance(2000);
    EXPECT_FALSE(h.audio().isPlaying(2));
}

TEST_F(LevelSelectionTest, ALockedHatExplainsAndChangesNothing) {
    open();
    // The whole document is kept and compared afterwards, so a change to any of its keys would
    // show.
    auto before = readGameData(h.game().files, kGameDataFile);
    h.tap(LevelSelection::hatPosition(5));
    ASSERT_TRUE(h.rt().alerts().isOpen());
    EXPECT_EQ(h.rt().alerts().current()->title, "Note:");
    EXPECT_EQ(h.rt().alerts().current()->text,
              "This Level Is Locked, Until Previous Levels Are Completed.");
    h.answerAlert("OK");
    EXPECT_EQ(h.rt().scenes().currentName(), "levelSelection");
    EXPECT_EQ(readGameData(h.game().files, kGameDataFile), before);
}

TEST_F(LevelSelectionTest, UnlockingAllLevelsCostsExactly75000) {
    struct Case {
        int coins;
        bool unlocks;
        int left;
    } cases[] = {{74999, false, 74999}, {75000, true, 0}, {80000, true, 5000}};
    // The cases share one harness, so each sets back the level, the coins and the flag, in the
    // document and in the game's state; a purchase leaves 50, the rest of the coins and 1 behind.
    for (auto& c : cases) {
        setReached(2);
        updateGameData(h.game().files, [&](json& d) {
            d["totalCoin"] = c.coins;
            d["levelUnlock_flag"] = 0;
        });
        h.g().allLevelsUnlocked = false;
        // Set to zero so that a purchase reckoned from memory would be refused, even with 75000 in
        // the document.
        h.g().totalCoin = 0;  // the document is what counts
        open();
        h.tap(engine::Harness::centreOf(*h.findButton("buyAll")));
        ASSERT_TRUE(h.rt().alerts().isOpen()) << c.coins;
        EXPECT_EQ(h.rt().alerts().current()->title,
                  c.unlocks ? "Congratulations" : "Not Enough Coins");
        EXPECT_EQ(gameDataInt(h.game().files, "totalCoin"), c.left);
        // Buying moves the level reached to 50, the last one; a refusal leaves it at 2.
        EXPECT_EQ(levelReached(h.game().files, 1), c.unlocks ? 50 : 2);
        EXPECT_EQ(gameDataInt(h.game().files, "levelUnlock_flag"), c.unlocks ? 1 : 0);
        if (c.unlocks) {
            // The space at the end belongs to the button's label.
            EXPECT_TRUE(h.answerAlert("Ok "));
            EXPECT_TRUE(h.findByFile("level_selection/hat-locked.png").empty());
            EXPECT_FALSE(h.findByName("unlockPanel").at(0)->isVisible);
            // Levels never started keep their "w" digits.
            EXPECT_TRUE(has(filesAt(LevelSelection::hatPosition(7)), "level_selection/7w.png"));
        } else {
            EXPECT_TRUE(h.answerAlert("Buy Now"));
            EXPECT_FALSE(h.g().shopForPowers);
            EXPECT_FALSE(h.rt().alerts().isOpen());
        }
    }
}

TEST_F(LevelSelectionTest, BackReturnsToTheMenu) {
    open();
    h.tap(engine::Harness::centreOf(*h.findButton("back")));
    EXPECT_EQ(h.rt().scenes().currentName(), "menu");
}

}  // namespace
