/*
 * Builds two kinds of tappable control, a drawn text button and the image arrow to the menu. Both
 * play the tap sound first and then act, the text button through a posted callback, the arrow
 * directly from its release handler. Their handlers keep a plain pointer to the Game, which must
 * outlive them.
 */
#include "services/text_button.hpp"

#include <cmath>

#include "services/sound_rules.hpp"

namespace bingle {

using namespace engine;

namespace {

constexpr Color kNavy = rgb(27, 31, 59);
constexpr Color kCream = rgb(255, 243, 214);

}  // namespace

std::shared_ptr<Group> textButton(Game& game, const WeakOwner& scene, Group* parent,
                                  const std::string& label, float w, float h, float x, float y,
                                  Color fill, const std::string& id, std::function<void()> onTap) {
    auto b = Group::create(parent);
    b->name = id;
    b->setPosition(x, y);
    auto face = Rect::create(b.get(), w, h, fill);
    face->cornerRadius = h / 3;
    face->stroke = kNavy;
    face->strokeWidth = 1.5f;
    // The letters follow the height: h 31 gives size 15, h 30 gives 13.
    auto text = game.rt.newText(b.get(), label, h > 30 ? 15 : 13);
    // Only the exact gold fill gets navy letters; any other colour gets cream.
    text->color = fill == kButtonGold ? kNavy : kCream;
    Game* gp = &game;
    face->touchGrows = true;
    face->touch = [gp, scene, onTap](const TouchEvent& e) {
        // Lifted inside the area it was touched in, grown for a finger.
        if (e.phase == TouchPhase::Ended && e.target &&
            gp->rt.input()
                .touchArea(*e.target, e.target->contentBox())
                .contains(e.target->contentToLocal({e.x, e.y}))) {
            playSound(*gp, gp->sounds.tapSound);
            // Posted rather than called, since onTap may remove this face while its handler is
            // still running.
            gp->rt.post(scene, onTap);
        }
        return true;
    };
    return b;
}

std::shared_ptr<Button> menuBackButton(Game& game, Group* parent, float x, float y) {
    ButtonOptions back;
    back.defaultFile = "help/backButton.png";
    back.width = 48;
    back.height = 44;
    back.id = "back";
    Game* gp = &game;
    back.onRelease = [gp](Button&) {
        playSound(*gp, gp->sounds.tapSound);
        gp->rt.scenes().gotoScene("menu", Effect::Fade);
    };
    auto b = Button::create(parent, game.rt.input(), back);
    b->setPosition(x, y);
    b->answersBack();
    return b;
}

}  // namespace bingle
