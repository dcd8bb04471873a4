/*
 * Hands out one performer's fixed data, built once and shared by all callers.
 */
#include "play/character.hpp"

namespace bingle {

// The values are matched by position, so a new one must go in at the place its member has in
// CharacterKind.
const CharacterKind& magicianKind() {
    static const CharacterKind k{
        "magician",
        "images/magician/magician.png",
        48,
        68,
        15,
        "images/magician/magicianSprite.png",
        48,
        68,
        6,
        2,
        {
            {"movingClownAnimation", {1, 2, 3, 4, 5}, 1, 1, 1000, 1},
            {"movingClownAnimation1", {1}, 1, 1, 500, 1},
            {"burningClownAnimation", {6}, 1, 1, 500, 1},
        },
        1.3739f,
        {{-18, 9}, {-18, -17}, {18, -17}, {18, 9}},
        "images/magician/eleClown.png",
        50,
        46,
        false,
        0.3f,
        true,
    };
    return k;
}

}  // namespace bingle
