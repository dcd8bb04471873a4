/*
 * Keeps one performer's constant data in a single record that is made when first asked for.
 */
#include "play/character.hpp"

namespace bingle {

// C++ makes the first initialisation of a local static thread-safe, so no set-up call is needed
// beforehand.
const CharacterKind& stuntManKind() {
    static const CharacterKind k{
        "stuntMan",
        "images/stuntMan/stuntManImage.png",
        48,
        68,
        15,
        "images/stuntMan/stuntManSprite.png",
        42,
        60,
        3,
        3,
        {
            {"movingClownAnimation", {1, 3}, 1, 1, 200, 0},
            {"burningClownAnimation", {2}, 1, 1, 500, 1},
        },
        1.03051f,
        {{-13, 24}, {-13, -24}, {13, -24}, {13, 24}},
        "images/stuntMan/eleClown.png",
        52,
        69,
        false,
        0.3f,
        false,
    };
    return k;
}

}  // namespace bingle
