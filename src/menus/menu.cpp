/*
 * Builds the menu scene and answers its touches. Each entry resets the per-visit flags, starts the
 * music if it is due, seeds the progress table when asked and builds a new group; the first entry
 * of a run first loads the sounds and reads or mends the saved documents. The background picture
 * takes the touches for play and shop and hands their phases to two SpriteButtons, while the other
 * buttons carry their own release handlers. Switches change the shared state g first, then the
 * pictures, then the saved document.
 */
#include "menus/menu.hpp"

#include "economy/daily_prize_button.hpp"
#include "game/analytics.hpp"
#include "overlays/overlays.hpp"
#include "persistence/game_documents.hpp"
#include "persistence/progress_db.hpp"
#include "services/connectivity.hpp"
#include "services/sound_rules.hpp"

namespace bingle {

using namespace engine;

// ---- The menu ---------------------------------------------------------------

namespace {

std::shared_ptr<Button> button(Game& game, Group* parent, const std::string& file, float w, float h,
                               float x, float y, float pressed,
                               std::function<void(Button&)> onRelease, const std::string& id) {
    return makeButton(game.rt.input(), parent, file, w, h, x, y, id, std::move(onRelease), pressed);
}

std::shared_ptr<ImageSheet> sheet(const std::string& file, float w, float h, int frames,
                                  int columns) {
    return std::make_shared<ImageSheet>(ImageSheet{file, w, h, frames, columns});
}

}  // namespace

std::shared_ptr<Group> Menu::create() {
    auto& g = game_.g;
    // Per-entry reset.
    g.resultsShown = g.modalOpen = g.freeCoinsOpen = false;
    g.outcome = LevelOutcome::Playing;
    g.replaying = g.shopForPowers = g.shopFromPrizeWait = false;
    g.totalBestScore = 0;
    g.shotUnderway = false;

    // Kept in a local, because the flag is set only once the screen is built, and both first-entry
    // steps need the same answer.
    bool first = !g.firstMenuBuilt;
    if (first) firstEntry();

    // Comes after firstEntry(), which loads the sounds and the saved music setting. On a return
    // with the music still running, menuMusicPlaying keeps it from being started again.
    if (g.musicOn() && !g.menuMusicPlaying) {
        playMenuMusic(game_);
        g.menuMusicPlaying = true;
    }
    // Runs after firstEntry(), so the document that holds "tableCreate" has already been created
    // or mended.
    seedTable();

    group_ = Group::create();
    buildScreen();

    if (first) {
        g.firstMenuBuilt = true;
        // Once the check has answered; a menu already left asks nothing.
        Game* gp = &game_;
        // A weak pointer, so that the pending check does not keep the group alive and can tell
        // that the menu is gone.
        std::weak_ptr<Group> shown = group_;
        whenChecked(game_, [gp, shown] {
            if (shown.expired() || !gp->g.isOnline()) return;
            // The count already includes this launch: a stored 1 was raised to 2 by firstEntry(),
            // so the second launch asks for a rating. The third shows the other prompt; the fifth
            // and those from the seventh on show neither.
            int played = gameDataInt(gp->files, "gamePlayed");
            if (played == 2 || played == 4 || played == 6)
                anim::rateUs(*gp);
            else if (played == 3)
                anim::checkoutApp(*gp);
        });
    }
    return group_;
}

// Sets up what lasts for the whole run. The order matters: defaults go into g first, and a good
// document then overwrites them, so a missing or damaged one still leaves usable values.
void Menu::firstEntry() {
    auto& g = game_.g;
    Game* gp = &game_;
    // Analytics wait for the connectivity check. When it finds no connection, this run is neither
    // started nor logged here.
    whenChecked(game_, [gp] {
        if (!gp->g.isOnline()) return;
        gp->analytics->start(gp->settings.analyticsKey, gp->settings.analyticsUrl);
        logEvent(*gp, "GAME_LAUNCH");
    });
    g.levelNo = 0;
    g.music = Music::NeverSwitched;
    game_.audio.reserveChannels(4);
    loadSounds(game_);

    // The first-run values, until the saved ones are read.
    static_cast<SavedState&>(g) = SavedState();
    g.menuMusicPlaying = false;
    g.trajectoryArmed = false;
    g.rimHit = false;
    g.outcome = LevelOutcome::Playing;

    const DocumentState gameData = inspectDocument(game_.files, kGameDataFile);
    if (gameData == DocumentState::Ok) {
        // Sanitised before anything reads it. The raised count is stored into the same json, so
        // mended fields and the new count reach the disk in one write.
        json d = sanitizeGameData(*readGameData(game_.files, kGameDataFile));
        loadSavedState(g, d);
        g.gamePlayed += 1;
        storeSavedState(g, d, {"gamePlayed"});
        writeGameData(game_.files, kGameDataFile, d);
    } else {
        // An unreadable one is not replaced: the defaults stay in memory.
        if (gameData != DocumentState::Unreadable)
            writeGameData(game_.files, kGameDataFile, defaultGameData());
        // With no usable document this launch counts as the first.
        g.gamePlayed = 1;
    }

    // Nothing from the level document is loaded into g here; this step only leaves a usable file
    // for later readers. An unreadable file is left alone, as it may still hold progress.
    switch (inspectDocument(game_.files, kLevelFile)) {
        case DocumentState::Missing:
        case DocumentState::Broken:
            writeGameData(game_.files, kLevelFile, defaultLevelData());
            break;
        case DocumentState::Unreadable:
            break;
        case DocumentState::Ok: {
            // Keep what is readable, mend the rest.
            json stored = *readGameData(game_.files, kLevelFile);
            auto clean = sanitizeLevelData(stored);
            // Written only if sanitising changed something, so a good file costs no write. If
            // nothing could be made of it, the stored file stays as it is.
            if (clean && *clean != stored) writeGameData(game_.files, kLevelFile, *clean);
            break;
        }
    }
}

void Menu::seedTable() {
    if (!game_.db) return;
    // A database that was new or replaced at launch is seeded whatever the
    // document says, so progress is never recorded into a missing table.
    bool fresh = game_.db->isFresh();
    if (gameDataInt(game_.files, "tableCreate") != 1 && !fresh) return;
    // The request is cleared only after seeding succeeds; after a failure "tableCreate" stays 1
    // and the next menu entry tries again.
    if (game_.db->createAndSeed()) {
        updateGameData(game_.files, [](json& d) { d["tableCreate"] = 0; });
    }
}

// Kept in step by hand with the files named in buildScreen(), buildStrip() and
// buildShareButtons(): a picture added there needs a line here to be decoded early.
std::vector<std::string> Menu::pictures() {
    return {"tarvo_menu/menuBg.png",
            "tarvo_menu/cloud-1.png",
            "tarvo_menu/cloud-2.png",
            "tarvo_menu/cloud-4.png",
            "tarvo_menu/tent-and-title.png",
            "tarvo_menu/flag-sprite.png",
            "tarvo_menu/help-animation-sprites.png",
            "tarvo_menu/play-sprite.png",
            "tarvo_menu/shop-button-sprite.png",
            "tarvo_menu/settings.png",
            "tarvo_menu/more.png",
            "slot/Daily-Prize.png",
            "tarvo_menu/share.png",
            "tarvo_menu/free-coins.png",
            "tarvo_menu/sound-roll-over.png",
            "tarvo_menu/music-on.png",
            "tarvo_menu/music-off.png",
            "tarvo_menu/sound-on.png",
            "tarvo_menu/sound-off.png",
            "tarvo_menu/quit.png"};
}

// Creation order is stacking order: the background goes first, and the touch watcher last so that
// it lies over the rest.
void Menu::buildScreen() {
    auto& rt = game_.rt;
    Group* root = group_.get();
    Menu* self = this;

    auto bg = Image::create(root, "tarvo_menu/menuBg.png", 480, 320);
    bg->setPosition(240, 160);
    bg->touch = [self](const TouchEvent& e) { return self->onBackground(e); };

    Image::create(root, "tarvo_menu/cloud-1.png", 96, 32)->setPosition(78, 34);
    Image::create(root, "tarvo_menu/cloud-2.png", 42, 24)->setPosition(408, 26);
    Image::create(root, "tarvo_menu/cloud-4.png", 128, 50)->setPosition(352, 72);
    Image::create(root, "tarvo_menu/tent-and-title.png", 480, 320)->setPosition(240, 160);

    auto flag = rt.newSprite(root, sheet("tarvo_menu/flag-sprite.png", 36, 24, 9, 9),
                             {SpriteSequence{"flag", {}, 1, 9, 1000, 0}});
    flag->setPosition(258, 18);
    flag->play();

    // A single pass that ends on frame 1, so the figure rests in its opening look. The pass takes
    // 1000 ms and the timer below fires every 2500 ms, which leaves 1500 ms of stillness.
    helpFigure_ = rt.newSprite(root, sheet("tarvo_menu/help-animation-sprites.png", 106, 128, 7, 7),
                               {SpriteSequence{"help", {1, 2, 3, 4, 5, 6, 7, 1}, 1, 1, 1000, 1}});
    helpFigure_->setPosition(66, 252);
    helpFigure_->play();
    helpFigure_->tap = [self](const TapEvent&) {
        Game& game = self->game_;
        // While a modal is open the tap is still reported as handled, so it goes no further.
        if (game.g.modalOpen) return true;
        playSound(game, game.sounds.tapSound);
        self->leaveTo("help");
        return true;
    };
    std::weak_ptr<Sprite> wf = helpFigure_;
    helpTimer_ = rt.timer(
        helpFigure_, 2500,
        [wf](const TimerEvent&) {
            if (auto f = wf.lock()) {
                f->setSequence("help");
                f->play();
            }
        },
        0);

    playSprite_ = rt.newSprite(root, sheet("tarvo_menu/play-sprite.png", 132, 80, 2, 2),
                               {SpriteSequence{"play", {}, 1, 2, 500, 0}});
    playSprite_->setPosition(220, 145);
    playSprite_->play();
    SpriteButtonAreas playAreas;
    // Boxes are x, y, width, height. The press box is the 132 by 80 sprite around (220, 145): 220
    // - 66 = 154 and 145 - 40 = 105. The enter box is about 0.8 of that around the same centre,
    // 106 by 64, so moving the sprite means changing both.
    playAreas.press = {154, 105, 132, 81};
    playAreas.leave = playAreas.press;
    playAreas.enter = {167, 113, 106, 64};
    playAreas.fire = playAreas.press;
    playAreas.pressedScale = 0.9f;
    play_ = std::make_unique<SpriteButton>(playSprite_, playAreas);

    shopSprite_ =
        rt.newSprite(root, sheet("tarvo_menu/shop-button-sprite.png", 106, 42, 9, 9),
                     {SpriteSequence{"shop", {1, 2, 3, 4, 5, 6, 7, 8, 9, 1}, 1, 1, 1000, 1}});
    shopSprite_->setPosition(kShopSprite.x, kShopSprite.y);
    shopSprite_->play();
    std::weak_ptr<Sprite> ws = shopSprite_;
    shopTimer_ = rt.timer(
        shopSprite_, kShopReplayMs,
        [self, ws](const TimerEvent&) {
            auto s = ws.lock();
            // A coin toss on each tick: with ticks 3000 ms apart the shop sprite replays about
            // every 6 seconds, at uneven intervals.
            if (s && self->game_.random.uniform(0, 1) == 1) {
                s->setSequence("shop");
                s->play();
            }
        },
        0);
    // The areas come from the same constant that places the sprite, so changing kShopSprite moves
    // both.
    shop_ = std::make_unique<SpriteButton>(shopSprite_, SpriteButtonAreas::shop(kShopSprite));

    buildShareButtons();

    // Built before the settings button, so the button is drawn over the strip that rolls out from
    // behind it.
    buildStrip();

    button(
        game_, root, "tarvo_menu/settings.png", 48, 40, 26, 60, 0.8f,
        [self](Button&) {
            if (self->blocked()) return;
            playSound(self->game_, self->game_.sounds.tapSound);
            self->rollStrip(true);
        },
        "settings");

    button(
        game_, root, "tarvo_menu/more.png", 64, 38, 440, 296, 0.8f,
        [self](Button& b) {
            Game& game = self->game_;
            if (self->blocked() || game.g.modalOpen) return;
            playSound(game, game.sounds.tapSound);
            // Stops the replays for the rest of this visit; only buildScreen() creates these
            // timers again.
            self->cancelReplayTimers();
            Game* gp = &game;
            // The answer may come later, so the callback holds the game and nothing of this scene.
            whenOnlineKnown(game, b.shared_from_this(), [gp] {
                if (gp->g.isOnline())
                    gp->urls.openUrl(gp->settings.moreAppsUrl);
                else
                    showConnectionError(*gp);
            });
        },
        "more");

    anim::slotModule(game_, root, "slot/Daily-Prize.png", "slot/Daily-Prize.png", 96, 46, 115, 25);

    // Any touch that begins outside the strip rolls it in; this watcher lies
    // over everything and lets every touch through.
    auto watcher = Rect::create(root, 480, 320, rgb(0, 0, 0, 0));
    // Anchored at its top left corner, the rectangle covers the screen from (0, 0) without being
    // placed at the centre.
    watcher->anchorX = watcher->anchorY = 0;
    watcher->name = "stripWatcher";
    watcher->touch = [self](const TouchEvent& e) {
        // The settings button's centre (26, 60) lies inside the strip area, so pressing it does
        // not first roll the strip in. A touch at the share button's centre (26, 106) does.
        // Rolling in a strip that is already in changes nothing visible.
        if (e.phase == TouchPhase::Began && !kStripArea.contains({e.x, e.y}) && !self->blocked())
            self->rollStrip(false);
        return false;
    };
}

void Menu::buildShareButtons() {
    Menu* self = this;
    Group* root = group_.get();
    button(
        game_, root, "tarvo_menu/share.png", 50, 40, 26, 106, 0.8f,
        [self](Button&) {
            if (self->blocked()) return;
            playSound(self->game_, self->game_.sounds.tapSound);
            self->group_->insert(anim::shareScreen(self->game_));
        },
        "share");
    button(
        game_, root, "tarvo_menu/free-coins.png", 76, 40, 436, 196, 0.9f,
        [self](Button& b) {
            if (self->blocked() || !b.isActive) return;
            Game& game = self->game_;
            playSound(game, game.sounds.tapSound);
            // From here blocked() is true, so a second tap cannot open another overlay and the
            // background ignores its touches.
            game.g.freeCoinsOpen = true;
            self->cancelReplayTimers();
            self->group_->insert(anim::freeCoins(game));
        },
        "freeCoins");
}

void Menu::buildStrip() {
    Menu* self = this;
    strip_ = Group::create(group_.get());
    strip_->name = "settingsStrip";
    strip_->setPosition(-16, 60);
    auto tray = Image::create(strip_.get(), "tarvo_menu/sound-roll-over.png", 162, 43);
    tray->setPosition(125, 0);
    // Clipped to the tray's rectangle; moving the mask rolls the strip.
    strip_->setMask(162, 43);
    // The tray spans 125 - 81 = 44 to 206 inside the strip. At -40 the mask covers -121 to 41,
    // just short of the tray; at 125 it covers the tray exactly.
    strip_->maskX = kStripIn;

    auto music = [self](Button&) {
        if (!self->blocked()) self->toggleMusic();
    };
    auto sound = [self](Button&) {
        if (!self->blocked()) self->toggleSound();
    };
    // The two looks of each switch share one spot and one handler; refreshSwitches() leaves one of
    // them visible.
    musicOn_ = button(game_, strip_.get(), "tarvo_menu/music-on.png", 24, 24, 90, 0, 0.8f, music,
                      "musicOn");
    musicOff_ = button(game_, strip_.get(), "tarvo_menu/music-off.png", 24, 24, 90, 0, 0.8f, music,
                       "musicOff");
    soundOn_ = button(game_, strip_.get(), "tarvo_menu/sound-on.png", 26, 24, 130, 0, 0.8f, sound,
                      "soundOn");
    soundOff_ = button(game_, strip_.get(), "tarvo_menu/sound-off.png", 26, 24, 130, 0, 0.8f, sound,
                       "soundOff");
    button(
        game_, strip_.get(), "tarvo_menu/quit.png", 22, 22, 180, 0, 0.8f,
        [self](Button&) {
            if (self->blocked()) return;
            playSound(self->game_, self->game_.sounds.tapSound);
            self->rollStrip(false);
        },
        "stripClose");
    // Must follow the creation of all four switch buttons, which refreshSwitches() uses without a
    // null check.
    refreshSwitches();
}

void Menu::refreshSwitches() {
    bool music = game_.g.musicOn();
    musicOn_->isVisible = music;
    musicOff_->isVisible = !music;
    bool sound = !game_.g.soundOff;
    soundOn_->isVisible = sound;
    soundOff_->isVisible = !sound;
}

void Menu::rollStrip(bool out) {
    stripOut_ = out;
    // Ends a roll still under way, so that two tweens never pull maskX in opposite directions.
    stripTween_.cancel();
    TweenParams p;
    p.time = kRollMs;
    p.maskX = out ? kStripOut : kStripIn;
    stripTween_ = game_.rt.tween(strip_, p);
}

void Menu::toggleMusic() {
    auto& g = game_.g;
    if (g.musicOn()) {
        g.music = Music::Off;
        game_.audio.stop(kMenuMusicChannel);
        // The switch covers the level music too, so both channels are stopped. Clearing the flag
        // below lets music be started again later.
        game_.audio.stop(kLevelMusicChannel);
        g.menuMusicPlaying = false;
    } else {
        g.music = Music::SwitchedOn;
        playMenuMusic(game_);
        g.menuMusicPlaying = true;
    }
    refreshSwitches();
    // Names just the music key, so this switch does not store the other saved values.
    updateGameData(game_.files, [&g](json& d) { storeSavedState(g, d, {"musicMute"}); });
}

void Menu::toggleSound() {
    auto& g = game_.g;
    // The tap is heard only when the sound is being switched off.
    playSound(game_, game_.sounds.tapSound);
    g.soundOff = !g.soundOff;
    refreshSwitches();
    updateGameData(game_.files, [&g](json& d) { storeSavedState(g, d, {"soundMute"}); });
}

void Menu::cancelReplayTimers() {
    helpTimer_.cancel();
    shopTimer_.cancel();
}

void Menu::leaveTo(const std::string& scene) {
    // Cancelled before the fade, so no replay starts during the change of scene. The timers may
    // already have been cancelled by an overlay button.
    cancelReplayTimers();
    game_.rt.scenes().gotoScene(scene, Effect::Fade);
}

bool Menu::onBackground(const TouchEvent& e) {
    if (blocked()) return true;
    switch (e.phase) {
        case TouchPhase::Began:
            // Shop is asked only if play refuses the touch, so one touch presses at most one of
            // them. Focus then keeps the later phases coming to the background even when the
            // finger slides over something else.
            if (play_->began(e.x, e.y) || shop_->began(e.x, e.y)) {
                if (auto bg = e.target ? e.target->shared_from_this() : nullptr)
                    game_.rt.input().setFocus(bg, e.id);
            }
            break;
        case TouchPhase::Moved:
            play_->moved(e.x, e.y);
            shop_->moved(e.x, e.y);
            break;
        case TouchPhase::Ended:
            if (play_->ended(e.x, e.y)) {
                playSound(game_, game_.sounds.tapSound);
                leaveTo("levelSelection");
            } else if (shop_->ended(e.x, e.y)) {
                playSound(game_, game_.sounds.tapSound);
                // Set before the scene change, so it is in place when the shop opens.
                game_.g.shopFromMenu = true;
                leaveTo("shop");
            }
            game_.rt.input().clearFocus(e.id);
            break;
        case TouchPhase::Cancelled:
            // A cancelled touch releases both buttons without firing either.
            play_->cancel();
            shop_->cancel();
            game_.rt.input().clearFocus(e.id);
            break;
    }
    return true;
}

}  // namespace bingle
