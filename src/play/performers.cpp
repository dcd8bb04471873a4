/*
 * Holds the fixed description of each performer and hands it out by Performer value. The table is
 * built on the first call to performerKind() and shared by all later calls, so nothing here
 * changes once it exists. Every entry carries sequences named movingClownAnimation and
 * burningClownAnimation, whichever performer it is, so code that plays them by name need not know
 * who is on stage; keep both names when adding or editing an entry.
 */
#include "play/performers.hpp"

namespace bingle {

namespace {

// The performers side by side, in the stored order; what they share is
// Character's design.
const EnumArray<Performer, CharacterKind>& performers() {
    // Entries are matched to Performer by position, so a new one must stand where its enumerator
    // does. Density and polygon belong together: density times polygon area is about 1286 for
    // every performer, which gives them all the same mass and so the same response to a given
    // push. The magician's 36 by 26 box is 936, times 1.3739 makes 1286; the stuntMan's 26 by 48
    // is 1248, times 1.03051 makes 1286 too. Reshape a polygon and its density has to be worked
    // out again.
    static const auto table = byEnum<Performer>(
        CharacterKind{
            .module = "newClown",
            .restFile = "images/newClown/newClown.png",
            .restWidth = 50,
            .restHeight = 64,
            .referenceBelowTop = 8,
            .sheetFile = "images/newClown/newClownSprite.png",
            .frameWidth = 40,
            .frameHeight = 44,
            .frames = 2,
            .columns = 1,
            .sequences =
                {
                    {.name = "movingClownAnimation", .frames = {1}, .time = 500},
                    {.name = "burningClownAnimation", .frames = {2}, .time = 500},
                },
            .density = 1.6072f,
            .polygon = {{-18, 18}, {-14, 2}, {-4, -14}, {4, -14}, {14, 2}, {18, 18}},
            .shockFile = "images/newClown/eleClown.png",
            .shockWidth = 50,
            .shockHeight = 54,
            .frozenAtRim = false,
            .previewFraction = 0.3f,
            .stillFlightWhenBarelyMoved = false,
        },
        CharacterKind{
            .module = "magician",
            .restFile = "images/magician/magician.png",
            .restWidth = 48,
            .restHeight = 68,
            .referenceBelowTop = 15,
            .sheetFile = "images/magician/magicianSprite.png",
            .frameWidth = 48,
            .frameHeight = 68,
            .frames = 6,
            .columns = 2,
            .sequences =
                {
                    {.name = "movingClownAnimation",
                     .frames = {1, 2, 3, 4, 5},
                     .time = 1000,
                     .loopCount = 1},
                    {.name = "movingClownAnimation1", .frames = {1}, .time = 500, .loopCount = 1},
                    {.name = "burningClownAnimation", .frames = {6}, .time = 500, .loopCount = 1},
                },
            .density = 1.3739f,
            .polygon = {{-18, 9}, {-18, -17}, {18, -17}, {18, 9}},
            .shockFile = "images/magician/eleClown.png",
            .shockWidth = 50,
            .shockHeight = 46,
            .frozenAtRim = false,
            .previewFraction = 0.3f,
            .stillFlightWhenBarelyMoved = true,
        },
        CharacterKind{
            .module = "stuntMan",
            .restFile = "images/stuntMan/stuntManImage.png",
            .restWidth = 48,
            .restHeight = 68,
            .referenceBelowTop = 15,
            .sheetFile = "images/stuntMan/stuntManSprite.png",
            .frameWidth = 42,
            .frameHeight = 60,
            .frames = 3,
            .columns = 3,
            .sequences =
                {
                    {.name = "movingClownAnimation", .frames = {1, 3}, .time = 200},
                    {.name = "burningClownAnimation", .frames = {2}, .time = 500, .loopCount = 1},
                },
            .density = 1.03051f,
            .polygon = {{-13, 24}, {-13, -24}, {13, -24}, {13, 24}},
            .shockFile = "images/stuntMan/eleClown.png",
            .shockWidth = 52,
            .shockHeight = 69,
            .frozenAtRim = false,
            .previewFraction = 0.3f,
            .stillFlightWhenBarelyMoved = false,
        },
        CharacterKind{
            .module = "clown",
            .restFile = "images/clown/clown.png",
            .restWidth = 48,
            .restHeight = 68,
            .referenceBelowTop = 15,
            .sheetFile = "images/clown/clown3.png",
            .frameWidth = 42,
            .frameHeight = 60,
            .frames = 3,
            .columns = 3,
            .sequences =
                {
                    {.name = "movingClownAnimation", .frames = {1, 2}, .time = 500},
                    {.name = "burningClownAnimation", .frames = {3}, .time = 500},
                    {.name = "eleClown1", .frames = {1}, .time = 500},
                },
            .density = 1.0f,
            .polygon = {{-20.5f, 21.5f},
                        {-21, 7.5f},
                        {-6.5f, -13.5f},
                        {3.5f, -13.5f},
                        {19, 7.5f},
                        {19, 22},
                        {7.5f, 29},
                        {-10.5f, 28}},
            .shockFile = "images/clown/eleClown.png",
            .shockWidth = 46,
            .shockHeight = 78,
            .frozenAtRim = true,
            .previewFraction = 0.4f,
            .stillFlightWhenBarelyMoved = false,
        });
    // Frame numbers in the sequences count from 1 and must stay within .frames: the magician's 6
    // frames in 2 columns make 3 rows, a sheet of 96 by 204.
    return table;
}

}  // namespace

// The reference points into the static table, so callers may keep it for as long as the program
// runs. The value indexes the table directly and must be one of the enumerators.
const CharacterKind& performerKind(Performer p) {
    return performers()[p];
}

}  // namespace bingle
