#include "game/events.hpp"
#include "objects/props.hpp"

namespace bingle {

namespace {

constexpr float kPostWidth = 14, kPostHeight = 252;
// The band is tied 0.4 of a post's height plus 1 above its centre.
constexpr float kBandAboveCentre = 0.4f * kPostHeight + 1;
constexpr float kSpan = 100;

}  // namespace

std::shared_ptr<Stand> createStand(LevelContext& level, const nlohmann::json& record) {
    auto st = std::make_shared<Stand>();
    st->group = engine::Group::create(level.view.get());
    st->group->name = "stand";
    // The stand's point is where the band meets the left post.
    st->group->setPosition(recordNumber(record, "x", 0), recordNumber(record, "y", 0));
    st->stand1 =
        engine::Image::create(st->group.get(), "images/stand/stand.png", kPostWidth, kPostHeight);
    st->stand1->setPosition(0, kBandAboveCentre);
    st->stand2 =
        engine::Image::create(st->group.get(), "images/stand/stand.png", kPostWidth, kPostHeight);
    st->stand2->setPosition(kSpan, kBandAboveCentre);
    // The same colour as the band the character stretches.
    st->staticLine =
        engine::Line::create(st->group.get(), {{0, 0}, {kSpan, 0}}, 3, engine::rgb(152, 118, 54));
    st->staticLine->name = "staticLine";
    level.rt.events().subscribe<DestroyEvent>(
        st->group, [g = std::weak_ptr<engine::Group>(st->group)](const DestroyEvent&) {
            if (auto s = g.lock()) s->removeSelf();
        });
    return st;
}

}  // namespace bingle
