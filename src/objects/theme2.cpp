/*
 * Builds the theme2 backdrop by giving createStillScenery its name and picture.
 */
#include "objects/props.hpp"

namespace bingle {

std::shared_ptr<engine::Group> createTheme2(LevelContext& level) {
    return createStillScenery(level, "theme2", "images/theme2.png");
}

}  // namespace bingle
