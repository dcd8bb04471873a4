#include "objects/props.hpp"
#include "shell/events.hpp"

namespace bingle {

std::shared_ptr<engine::Group> createTheme1(LevelContext& level) {
    auto g = engine::Group::create();
    g->name = "theme1";
    auto picture = engine::Image::create(g.get(), "images/theme1.png", 480, 320);
    picture->setPosition(engine::kContentWidth / 2, engine::kContentHeight / 2);
    level.view->insert(0, g);  // under everything else on the stage
    level.rt.events().subscribe<DestroyEvent>(
        g, [w = std::weak_ptr<engine::Group>(g)](const DestroyEvent&) {
            if (auto s = w.lock()) s->removeSelf();
        });
    return g;
}

}  // namespace bingle
