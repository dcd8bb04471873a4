/*
 * Builds the theme1 backdrop by giving createStillScenery its name and picture.
 */
#include "objects/props.hpp"

namespace bingle {

std::shared_ptr<engine::Group> createTheme1(LevelContext& level) {
    return createStillScenery(level, "theme1", "images/theme1.png");
}

}  // namespace bingle
