#include "play/character.hpp"

namespace bingle {

const CharacterKind& clownKind() {
    static const CharacterKind k{
        "clown",
        "images/clown/clown.png",
        48,
        68,
        15,
        "images/clown/clown3.png",
        42,
        60,
        3,
        3,
        {
            {"movingClownAnimation", {1, 2}, 1, 1, 500, 0},
            {"burningClownAnimation", {3}, 1, 1, 500, 0},
            {"eleClown1", {1}, 1, 1, 500, 0},
        },
        1.0f,
        {{-20.5f, 21.5f},
         {-21, 7.5f},
         {-6.5f, -13.5f},
         {3.5f, -13.5f},
         {19, 7.5f},
         {19, 22},
         {7.5f, 29},
         {-10.5f, 28}},
        "images/clown/eleClown.png",
        46,
        78,
        true,
        0.4f,
        false,
    };
    return k;
}

}  // namespace bingle
