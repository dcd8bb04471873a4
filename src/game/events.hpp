#pragma once

namespace bingle {

// Game-wide broadcasts. "destroy": every object of a level removes itself.
struct DestroyEvent {};

// Progress merged from another device was read into the game: the balances
// and what is owned may have changed under the screen.
struct ProgressReloadedEvent {};

// "increaseLife" from the extra-life power.
struct IncreaseLifeEvent {
    int retry = 1;
};

}  // namespace bingle
