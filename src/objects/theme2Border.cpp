/*
 * Lays a strip of scenery, 40 high, along the bottom edge of the level view and takes it away
 * again when DestroyEvent arrives.
 */
#include "objects/props.hpp"
#include "shell/events.hpp"

namespace bingle {

std::shared_ptr<engine::Group> createTheme2Border(LevelContext& level) {
    constexpr float kHeight = 40;
    auto g = engine::Group::create(level.view.get());
    g->name = "theme2Border";
    // Covers the bottom strip of the screen.
    auto strip = engine::Image::create(g.get(), "images/theme2Border.png", 480, kHeight);
    strip->setPosition(engine::kContentWidth / 2, engine::kContentHeight - kHeight / 2);
    // Held weakly, so the subscription does not keep the strip alive.
    level.rt.events().subscribe<DestroyEvent>(
        g, [w = std::weak_ptr<engine::Group>(g)](const DestroyEvent&) {
            if (auto s = w.lock()) s->removeSelf();
        });
    return g;
}

}  // namespace bingle
