#pragma once
#include "engine/audio.hpp"
#include "game/game.hpp"

namespace bingle {

// Plays an effect unless the sound is switched off. `channel` 0 takes any
// free channel. Returns the channel used, 0 when nothing played.
int playSound(Game& game, engine::Sound sound, int extraLoops = 0, int channel = 0);
void stopSound(Game& game, int channel);

// Loads the sound table once per process.
void loadSounds(Game& game);

// Music rules shared by the screens.
void playMenuMusic(Game& game);   // channel 1 at 0.5, channel 2 stopped
void playLevelMusic(Game& game);  // channel 2 at 0.8

inline constexpr int kMenuMusicChannel = 1;
inline constexpr int kLevelMusicChannel = 2;
inline constexpr int kLevelCompleteChannel = 3;
inline constexpr int kLevelFailChannel = 4;
inline constexpr int kBandChannel = 5;
inline constexpr int kStarChannel = 7;
inline constexpr int kSlotChannel = 10;

}  // namespace bingle
