/*
 * Builds a fixed picture out of the engine's display objects: rectangles, images, a sprite, texts,
 * a line and a circle, with rounding, strokes, mirroring and transparency among them. Everything
 * hangs in the returned group, added from back to front, so the background must stay first.
 */
#include "app/sample_scene.hpp"

namespace shell {

using namespace engine;

std::shared_ptr<Group> SampleScene::create() {
    auto g = Group::create();
    auto bg = Rect::create(g.get(), kContentWidth, kContentHeight, rgb(27, 31, 59));
    // Anchor 0 puts the top left corner at the origin; the other objects are placed by their
    // middle.
    bg->anchorX = bg->anchorY = 0;

    auto star = Image::create(g.get(), "dev/sample-star.png", 48, 48);
    star->setPosition(60, 60);
    auto mirrored = Image::create(g.get(), "dev/sample-star.png", 48, 48);
    mirrored->setPosition(130, 60);
    // The minus sign mirrors the star, and the factor 1.5 makes it 72 wide instead of 48.
    mirrored->xScale = -1.5f;
    mirrored->yScale = 1.5f;

    auto sheet = std::make_shared<ImageSheet>(ImageSheet{"dev/sample-sheet.png", 32, 32, 9, 3});
    auto sprite = rt_.newSprite(g.get(), sheet, {SpriteSequence{"spin", {}, 1, 9, 900, 0}});
    sprite->setPosition(230, 70);
    sprite->rotation = 30;
    sprite->setScale(2, 1.5f);
    sprite->setFrame(5);

    auto title = rt_.newText(g.get(), "Bingle Bop 10,000", 24);
    title->setPosition(240, 150);
    title->color = rgb(244, 180, 0);

    auto line =
        Line::create(g.get(), {{0, 0}, {60, -40}, {120, 10}, {200, -30}}, 3, rgb(92, 225, 230));
    line->setPosition(40, 250);

    auto circle = Circle::create(g.get(), 50, rgb(215, 38, 61, 128));
    circle->setPosition(380, 230);
    circle->stroke = rgb(255, 243, 214);
    circle->strokeWidth = 2;

    auto panel = Rect::create(g.get(), 120, 50, rgb(46, 94, 170));
    panel->setPosition(390, 70);
    panel->cornerRadius = 10;
    panel->stroke = rgb(255, 243, 214);
    panel->strokeWidth = 2;
    auto label = rt_.newText(g.get(), "PLAY", 18);
    label->setPosition(390, 70);
    return g;
}

}  // namespace shell
