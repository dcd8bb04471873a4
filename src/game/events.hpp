#pragma once

namespace bingle {

// Game-wide broadcasts. "destroy": every object of a level removes itself.
struct DestroyEvent {};

// "increaseLife" from the extra-life power.
struct IncreaseLifeEvent {
    int retry = 1;
};

}  // namespace bingle
