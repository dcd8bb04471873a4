/*
 * Plays effects and the two music loops through the game's audio, with effects silenced by the
 * soundOff switch. The music functions take their handles from the table that loadSounds fills, so
 * loading has to come first.
 */
#include "services/sound_rules.hpp"

namespace bingle {

int playSound(Game& game, engine::Sound sound, int extraLoops, int channel) {
    if (game.g.soundOff) return 0;
    // Zero and negative channels both turn into kAnyChannel, so neither reaches the mixer as a
    // channel number.
    return game.audio.play(sound, channel > 0 ? channel : engine::Audio::kAnyChannel, extraLoops);
}

void stopSound(Game& game, int channel) {
    game.audio.stop(channel);
}

void loadSounds(Game& game) {
    // The flag sits in this Game's own table, so a second call returns before loading anything
    // again.
    if (game.sounds.loaded) return;
    auto& s = game.sounds;
    auto& a = game.audio;
    s.backgroundSound = a.load("sound/bgSound1.mp3");
    s.backgroundSound2 = a.load("sound/bgSound2.mp3");
    s.tapSound = a.load("sound/buttonTapSound.mp3");
    s.levelSelectSound = a.load("sound/level_select_sound.mp3");
    s.achievementSound = a.load("sound/achievementSound.mp3");
    s.out_of_screenSound = a.load("sound/out_of_screen.mp3");
    s.burningSound = a.load("sound/burningSound.mp3");
    s.eleShockSound = a.load("sound/eleShockSound1.mp3");
    s.hit_obstacleSound = a.load("sound/hit_obstacle.mp3");
    s.levelCompSound = a.load("sound/levelCompSound.mp3");
    s.levelFailSound = a.load("sound/levelFailSound.mp3");
    s.ringInvisibleSound = a.load("sound/ringInvisibleSound.mp3");
    s.coinCollectingSound = a.load("sound/coinCollectingSound.mp3");
    s.clownRelease = a.load("sound/clownRelease.mp3");
    s.starRating = a.load("sound/starRating.mp3");
    s.number_displaySound = a.load("sound/number_displaySound.mp3");
    s.springSound = a.load("sound/springSound.mp3");
    s.band_stretchSound = a.load("sound/band_stretchSound.mp3");
    s.loaded = true;
}

void playMenuMusic(Game& game) {
    game.audio.play(game.sounds.backgroundSound, kMenuMusicChannel, engine::Audio::kForever);
    game.audio.setVolume(kMenuMusicChannel, 0.5f);
    // The loops run on separate channels, so starting the menu's does not replace the level's.
    game.audio.stop(kLevelMusicChannel);
}

// Leaves channel 1 alone: a caller that wants the menu loop silent has to stop it itself.
void playLevelMusic(Game& game) {
    game.audio.play(game.sounds.backgroundSound2, kLevelMusicChannel, engine::Audio::kForever);
    game.audio.setVolume(kLevelMusicChannel, 0.8f);
}

}  // namespace bingle
