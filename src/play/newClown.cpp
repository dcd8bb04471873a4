/*
 * Defines the unchanging data of one performer and returns the same record on every call.
 */
#include "play/character.hpp"

namespace bingle {

// Callers get a const reference to shared data, so anything that varies during play has to be kept
// elsewhere.
const CharacterKind& newClownKind() {
    static const CharacterKind k{
        "newClown",
        "images/newClown/newClown.png",
        50,
        64,
        8,
        "images/newClown/newClownSprite.png",
        40,
        44,
        2,
        1,
        {
            {"movingClownAnimation", {1}, 1, 1, 500, 0},
            {"burningClownAnimation", {2}, 1, 1, 500, 0},
        },
        1.6072f,
        {{-18, 18}, {-14, 2}, {-4, -14}, {4, -14}, {14, 2}, {18, 18}},
        "images/newClown/eleClown.png",
        50,
        54,
        false,
        0.3f,
        false,
    };
    return k;
}

}  // namespace bingle
