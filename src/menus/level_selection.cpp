/*
 * Shows the levels as pages of hats and starts the one tapped. create() reads how far the player
 * has got and passes the last open level to buildHats(), which gives each hat either the choose()
 * or the locked() handler. Locks are settled while the hats are built, so buy() writes the new
 * state to the saved files and enters the scene again instead of changing hats in place. Swipes on
 * the backdrop go through onSwipe() to slide(), which moves the whole hat layer.
 */
#include "menus/level_selection.hpp"

#include "game/events.hpp"
#include "persistence/game_documents.hpp"
#include "persistence/progress_db.hpp"
#include "services/number_text.hpp"
#include "services/sound_rules.hpp"

namespace bingle {

using namespace engine;

// Twelve hats a page, in two rows of six, with pages 480 apart. Level 20 has i = 19: page 1, row
// 1, column 1, so x is 480 + 70 + 70 = 620 and y is 200.
Vec2 LevelSelection::hatPosition(int n) {
    int i = n - 1;
    int pageNo = i / 12, row = (i % 12) / 6, col = i % 6;
    return {static_cast<float>(pageNo * 480 + 70 + col * 70), static_cast<float>(100 + row * 100)};
}

std::shared_ptr<Group> LevelSelection::create() {
    auto& g = game_.g;
    if (g.musicOn()) {
        game_.audio.play(game_.sounds.backgroundSound, kMenuMusicChannel, Audio::kForever);
        game_.audio.stop(kLevelMusicChannel);
    } else {
        game_.audio.stop(kMenuMusicChannel);
    }
    // The same file again: whatever the last connection did, this one is fresh.
    if (game_.db) game_.db->reopen();

    int reached = levelReached(game_.files, g.gameMode);
    // The level after the last one reached is open too: 7 reached opens 1 to 8. The cap keeps 50
    // reached from asking for level 51.
    int lastOpen = std::min(kLevels, reached + 1);

    group_ = Group::create();
    LevelSelection* self = this;
    auto bg = Image::create(group_.get(), "level_selection/background.png", 480, 320);
    bg->setPosition(240, 160);
    // The backdrop listens for swipes, while the hats above it listen for taps alone.
    bg->touch = [self](const TouchEvent& e) { return self->onSwipe(e); };
    auto frame = Image::create(group_.get(), "level_selection/border.png", 480, 320);
    frame->setPosition(240, 160);
    auto title = game_.rt.newSprite(
        group_.get(),
        std::make_shared<ImageSheet>(ImageSheet{"level_selection/title-sprite.png", 198, 86, 2, 2}),
        {SpriteSequence{"title", {}, 1, 2, 400, 0}});
    title->setPosition(240, 40);
    title->play();

    ButtonOptions back;
    back.defaultFile = "level_selection/back-button.png";
    back.width = 64;
    back.height = 56;
    back.overWidth = 52;
    back.overHeight = 45;
    back.id = "back";
    back.onRelease = [self](Button&) {
        Game& game = self->game_;
        playSound(game, game.sounds.tapSound);
        game.rt.events().dispatch(DestroyEvent{});
        game.rt.scenes().gotoScene("menu", Effect::Fade);
    };
    auto backButton = Button::create(group_.get(), game_.rt.input(), back);
    backButton->setPosition(40, 36);
    backButton->answersBack();

    // One group for every page, so that turning a page is a single tween of its x.
    hats_ = Group::create(group_.get());
    hats_->name = "hatLayer";
    buildHats(lastOpen);

    // Page dots and the marker.
    for (int p = 0; p < kPages; ++p)
        Image::create(group_.get(), "level_selection/page-disable.png", 12, 12)
            ->setPosition(358 + 20.0f * static_cast<float>(p), 305);
    markerImage_ = Image::create(group_.get(), "level_selection/page-active.png", 12, 12);
    markerImage_->setPosition(358, 307);

    buildUnlockPanel();
    // With 49 reached, lastOpen is already 50 and there is nothing left to sell. The panel is
    // built either way and only hidden.
    bool nothingLocked = g.allLevelsUnlocked || reached >= 49;
    panel_->isVisible = !nothingLocked;

    // The hats, dots and panel were added later and would otherwise draw over the frame and title.
    frame->toFront();
    title->toFront();
    return group_;
}

void LevelSelection::buildHats(int lastOpen) {
    LevelSelection* self = this;
    for (int n = 1; n <= kLevels; ++n) {
        Vec2 p = hatPosition(n);
        auto hat = Image::create(hats_.get(), "level_selection/hat-simple.png", 70, 94);
        hat->setPosition(p.x, p.y);
        hat->name = "hat" + std::to_string(n);
        // A locked hat keeps its tap handler on the plain hat, gets the lock picture on top and
        // skips the database, stars and digits.
        if (n > lastOpen) {
            hat->tap = [self](const TapEvent&) {
                self->locked();
                return true;
            };
            Image::create(hats_.get(), "level_selection/hat-locked.png", 70, 94)
                ->setPosition(p.x, p.y);
            continue;
        }
        hat->tap = [self, n](const TapEvent&) {
            self->choose(n);
            return true;
        };
        // Stars and the played mark come from the database, while open or locked was decided from
        // the level file; the two are read independently.
        auto row = game_.db ? game_.db->row(n, game_.g.gameMode) : std::nullopt;
        int stars = row ? row->totalStar : 0;
        // A level without a row shows the played digits.
        bool played = row ? row->levelPlay == 1 : true;
        // A played level shows its row of stars, empty ones too; the plain hat has no
        // row, so a level not yet played reads as new by more than its digits.
        static const char* covers[] = {
            "level_selection/hat-0-stars.png", "level_selection/hat-1-stars.png",
            "level_selection/hat-2-stars.png", "level_selection/hat-3-stars.png"};
        // Two stars pick covers[2]. A played row with any count outside 1 to 3 gets the empty row
        // of stars, and a level with no row, or an unplayed one without stars, keeps the plain
        // hat.
        if (stars >= 1 && stars <= 3)
            Image::create(hats_.get(), covers[stars], 70, 94)->setPosition(p.x, p.y);
        else if (row && row->levelPlay == 1)
            Image::create(hats_.get(), covers[0], 70, 94)->setPosition(p.x, p.y);
        auto digits = getNoImage(n);
        for (std::size_t i = 0; i < digits.size(); ++i) {
            // Entry 0 goes 8 right of the centre and entry 1 goes 9 left, so a two-digit number
            // has to arrive units first to read correctly.
            float dx = digits.size() == 1 ? 0.0f : (i == 0 ? 8.0f : -9.0f);
            auto d = Image::create(
                hats_.get(), "level_selection/" + digits[i] + (played ? "" : "w") + ".png", 16, 22);
            d->setPosition(p.x + dx, p.y);
        }
    }
}

// Children are placed relative to the panel's own position: the buy button at (90, 12) ends up at
// (290, 295) on the screen.
void LevelSelection::buildUnlockPanel() {
    LevelSelection* self = this;
    panel_ = Group::create(group_.get());
    panel_->name = "unlockPanel";
    panel_->setPosition(200, 283);
    Image::create(panel_.get(), "level_selection/banner.png", 260, 56);
    auto key = game_.rt.newSprite(
        panel_.get(),
        std::make_shared<ImageSheet>(ImageSheet{"level_selection/keySprite.png", 66, 56, 12, 3}),
        {SpriteSequence{"key", {}, 1, 12, 1200, 0}});
    key->setPosition(-100, -2);
    key->play();
    auto plate = Image::create(panel_.get(), "level_selection/coinAmount.png", 68, 18);
    plate->setPosition(90, -13);
    auto price = game_.rt.newText(panel_.get(), formatNumber(kUnlockPrice), 14);
    price->setPosition(97, -13);
    price->color = rgb(255, 243, 214);
    ButtonOptions o;
    o.defaultFile = "level_selection/buy.png";
    o.width = 62;
    o.height = 26;
    o.id = "buyAll";
    o.onRelease = [self](Button&) { self->buy(); };
    Button::create(panel_.get(), game_.rt.input(), o)->setPosition(90, 12);
}

void LevelSelection::choose(int level) {
    Game& game = game_;
    playSound(game, game.sounds.levelSelectSound);
    game.g.levelNo = level;
    // Left over from a restart, this flag would make the level skip its intro.
    game.g.replaying = false;
    game.rt.busy().set(true);
    game.rt.scenes().gotoScene("level-player", Effect::Fade);
    // The timer outlives this scene, so it captures the game and not the scene's own pointer.
    Game* gp = &game;
    // Owned by the game: it must fire after this scene has gone.
    game.rt.timer(game.lifetime, kMusicDelayMs, [gp] {
        // The music setting is read when the timer fires, so a change made after the tap still
        // counts.
        if (gp->g.musicOn()) {
            playLevelMusic(*gp);
            gp->g.menuMusicPlaying = false;
        } else {
            gp->audio.stop(kLevelMusicChannel);
        }
    });
}

void LevelSelection::locked() {
    playSound(game_, game_.sounds.tapSound);
    game_.rt.alerts().show(nullptr,
                           "Note:", "This Level Is Locked, Until Previous Levels Are Completed.",
                           {"OK"}, nullptr);
}

void LevelSelection::buy() {
    Game& game = game_;
    auto& g = game.g;
    playSound(game, game.sounds.tapSound);
    // The balance is refreshed from the saved file before it is compared, so the price is not
    // checked against an outdated number in memory.
    g.totalCoin = gameDataInt(game.files, "totalCoin");
    if (g.totalCoin >= kUnlockPrice && !g.allLevelsUnlocked) {
        // The globals change first because storeSavedState() copies the two named keys out of
        // them. A balance of exactly 75000 is enough and leaves 0.
        g.allLevelsUnlocked = true;
        g.totalCoin -= kUnlockPrice;
        updateGameData(game.files, [&g](json& d) {
            storeSavedState(g, d, {"levelUnlock_flag", "totalCoin"});
        });
        int mode = g.gameMode;
        // Game modes count from 1 and the array from 0. Storing level 50 is what opens the hats on
        // the next build; allLevelsUnlocked by itself only hides the panel and blocks a second
        // purchase.
        updateLevelData(game.files,
                        [mode](json& d) { d[static_cast<std::size_t>(mode - 1)]["level"] = 50; });
        game.rt.scenes().gotoScene("levelSelection", Effect::Fade);
        game.rt.alerts().show(nullptr, "Congratulations",
                              "You've successfully unlocked all levels.", {"Ok "}, nullptr);
    } else if (g.totalCoin < kUnlockPrice) {
        Game* gp = &game;
        game.rt.alerts().show(nullptr, "Not Enough Coins",
                              "You don't have enough coins to unlock all levels.",
                              {"Buy Now", "Not Now"}, [gp](int answer) {
                                  if (answer != 1) return;
                                  // Cleared so that the shop opens in full and not on its powers
                                  // page alone.
                                  gp->g.shopForPowers = false;
                                  if (gp->rt.scenes().has("shop"))
                                      gp->rt.scenes().showPopup("shop");
                              });
    }
}

bool LevelSelection::onSwipe(const TouchEvent& e) {
    // The touch is still taken while swiping is off or a slide runs, but it has no effect.
    if (!swipeEnabled_ || sliding_) return true;
    if (e.phase == TouchPhase::Began) {
        startX_ = e.x;
    } else if (e.phase == TouchPhase::Ended) {
        // Moving left is positive: from 300 to 250 is 50, over the limit of 20, so the next page
        // comes. A release whose start was not recorded travels 0 and turns nothing.
        float travel = startX_ ? *startX_ - e.x : 0.0f;
        startX_.reset();
        if (travel > kSwipe && page_ < kPages - 1)
            slide(+1);
        else if (travel < -kSwipe && page_ > 0)
            slide(-1);
    } else if (e.phase == TouchPhase::Cancelled) {
        startX_.reset();
    }
    return true;
}

// The callers check the page range; nothing is clamped here. page_ and the marker change at once,
// ahead of the tween. The target is absolute, so page 2 always rests at -960.
void LevelSelection::slide(int direction) {
    page_ += direction;
    markerImage_->x += 20.0f * static_cast<float>(direction);
    sliding_ = true;
    TweenParams p;
    p.time = kSlideMs;
    p.x = -480.0f * static_cast<float>(page_);
    LevelSelection* self = this;
    p.onComplete = [self] { self->sliding_ = false; };
    game_.rt.tween(hats_, p);
}

}  // namespace bingle
