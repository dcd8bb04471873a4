#pragma once
#include "persistence/saved_state.hpp"
#include "play/character.hpp"

namespace bingle {

// What makes each performer itself: its pictures, body and ways.
const CharacterKind& performerKind(Performer p);

}  // namespace bingle
