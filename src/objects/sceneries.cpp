/*
 * Builds the backgrounds of the stage and one strip for its foreground. createScenery picks the
 * builder for a background, and the two plain ones share createStillScenery. A background is
 * assembled without a parent and then inserted at index 0, so it lies underneath even when other
 * objects came first. The foreground strip is added to the view directly, so its layer depends on
 * when it is created. Each group removes itself on its own DestroyEvent.
 */
#include "game/events.hpp"
#include "objects/props.hpp"

namespace bingle {

namespace {

std::shared_ptr<engine::Sprite> loop(LevelContext& level, engine::Group* parent,
                                     engine::ImageSheet sheet, const char* sequence, int frames,
                                     float x, float y) {
    // A cycle lasts 1000 ms whatever the number of frames: two bulb frames show for 500 ms each,
    // six stage light frames for about 167 ms each.
    auto s = level.rt.newSprite(parent, std::make_shared<const engine::ImageSheet>(sheet),
                                {engine::SpriteSequence{sequence, {}, 1, frames, 1000, 0}});
    s->setPosition(x, y);
    s->play();
    return s;
}

}  // namespace

std::shared_ptr<engine::Group> createStillScenery(LevelContext& level, const char* name,
                                                  const char* file) {
    auto g = engine::Group::create();
    g->name = name;
    auto picture = engine::Image::create(g.get(), file, 480, 320);
    picture->setPosition(engine::kContentWidth / 2, engine::kContentHeight / 2);
    level.view->insert(0, g);  // under everything else on the stage
    // The handler holds the group weakly, so the subscription does not keep a removed scenery
    // alive.
    level.rt.events().subscribe<DestroyEvent>(
        g, [w = std::weak_ptr<engine::Group>(g)](const DestroyEvent&) {
            if (auto s = w.lock()) s->removeSelf();
        });
    return g;
}

std::shared_ptr<engine::Group> createBigTop(LevelContext& level) {
    auto g = engine::Group::create();
    g->name = "background";
    auto picture = engine::Image::create(g.get(), "images/background.png", 480, 320);
    picture->setPosition(engine::kContentWidth / 2, engine::kContentHeight / 2);
    // Bulbs over the picture, stage lights over the bulbs.
    loop(level, g.get(), {"images/light-bulb-sprite.png", 258, 100, 2, 2}, "bulbAnimation", 2, 280,
         137);
    loop(level, g.get(), {"images/stage-light-sprite.png", 438, 20, 6, 1}, "stageLightAnimation", 6,
         252, 281);
    level.view->insert(0, g);  // under everything else on the stage
    level.rt.events().subscribe<DestroyEvent>(
        g, [w = std::weak_ptr<engine::Group>(g)](const DestroyEvent&) {
            if (auto s = w.lock()) s->removeSelf();
        });
    return g;
}

std::shared_ptr<engine::Group> createFairground(LevelContext& level) {
    return createStillScenery(level, "theme1", "images/theme1.png");
}

std::shared_ptr<engine::Group> createCityStage(LevelContext& level) {
    return createStillScenery(level, "theme2", "images/theme2.png");
}

std::shared_ptr<engine::Group> createCityStageFront(LevelContext& level) {
    constexpr float kHeight = 40;
    auto g = engine::Group::create(level.view.get());
    g->name = "theme2Border";
    // Covers the bottom strip of the screen.
    auto strip = engine::Image::create(g.get(), "images/theme2Border.png", 480, kHeight);
    // Positions are centres, so half the height, 20, is taken off to set the lower edge on the
    // bottom of the screen.
    strip->setPosition(engine::kContentWidth / 2, engine::kContentHeight - kHeight / 2);
    level.rt.events().subscribe<DestroyEvent>(
        g, [w = std::weak_ptr<engine::Group>(g)](const DestroyEvent&) {
            if (auto s = w.lock()) s->removeSelf();
        });
    return g;
}

std::shared_ptr<engine::Group> createScenery(LevelContext& level, Scenery which) {
    switch (which) {
        case Scenery::Fairground:
            return createFairground(level);
        case Scenery::CityStage:
            return createCityStage(level);
        // Every value without its own case gets the big top, so a new scenery shows that until it
        // is added above.
        default:
            return createBigTop(level);
    }
}

}  // namespace bingle
