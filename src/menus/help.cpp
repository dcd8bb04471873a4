/*
 * Builds the help screen as a strip of pages side by side in one group and turns them by swipe. On
 * release onSwipe() picks a direction, then slide() changes page_ and tweens the whole strip.
 * sliding_ stays set until the tween ends, so touches in between are ignored.
 */
#include "menus/help.hpp"

#include "services/connectivity.hpp"
#include "services/sound_rules.hpp"
#include "services/text_button.hpp"

namespace bingle {

using namespace engine;

std::shared_ptr<Group> Help::create() {
    logEvent(game_, "HELP_SCREEN");
    group_ = Group::create();
    Help* self = this;
    Image::create(group_.get(), "images/background.png", 480, 320)->setPosition(240, 160);
    Image::create(group_.get(), "help/Background.png", 480, 298)->setPosition(240, 160);
    for (int i = 0; i < kPages; ++i)
        Image::create(group_.get(), "help/pageInactive.png", 10, 10)
            ->setPosition(190 + 20.0f * static_cast<float>(i), 300);
    marker_ = Image::create(group_.get(), "help/pageActive.png", 10, 10);
    marker_->setPosition(190, 300);

    menuBackButton(game_, group_.get(), 34, 34);

    pages_ = Group::create(group_.get());
    pages_->name = "pageLayer";
    for (int i = 1; i <= kPages; ++i) {
        auto page = Image::create(pages_.get(), "help/page" + std::to_string(i) + ".png", 480, 298);
        page->setPosition(240 + 480.0f * static_cast<float>(i - 1), 160);
        page->touch = [self](const TouchEvent& e) { return self->onSwipe(e); };
    }
    // Added after the pages so that it draws over them as they slide past.
    Image::create(group_.get(), "help/border.png", 490, 298)->setPosition(240, 160);
    auto title = game_.rt.newSprite(
        group_.get(),
        std::make_shared<ImageSheet>(ImageSheet{"help/helpSprite.png", 146, 84, 2, 1}),
        {SpriteSequence{"title", {}, 1, 2, 500, 0}});
    title->setPosition(240, 30);
    title->play();
    return group_;
}

// The pages watch for swipes but let touches through to the controls beneath.
bool Help::onSwipe(const TouchEvent& e) {
    if (sliding_) return false;
    if (e.phase == TouchPhase::Began) {
        startX_ = e.x;
    } else if (e.phase == TouchPhase::Ended) {
        // A finger moving left gives a positive travel: 300 to 250 is 50, beyond kSwipe, so the
        // next page comes. Without a recorded start the travel is 0 and nothing turns.
        float travel = startX_ ? *startX_ - e.x : 0.0f;
        startX_.reset();
        if (travel > kSwipe && page_ < kPages)
            slide(+1);
        else if (travel < -kSwipe && page_ > 1)
            slide(-1);
    }
    return false;
}

void Help::slide(int direction) {
    sliding_ = true;
    page_ += direction;
    TweenParams p;
    p.time = kSlideMs;
    // An absolute target: page 3 was placed at x 1200, and -960 brings it to 240.
    p.x = -480.0f * static_cast<float>(page_ - 1);
    Help* self = this;
    p.onComplete = [self, direction] {
        self->sliding_ = false;
        self->marker_->x += 20.0f * static_cast<float>(direction);
    };
    game_.rt.tween(pages_, p);
}

}  // namespace bingle
