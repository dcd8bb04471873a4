/*
 * Builds the boards that close a level or the whole game. The won and lost boards come from one
 * builder, while the end of the game has a board of its own. The figures are taken from the game's
 * last result, so the score must be calculated before a board is built. The buttons of the won and
 * lost boards set the globals for what comes next and then leave by one shared path, which
 * silences the board, cancels the stars and destroys the level before the scene changes.
 */
#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "game/events.hpp"
#include "game/level_context.hpp"
#include "overlays/overlays.hpp"
#include "persistence/game_documents.hpp"
#include "persistence/progress_db.hpp"
#include "services/connectivity.hpp"
#include "services/device_link.hpp"
#include "services/number_text.hpp"
#include "services/sound_rules.hpp"

namespace bingle::anim {

using namespace engine;

namespace {

constexpr double kStarsStartMs = 700;
// Sets both the length of the hat animation and the gap between chimes, so picture and sound stay
// in step.
constexpr double kStarFrameMs = 700;
constexpr double kPromptMs = 500;
constexpr int kLastLevel = 50;
constexpr Color kFigures = rgb(255, 243, 214);
constexpr Color kInk = rgb(27, 31, 59);

std::shared_ptr<Button> resultButton(LevelContext& level, Group* parent, const std::string& file,
                                     float w, float h, float x, float y, const std::string& id,
                                     std::function<void(Button&)> onRelease) {
    auto b = makeButton(level.rt.input(), parent, file, w, h, x, y, id, std::move(onRelease));
    // The boards have no close button; the back key goes home.
    if (id == "home") b->answersBack();
    return b;
}

std::shared_ptr<Text> figure(LevelContext& level, Group* parent, int value, float size, float x,
                             float y, const std::string& name) {
    auto t = level.rt.newText(parent, formatNumber(value), size);
    t->setPosition(x, y);
    t->color = kFigures;
    t->name = name;
    return t;
}

// Levels the player has not won: a win always stores a star, while a level
// skipped or opened with coins keeps none. The last level was just won,
// whatever its row says yet; a row that cannot be read is not held against
// the player.
int levelsLeftToWin(Game& game) {
    int left = 0;
    // Stops before the last level, so the result lies between 0 and 49. Two skipped levels without
    // stars give 2; without a database the result is 0 and the board reports all levels complete.
    for (int n = 1; n < kLastLevel; ++n) {
        auto row = game.db ? game.db->row(n, game.g.gameMode) : std::nullopt;
        if (row && row->totalStar < 1) ++left;
    }
    return left;
}

// Picks the wording by count: 0 gives "ALL 50 LEVELS COMPLETE", 1 gives "1 LEVEL LEFT TO WIN" and
// 3 gives "3 LEVELS LEFT TO WIN".
std::string gameCompleteLine(int left) {
    if (left == 0) return "ALL " + std::to_string(kLastLevel) + " LEVELS COMPLETE";
    return std::to_string(left) + (left == 1 ? " LEVEL" : " LEVELS") + " LEFT TO WIN";
}

// Cream letters edged in navy, as the boards' own lettering.
void outlinedText(LevelContext& level, Group* parent, const std::string& text, float size, Vec2 at,
                  const std::string& name) {
    auto line = Group::create(parent);
    line->name = name;
    line->setPosition(at.x, at.y);
    constexpr float kEdge = 1.5f;
    // Eight navy copies stand 45 degrees apart on a circle of radius 1.5: the first at (1.5, 0),
    // the second at about (1.06, 1.06). Together they form the edge.
    for (int i = 0; i < 8; ++i) {
        float a = static_cast<float>(i) * 3.14159265f / 4;
        auto edge = level.rt.newText(line.get(), text, size);
        edge->setPosition(kEdge * std::cos(a), kEdge * std::sin(a));
        edge->color = kInk;
    }
    // Added last so that it lies on top of the navy copies; drawn earlier, it would be covered by
    // them.
    level.rt.newText(line.get(), text, size)->color = kFigures;
}

// Nothing under an overlay may react while it is up.
void swallowTouches(DisplayObject& o) {
    o.touch = [](const TouchEvent&) { return true; };
    o.tap = [](const TapEvent&) { return true; };
}

// The sad picture of each performer, in the stored order, with its flames as
// offsets from the picture's centre.
struct SadPicture {
    const char* file;
    float width, height;
    // May be empty, in which case the picture simply has no flames.
    std::vector<Vec2> flames;
};
// Built on the first call and kept for the rest of the run, so the returned reference stays valid.
// The entries must follow the order of Performer, as a picture is looked up by that value alone.
const EnumArray<Performer, SadPicture>& sadPictures() {
    static const auto pictures = byEnum<Performer>(
        SadPicture{"level_complete_gameover/sad1.png", 82, 70, {{-22, -37}, {10, -37}}},
        SadPicture{"level_complete_gameover/sad2.png", 80, 88, {{32, -20}}},
        SadPicture{"level_complete_gameover/sad3.png", 52, 94, {}},
        SadPicture{"level_complete_gameover/sad4.png", 84, 106, {{2, -35}}});
    return pictures;
}

// Positions of the results layout, on the backdrop's plates and spotlight.
// The left part is kept for the offers, the row below the navigation
// buttons for the share buttons.
constexpr Vec2 kCoinPlate{103, 22}, kCoinPlateText{89, 22};
constexpr Vec2 kTitle{361, 33};
constexpr Vec2 kCentrePicture{296, 138};
constexpr Vec2 kBest{411, 92}, kScore{411, 142}, kCoins{420, 191};
constexpr float kButtonsY = 234;
constexpr float kReplayX = 303, kHomeX = 361, kNextX = 419;

enum class Outcome { Won, Lost };

// Does more than build: the sound, the resultsShown flag, the log entry and a possible prompt
// timer all take effect during the call, before the group is returned. Call it once, when the
// board is really about to be shown.
std::shared_ptr<Group> results(LevelContext& level, Outcome outcome) {
    Game& game = level.game;
    auto& g = game.g;
    auto& rt = level.rt;
    Game* gp = &game;
    // A copy, so the board keeps its own figures whatever happens to the stored result later.
    const LevelResult r = game.lastResult;
    const bool won = outcome == Outcome::Won;
    // Must name the channel the sound below is played on, because leaving the board stops this
    // one.
    const int channel = won ? kLevelCompleteChannel : kLevelFailChannel;

    if (won) {
        playSound(game, game.sounds.levelCompSound, 0, kLevelCompleteChannel);
        game.audio.setVolume(kLevelCompleteChannel, 0.7f);
    } else {
        playSound(game, game.sounds.levelFailSound, 0, kLevelFailChannel);
    }
    // While this is set the power buttons return without spending anything. Replay and next clear
    // it themselves.
    g.resultsShown = true;
    logEvent(game, won ? "LEVEL_COMPLETE" : "LEVEL_FAIL");

    if (won) {
        int n = g.levelNo;
        // Stays null on levels without a prompt, and no timer is started then. The two level lists
        // share no number, so the order of the checks does not matter. A prompt whose flag is
        // already stored returns without showing an alert.
        void (*prompt)(Game&) = nullptr;
        if (n == 5 || n == 20 || n == 37 || n == 46) prompt = rateUs;
        if (n == 10 || n == 32) prompt = checkoutApp;
        // Bound to the game: a prompt still comes when the player has moved on.
        if (prompt) rt.timer(game.lifetime, kPromptMs, [gp, prompt] { prompt(*gp); });
    }

    auto overlay = Group::create();
    overlay->name = won ? "levelCompleteOverlay" : "gameOverOverlay";

    // Covers the whole stage from its corner and takes the touches meant for the level. The
    // board's buttons are created after it and so lie above it.
    auto cover = Rect::create(overlay.get(), 480, 320, rgb(128, 128, 128));
    cover->anchorX = cover->anchorY = 0;
    swallowTouches(*cover);
    Image::create(overlay.get(), "level_complete_gameover/bg.png", 480, 320)->setPosition(240, 160);

    auto plate = Image::create(overlay.get(), "shop/coin_balance.png", 194, 32);
    plate->setPosition(kCoinPlate.x, kCoinPlate.y);
    // Mirrors the plate's picture. The balance is a separate text and not a child of the plate, so
    // its digits are not mirrored with it.
    plate->xScale = -1;
    auto balance = rt.newText(overlay.get(), formatNumber(g.totalCoin), 18);
    balance->setPosition(kCoinPlateText.x, kCoinPlateText.y);
    balance->color = kFigures;
    balance->name = "coinPlateBalance";
    followBalance(game, balance);

    Image::create(overlay.get(),
                  won ? "level_complete_gameover/level_complete.png"
                      : "level_complete_gameover/game_over.png",
                  154, 54)
        ->setPosition(kTitle.x, kTitle.y);

    figure(level, overlay.get(), r.bestScore, 22, kBest.x, kBest.y, "bestScore");
    figure(level, overlay.get(), r.levelScore, 22, kScore.x, kScore.y, "levelScore");
    figure(level, overlay.get(), r.coinsEarned, 20, kCoins.x, kCoins.y, "coinsEarned");
    offersPanel(level, *overlay, balance);

    // The stars timer is the one timer that outlives the building; every
    // way out cancels it.
    auto starsTimer = std::make_shared<TimerHandle>();
    if (won) {
        // The sequence runs from frame 1 to the number of stars: 3 stars give three frames over
        // 2100 ms. The lower bound of 1 keeps the sequence from being empty when the result holds
        // no stars.
        auto hat = rt.newSprite(
            overlay.get(),
            std::make_shared<ImageSheet>(
                ImageSheet{"level_complete_gameover/hat_sprite.png", 90, 108, 3, 3}),
            {SpriteSequence{
                "stars", {}, 1, std::max(1, r.stars), kStarFrameMs * std::max(1, r.stars), 1}});
        hat->name = "starsHat";
        hat->setPosition(kCentrePicture.x, kCentrePicture.y);
        // Hidden until the timer below starts the animation, so the first star does not show
        // early.
        hat->isVisible = false;
        std::weak_ptr<Sprite> wh = hat;
        int stars = r.stars;
        *starsTimer = rt.timer(overlay, kStarsStartMs, [gp, wh, stars] {
            // The sprite may be gone by the time the timer fires; then neither picture nor chime
            // follows.
            auto h = wh.lock();
            if (!h) return;
            h->isVisible = true;
            h->setSequence("stars");
            h->play();
            // One chime per star, as each frame comes up.
            playSound(*gp, gp->sounds.starRating, 0, kStarChannel);
            // The first chime has just been played, so only stars - 1 are left. With 3 stars they
            // sound about 700, 1400 and 2100 ms after the board is built. With one star the check
            // keeps a repeat count of 0 from reaching the timer.
            if (stars > 1)
                gp->rt.timer(
                    h, kStarFrameMs,
                    [gp](const TimerEvent&) {
                        playSound(*gp, gp->sounds.starRating, 0, kStarChannel);
                    },
                    stars - 1);
        });
    } else {
        const SadPicture& sad = sadPictures()[g.performerInUse()];
        // The group sits at the centre of the spotlight, so the flames can be placed by their
        // offsets: for the first picture, (-22, -37) ends up at (274, 101) on the board.
        auto pic = Group::create(overlay.get());
        pic->name = "sadPicture";
        pic->setPosition(kCentrePicture.x, kCentrePicture.y);
        Image::create(pic.get(), sad.file, sad.width, sad.height);
        // One sheet serves all flames of the picture; each flame gets its own sprite.
        auto flameSheet = std::make_shared<ImageSheet>(
            ImageSheet{"level_complete_gameover/flame.png", 16, 22, 6, 4});
        for (Vec2 at : sad.flames) {
            auto flame =
                rt.newSprite(pic.get(), flameSheet, {SpriteSequence{"flame", {}, 1, 6, 600, 0}});
            flame->setPosition(at.x, at.y);
            flame->play();
        }
    }

    // Every way out: the level goes first, then the scene.
    auto leave = [gp, channel, starsTimer](const std::string& scene) {
        gp->audio.stop(channel);
        // The buttons hold copies of this lambda, but the copies share one handle, so whichever is
        // pressed cancels the same timer.
        starsTimer->cancel();
        gp->rt.events().dispatch(DestroyEvent{});
        gp->rt.scenes().gotoScene(scene, Effect::Fade);
    };

    resultButton(level, overlay.get(), "level_complete_gameover/replay.png", 48, 38, kReplayX,
                 kButtonsY, "replay", [gp, leave](Button&) {
                     playSound(*gp, gp->sounds.tapSound);
                     // Both flags are set before leaving, so they are in place when the level
                     // scene opens. The level number is untouched, which is what makes this a
                     // replay.
                     gp->g.replaying = true;
                     gp->g.resultsShown = false;
                     leave("level-player");
                 });
    resultButton(level, overlay.get(), "level_complete_gameover/home.png", 48, 38, kHomeX,
                 kButtonsY, "home", [gp, leave](Button&) {
                     playSound(*gp, gp->sounds.tapSound);
                     // The menu clears resultsShown when it opens.
                     leave("menu");
                 });
    // After a loss the next level is offered only if this one already counts as reached: with 12
    // reached, losing 12 or 5 shows the button, losing 13 does not. A loss on the last level never
    // shows it.
    bool next =
        won || (levelReached(game.files, g.gameMode) >= g.levelNo && g.levelNo != kLastLevel);
    if (next)
        resultButton(level, overlay.get(), "level_complete_gameover/next.png", 48, 38, kNextX,
                     kButtonsY, "next", [gp, leave](Button&) {
                         playSound(*gp, gp->sounds.tapSound);
                         gp->g.resultsShown = false;
                         // Changed before leaving, because the level scene is entered right after.
                         gp->g.levelNo += 1;
                         gp->g.replaying = false;
                         leave("level-player");
                     });
    resultShareButtons(game, *overlay);
    return overlay;
}

}  // namespace

std::shared_ptr<Group> levelComplete(LevelContext& level) {
    return results(level, Outcome::Won);
}

std::shared_ptr<Group> game_over(LevelContext& level) {
    return results(level, Outcome::Lost);
}

// Only builds its group: unlike the won and lost boards it plays no sound, writes no log entry and
// leaves resultsShown alone.
std::shared_ptr<Group> gameComplete(LevelContext& level) {
    Game& game = level.game;
    auto& rt = level.rt;
    Game* gp = &game;
    const LevelResult r = game.lastResult;

    auto overlay = Group::create();
    overlay->name = "gameCompleteOverlay";
    auto bg = Image::create(overlay.get(), "images/background.png", 480, 320);
    bg->setPosition(240, 160);
    // The full-screen background takes the touches here, so no separate cover is needed.
    swallowTouches(*bg);
    Image::create(overlay.get(), "tarvo_menu/black_bg.png", 480, 320)->setPosition(240, 160);
    Image::create(overlay.get(), "level_complete_gameover/gameComplete.png", 436, 300)
        ->setPosition(240, 152);
    auto lights = rt.newSprite(overlay.get(),
                               std::make_shared<ImageSheet>(ImageSheet{
                                   "level_complete_gameover/lightSpright.png", 442, 302, 2, 1}),
                               {SpriteSequence{"lights", {}, 1, 2, 500, 0}});
    lights->name = "lights";
    lights->setPosition(240, 152);
    lights->play();

    // Between the board's two stars: reaching the end is not winning every level.
    outlinedText(level, overlay.get(), gameCompleteLine(levelsLeftToWin(game)), 17, {240, 96},
                 "gameCompleteLine");
    figure(level, overlay.get(), r.levelScore, 16, 168, 262, "levelScore");
    figure(level, overlay.get(), r.bestScore, 16, 312, 262, "bestScore");

    resultButton(level, overlay.get(), "level_complete_gameover/home2.png", 74, 60, 60, 284, "home",
                 [gp](Button&) {
                     // The winning sound may still be playing when the player leaves, so it is
                     // stopped before the tap sound.
                     gp->audio.stop(kLevelCompleteChannel);
                     playSound(*gp, gp->sounds.tapSound);
                     gp->rt.events().dispatch(DestroyEvent{});
                     gp->rt.scenes().gotoScene("menu", Effect::Fade);
                 });
    resultButton(level, overlay.get(), "level_complete_gameover/more.png", 106, 60, 421, 284,
                 "more", [gp](Button& b) {
                     playSound(*gp, gp->sounds.tapSound);
                     // The rest waits until the online state is known. Offline, the error is shown
                     // and the board stays up; online, the page is opened and the game also
                     // returns to the menu, with the level destroyed first.
                     whenOnlineKnown(*gp, b.shared_from_this(), [gp] {
                         if (!gp->g.isOnline()) {
                             showConnectionError(*gp);
                             return;
                         }
                         gp->urls.openUrl(gp->settings.moreAppsUrl);
                         gp->rt.events().dispatch(DestroyEvent{});
                         gp->rt.scenes().gotoScene("menu", Effect::Fade);
                     });
                 });
    return overlay;
}

}  // namespace bingle::anim
