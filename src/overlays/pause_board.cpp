/*
 * Builds the pause overlay of a running level: a dark shield, a resume and a quit button, and the
 * music and sound switches. A switch changes the globals, redraws its buttons through the shared
 * Switches and saves its own key at once. Resume removes the group and restarts the physics, while
 * quit destroys the level before the menu opens. Building the group does not itself pause the
 * physics.
 */
#include "game/events.hpp"
#include "game/level_context.hpp"
#include "overlays/overlays.hpp"
#include "persistence/game_documents.hpp"
#include "services/sound_rules.hpp"

namespace bingle::anim {

using namespace engine;

namespace {

// The level music comes back a little after the switch, so a quick
// off-and-on does not stutter.
constexpr double kMusicBackMs = 1150;

std::shared_ptr<Button> pauseButton(LevelContext& level, Group* parent, const std::string& file,
                                    float w, float h, float x, float y, const std::string& id,
                                    std::function<void(Button&)> onRelease) {
    return makeButton(level.rt.input(), parent, file, w, h, x, y, id, std::move(onRelease));
}

// A switch is two buttons in one place, of which one is visible. The handlers inside the buttons
// own this object, so it holds the buttons weakly; strong pointers would keep both alive in a
// cycle.
struct Switches {
    std::weak_ptr<Button> musicOn, musicOff, soundOn, soundOff;
    TimerHandle musicBack;

    // Sets visibility from the globals instead of flipping it, so the pictures cannot drift from
    // the settings.
    void show(const Globals& g) {
        bool music = g.musicOn(), sound = !g.soundOff;
        if (auto b = musicOn.lock()) b->isVisible = music;
        if (auto b = musicOff.lock()) b->isVisible = !music;
        if (auto b = soundOn.lock()) b->isVisible = sound;
        if (auto b = soundOff.lock()) b->isVisible = !sound;
    }
};

}  // namespace

std::shared_ptr<Group> pause_game(LevelContext& level) {
    auto& rt = level.rt;
    Game* game = &level.game;
    LevelContext* lv = &level;

    auto overlay = Group::create();
    overlay->name = "pauseOverlay";
    // The resume button lives inside the overlay, so its handler must not own the overlay.
    std::weak_ptr<Group> wo = overlay;

    // Anchored at its corner to cover the stage; returning true keeps touches from reaching the
    // level below.
    auto shield = Rect::create(overlay.get(), 480, 320, rgb(0, 0, 0));
    shield->anchorX = shield->anchorY = 0;
    shield->alpha = 0.8f;
    shield->touch = [](const TouchEvent&) { return true; };
    shield->tap = [](const TapEvent&) { return true; };

    Image::create(overlay.get(), "pause/background-board.png", 396, 272)->setPosition(240, 172);
    auto title = rt.newSprite(
        overlay.get(),
        std::make_shared<ImageSheet>(ImageSheet{"pause/pause-title-sprite.png", 170, 78, 2, 2}),
        {SpriteSequence{"pause", {}, 1, 2, 250, 0}});
    title->setPosition(240, 70);
    title->play();

    pauseButton(level, overlay.get(), "pause/resume.png", 146, 60, 240, 142, "resume",
                [game, lv, wo](Button&) {
                    playSound(*game, game->sounds.tapSound);
                    if (auto o = wo.lock()) o->removeSelf();
                    lv->physics.start();
                })
        ->answersBack();

    auto sw = std::make_shared<Switches>();
    auto music = [game, lv, sw](Button&) {
        auto& g = game->g;
        // Without this, on, off and on again at 0, 300 and 600 ms would start the music at 1150
        // and once more at 1750; now it starts only at 1750.
        sw->musicBack.cancel();
        if (g.musicOn()) {
            g.music = Music::Off;
            game->audio.stop(kLevelMusicChannel);
            g.menuMusicPlaying = false;
        } else {
            g.music = Music::SwitchedOn;
            // Bound to the stage: it may come after Resume, never after Quit.
            sw->musicBack = lv->rt.timer(lv->view, kMusicBackMs, [game] {
                if (game->g.musicOn()) playLevelMusic(*game);
            });
        }
        sw->show(g);
        // Must follow the change above, as the stored value is taken from the globals.
        updateGameData(game->files, [&g](json& d) { storeSavedState(g, d, {"musicMute"}); });
    };
    sw->musicOn =
        pauseButton(level, overlay.get(), "pause/music.png", 70, 58, 188, 208, "musicOn", music);
    sw->musicOff = pauseButton(level, overlay.get(), "pause/music_off.png", 70, 58, 188, 208,
                               "musicOff", music);

    auto sound = [game, sw](Button&) {
        auto& g = game->g;
        // Played before the switch, so it is heard only when turning off.
        playSound(*game, game->sounds.tapSound);
        g.soundOff = !g.soundOff;
        sw->show(g);
        updateGameData(game->files, [&g](json& d) { storeSavedState(g, d, {"soundMute"}); });
    };
    sw->soundOn =
        pauseButton(level, overlay.get(), "pause/sound.png", 70, 58, 292, 208, "soundOn", sound);
    sw->soundOff = pauseButton(level, overlay.get(), "pause/sound_off.png", 70, 58, 292, 208,
                               "soundOff", sound);
    // Comes after the four assignments, because show passes over a button that is not set yet.
    sw->show(level.game.g);

    pauseButton(level, overlay.get(), "pause/quit.png", 128, 56, 240, 262, "quit", [game](Button&) {
        playSound(*game, game->sounds.tapSound);
        // The stage stays paused: the next level start makes a new one.
        game->rt.events().dispatch(DestroyEvent{});
        game->rt.scenes().gotoScene("menu", Effect::Fade);
    });
    return overlay;
}

}  // namespace bingle::anim
