/*
 * Builds and edits a level on the stage: JSON records become game objects held still, which the
 * user drags, scales, turns and deletes, and the stage is written back as JSON. Loading, the
 * palette and the create calls all go through make, which gives objects meant for level_ their
 * handles and a place in objects_. The handles write straight into the fields of the ring or
 * spring, and getLevelData reads them from there. createObjectGroup must run for stand_ to exist,
 * and a document must be loaded before the stand's timer fires for its drawing order to count. The
 * free functions at the end store, read and copy level files.
 */
#include "editor/editor_objects.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>

#include "play/levels.hpp"

namespace bingle {

using engine::Circle;
using engine::DisplayObject;
using engine::Group;
using engine::Rect;
using engine::TapEvent;
using engine::TouchEvent;
using engine::TouchPhase;
using engine::Vec2;
using nlohmann::json;

namespace {

// Turns the radians of GetAngle into the degrees that rotation takes.
constexpr float kPi = 3.14159265358979f;
// A drag keeps moving an object down only while it or the finger is above this.
constexpr float kDragFloor = 384;
constexpr float kBarLength = 50, kBarThickness = 10, kStillBarLength = 40;
constexpr float kHandleRadius = 10;
// A bar pulled no further than this from the centre gives a still ring.
constexpr float kStillPull = 20;
constexpr float kSpringHeight = 68;
// The force handle's scale: units of the stage per unit of force.
constexpr float kForceX = 15, kForceY = 80 / 9.8f;

const engine::Color kHorizontalBar = engine::rgb(46, 94, 170);
const engine::Color kVerticalBar = engine::rgb(40, 170, 80);
const engine::Color kKnob = engine::rgb(150, 150, 150);
const engine::Color kGuide = engine::rgb(255, 0, 0);

// Writes a number as the stage holds it, without the float's binary tail
// (0.8f is written 0.8, not 0.800000011920929).
double number(float v) {
    // Four decimals are kept: 0.8f times 1e4 is about 8000.0001, which rounds to 8000 and gives
    // 0.8.
    return std::round(static_cast<double>(v) * 1e4) / 1e4;
}

// A record from a document, reduced to what the makers read and clamped to
// what the stage and the physics can hold; anything else is dropped.
json cleanRecord(const json& r) {
    json out = json::object();
    // A key that is missing, not a number or not finite stays out of the result, so a later
    // contains() sees it as not given. A number out of range is kept at the nearest bound: an x of
    // 20000 becomes 10000.
    auto num = [&](const char* key, double lo, double hi) {
        auto it = r.find(key);
        if (it == r.end() || !it->is_number()) return;
        double v = it->get<double>();
        if (!std::isfinite(v)) return;
        out[key] = std::clamp(v, lo, hi);
    };
    for (const char* key : {"x", "y"}) num(key, -10000, 10000);
    for (const char* key : {"xScale", "yScale"}) num(key, -10, 10);
    num("rotation", -3600, 3600);
    // Distances have no sign, so a negative one becomes 0, which means no track along that axis.
    for (const char* key : {"xDistance", "yDistance"}) num(key, 0, 10000);
    for (const char* key : {"xForce", "yForce"}) num(key, -1000, 1000);
    for (const char* key : {"name", "type"})
        if (auto it = r.find(key); it != r.end() && it->is_string()) out[key] = *it;
    if (auto it = r.find("flyDirection"); it != r.end() && it->is_string()) {
        std::string d = *it;
        if (d == "none" || d == "left" || d == "right" || d == "up" || d == "down")
            out["flyDirection"] = d;
    }
    return out;
}

// x and y are in the parent's coordinates, so they must be converted before they are compared with
// a touch, which comes in content coordinates. An object without a parent is taken to be in
// content coordinates already.
Vec2 contentPosition(const DisplayObject& o) {
    return o.parent() ? o.parent()->localToContent({o.x, o.y}) : Vec2{o.x, o.y};
}

void pauseSprite(const std::shared_ptr<DisplayObject>& o) {
    // The kind is checked first because the static_cast does no checking of its own. A null object
    // is passed over.
    if (o && o->kind() == engine::Kind::Sprite) static_cast<engine::Sprite&>(*o).pause();
}

// One step of the scale cycle of a ring tap: 1, 0.8, 0.6, 1...
float nextScale(float s) {
    // The tests run from the top down, so exactly 1 gives 0.8, 0.8 gives 0.6 and 0.6 gives 1.
    // Other sizes join the cycle where they fall: 1.5 gives 0.6 and 0.7 gives 1, while anything
    // below 0.6 is returned as it is.
    if (s == 1.0f) return 0.8f;
    if (s >= 0.8f) return 0.6f;
    if (s >= 0.6f) return 1.0f;
    return s;
}

// write may take only part of the data, so the loop moves on by what was taken until nothing is
// left. An interrupted call is repeated, and a result of 0 counts as failure, as it would
// otherwise loop without end.
bool writeAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t w = ::write(fd, data, size);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return false;
        data += w;
        size -= static_cast<std::size_t>(w);
    }
    return true;
}

// True only when the whole source was read, written and passed to fsync without error, so a caller
// may take true to mean that the copy is complete. On failure the target may hold a part of the
// data, and removing it is the caller's task.
bool copyAll(int from, int to) {
    char buffer[16384];
    for (;;) {
        const ssize_t n = ::read(from, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) return ::fsync(to) == 0;
        if (!writeAll(to, buffer, static_cast<std::size_t>(n))) return false;
    }
}

}  // namespace

// level_ is built from layer_ and not from the parameter, which has been moved from by then. This
// relies on layer_ being declared before level_ in the class.
LevelCreator::LevelCreator(Game& game, engine::Physics& physics,
                           std::shared_ptr<engine::Group> layer)
    : game_(game),
      rt_(game.rt),
      physics_(physics),
      layer_(std::move(layer)),
      level_{game, game.rt, physics, layer_, nullptr} {}

// ---- makers ----------------------------------------------------------------------

std::shared_ptr<EditorObject> LevelCreator::makeRing(const std::string& type, const json& r,
                                                     LevelContext& where) {
    // The type asked for replaces the record's own, so a palette record without a type works as
    // well as a loaded one. When createRing gives nothing, null goes back through make to its
    // caller.
    json rec = cleanRecord(r);
    rec["type"] = type;
    auto ring = bingle::createRing(where, rec);
    if (!ring) return nullptr;
    // Laid out still: no motion, no animation.
    ring->tween.cancel();
    pauseSprite(ring->backRing);
    pauseSprite(ring->frontRing);
    for (auto& d : ring->decorations) d->removeSelf();
    ring->decorations.clear();

    auto o = std::make_shared<EditorObject>();
    o->name = "ring";
    o->view = ring->group;
    o->ring = ring;
    return o;
}

// Builds one object in the given context and returns null for an unknown kind. Ring types are
// tried first, since their kind is the ring's type and not the name "ring" under which they are
// saved.
std::shared_ptr<EditorObject> LevelCreator::make(const std::string& kind, const json& r,
                                                 LevelContext& where) {
    std::shared_ptr<EditorObject> o;
    if (ringKind(kind)) {
        o = makeRing(kind, r, where);
    } else if (kind == "spring") {
        json rec = cleanRecord(r);
        o = std::make_shared<EditorObject>();
        // Noted before the zeros are filled in; afterwards every spring would seem to have chosen
        // forces, and getLevelData would write them. One given force is enough, and the other is
        // then saved as 0.
        o->forcesSet = rec.contains("xForce") || rec.contains("yForce");
        // An untouched spring of the editor has no force.
        if (!rec.contains("xForce")) rec["xForce"] = 0;
        if (!rec.contains("yForce")) rec["yForce"] = 0;
        o->name = "spring";
        o->spring = bingle::createSpring(where, rec);
        o->view = o->spring->group;
    } else if (kind == "coin") {
        o = std::make_shared<EditorObject>();
        o->name = "coin";
        o->coin = bingle::createCoin(where, cleanRecord(r));
        o->coin->sprite->pause();
        o->view = o->coin->sprite;
    } else if (kind == "cannon") {
        o = std::make_shared<EditorObject>();
        o->name = "cannon";
        o->cannon = bingle::createCannon(where, cleanRecord(r));
        // The pass plays once and ends without a monkey.
        o->cannon->sprite->onSprite = nullptr;
        o->view = o->cannon->sprite;
    } else if (kind == "obstacle1" || kind == "obstacle2") {
        o = std::make_shared<EditorObject>();
        // Both obstacle kinds take this name, so a record loaded as obstacle2 is written back as
        // obstacle1.
        o->name = "obstacle1";
        o->barrel = bingle::createBarrel(where, cleanRecord(r));
        o->barrel->move(MoveEvent{MovePhase::Stop});
        o->view = o->barrel->image;
    } else if (kind == "stand") {
        o = std::make_shared<EditorObject>();
        o->name = "stand";
        o->stand = bingle::createStand(where, cleanRecord(r));
        o->view = o->stand->group;
    }
    // The context is told apart by its address. Objects made for the panel stop here: they get no
    // handles, are not in objects_ and so do not count towards the limit of a level.
    if (!o || &where != &level_) return o;
    if (o->name == "ring") addRingHandles(o);
    if (o->name == "spring") addForceHandle(o);
    makeEditable(o);
    objects_.push_back(o);
    return o;
}

std::shared_ptr<EditorObject> LevelCreator::createFireRing(const json& r) {
    return make("fire", r, level_);
}
std::shared_ptr<EditorObject> LevelCreator::createElectricalRing(const json& r) {
    return make("electrical", r, level_);
}
std::shared_ptr<EditorObject> LevelCreator::createQuadRing(const json& r) {
    return make("quad", r, level_);
}
std::shared_ptr<EditorObject> LevelCreator::createSquareRing(const json& r) {
    return make("square", r, level_);
}
std::shared_ptr<EditorObject> LevelCreator::createSpring(const json& r) {
    return make("spring", r, level_);
}
std::shared_ptr<EditorObject> LevelCreator::createCoin(const json& r) {
    return make("coin", r, level_);
}
std::shared_ptr<EditorObject> LevelCreator::createCannon(const json& r) {
    return make("cannon", r, level_);
}
std::shared_ptr<EditorObject> LevelCreator::createBarrel(const json& r) {
    return make("obstacle1", r, level_);
}
std::shared_ptr<EditorObject> LevelCreator::createStand(const json& r) {
    return make("stand", r, level_);
}

// ---- editing behaviour -------------------------------------------------------------

bool LevelCreator::drag(EditorObject& o, const TouchEvent& e) {
    auto v = o.view.lock();
    if (!v) return true;
    // The finger is put into the parent's coordinates, the ones that the view's x and y use, so
    // the drag stays right when the parent is moved.
    Vec2 p = v->parent() ? v->parent()->contentToLocal({e.x, e.y}) : Vec2{e.x, e.y};
    switch (e.phase) {
        case TouchPhase::Began:
            rt_.input().setFocus(v, e.id);
            // Keeping the gap between finger and origin stops the object from jumping to the
            // finger. Touched at 110 while its x is 100, it keeps x0 = 10, and a finger at 150
            // then puts it at 140.
            o.x0 = p.x - v->x;
            o.y0 = p.y - v->y;
            break;
        case TouchPhase::Moved:
            // The two axes are limited apart from each other, so an object stopped at the side can
            // still move up and down. The test uses the finger and half the object's width; when
            // it fails, x keeps its last value.
            if (e.x > 0 && e.x + v->contentWidth() / 2 < engine::kContentWidth) v->x = p.x - o.x0;
            if (v->y < kDragFloor || e.y < kDragFloor) v->y = p.y - o.y0;
            break;
        case TouchPhase::Ended:
        case TouchPhase::Cancelled:
            rt_.input().clearFocus(e.id);
            break;
    }
    return true;
}

void LevelCreator::makeEditable(const std::shared_ptr<EditorObject>& o) {
    auto v = o->view.lock();
    if (!v) return;
    // The handlers are stored in the view, which the editor object owns through its ring, coin or
    // other part. A strong pointer here would close a circle and neither would ever be freed.
    std::weak_ptr<EditorObject> w = o;
    v->touch = [this, w](const TouchEvent& e) {
        auto obj = w.lock();
        return obj ? drag(*obj, e) : true;
    };
    v->tap = [this, w](const TapEvent& e) {
        auto obj = w.lock();
        // Tapping the stand neither scales nor deletes it, though it can be dragged like the rest.
        if (!obj || obj->name == "stand") return true;
        if (e.numTaps >= 2) {
            // obj is a strong pointer, so the object outlives its removal from objects_ until this
            // handler returns.
            remove(obj);
            return true;
        }
        if (obj->ring && obj->ring->group) {
            auto& g = *obj->ring->group;
            // A quad ring is resized along y, the other types along x. The new scale lives only in
            // the view, from which getLevelData reads it.
            if (obj->ring->type == "quad")
                g.yScale = nextScale(g.yScale);
            else
                g.xScale = nextScale(g.xScale);
        }
        return true;
    };
}

// Adds two bars and a knob as children of the ring's group, so they follow the ring when it is
// dragged. The bars set xDistance, yDistance and flyDirection, the knob sets the rotation. Needs
// o->ring with a group.
void LevelCreator::addRingHandles(const std::shared_ptr<EditorObject>& o) {
    Ring& ring = *o->ring;
    Group* g = ring.group.get();
    std::weak_ptr<EditorObject> w = o;

    o->horizontalMovingRing = Rect::create(g, kBarLength, kBarThickness, kHorizontalBar);
    o->horizontalMovingRing->name = "horizontalMovingRing";
    // A bar reaches to both sides of the centre, so it is twice as long as the distance: an
    // xDistance of 60 shows as a width of 120. With no distance the bar keeps its starting length.
    if (ring.xDistance > 0) o->horizontalMovingRing->width = 2 * ring.xDistance;
    o->verticalMovingRing = Rect::create(g, kBarThickness, kBarLength, kVerticalBar);
    o->verticalMovingRing->name = "verticalMovingRing";
    if (ring.yDistance > 0) o->verticalMovingRing->height = 2 * ring.yDistance;
    o->rotator = Circle::create(g, kHandleRadius, kKnob);
    o->rotator->name = "rotator";
    // The bars stay level with the screen whatever the ring's turn.
    o->horizontalMovingRing->rotation = o->verticalMovingRing->rotation = -g->rotation;

    // Pulling a bar gives the ring a track along that bar's axis only.
    auto bar = [this, w](bool horizontal) {
        // Makes the touch handler for one bar. "mine" is the bar being pulled and "other" the one
        // across it, looked up anew on each event through the weak pointer.
        return [this, w, horizontal](const TouchEvent& e) {
            auto obj = w.lock();
            if (!obj || !obj->ring || !obj->ring->group) return true;
            Ring& r = *obj->ring;
            auto& mine = horizontal ? obj->horizontalMovingRing : obj->verticalMovingRing;
            auto& other = horizontal ? obj->verticalMovingRing : obj->horizontalMovingRing;
            if (e.phase == TouchPhase::Began) {
                // The other axis is cleared as soon as a bar is touched, even if no pull follows,
                // so after that at most one of the two distances is above 0.
                rt_.input().setFocus(mine, e.id);
                (horizontal ? r.yDistance : r.xDistance) = 0;
                (horizontal ? other->height : other->width) = kStillBarLength;
            } else if (e.phase == TouchPhase::Moved) {
                // This is the straight distance from the ring's centre to the finger, not only its
                // part along the bar. A finger 60 away gives a bar of 120 and a distance of 60;
                // one 15 away gives the still length and a distance of 0.
                float d = Distance(contentPosition(*r.group), {e.x, e.y});
                float still = horizontal && r.type == "fire" ? kBarLength : kStillBarLength;
                float length = d > kStillPull ? 2 * d : still;
                (horizontal ? mine->width : mine->height) = length;
                (horizontal ? r.xDistance : r.yDistance) = d > kStillPull ? d : 0;
                // The direction compares the finger with the point where the touch began, not with
                // the ring. y grows downwards, so a smaller y means up. With no difference the
                // result is left or down.
                if (horizontal)
                    r.flyDirection = e.x > e.xStart ? "right" : "left";
                else
                    r.flyDirection = e.y < e.yStart ? "up" : "down";
            } else {
                rt_.input().clearFocus(e.id);
            }
            return true;
        };
    };
    auto consume = [](const TapEvent&) { return true; };
    // Taps on the bars are answered with true and change nothing, unlike those on the knob, which
    // are handed to the ring.
    o->horizontalMovingRing->touch = bar(true);
    o->horizontalMovingRing->tap = consume;
    o->verticalMovingRing->touch = bar(false);
    o->verticalMovingRing->tap = consume;

    o->rotator->touch = [this, w](const TouchEvent& e) {
        auto obj = w.lock();
        if (!obj || !obj->ring || !obj->ring->group) return true;
        if (e.phase == TouchPhase::Began) {
            rt_.input().setFocus(obj->rotator, e.id);
        } else if (e.phase == TouchPhase::Moved) {
            auto& g = *obj->ring->group;
            // With y growing downwards, a finger straight to the right of the centre gives 0
            // degrees and one straight below gives 90.
            float deg = GetAngle(contentPosition(g), {e.x, e.y}) * 180 / kPi;
            g.rotation = deg;
            // The bars inherit the group's turn, so the opposite angle cancels it: 90 on the group
            // and -90 on a bar leave the bar level.
            obj->horizontalMovingRing->rotation = obj->verticalMovingRing->rotation = -deg;
        } else {
            rt_.input().clearFocus(e.id);
        }
        return true;
    };
    // A tap on the knob is a tap on the ring.
    o->rotator->tap = [w](const TapEvent& e) {
        auto obj = w.lock();
        // The view's tap is looked up when the tap comes, because make calls makeEditable, which
        // sets it, only after these handles exist.
        auto v = obj ? obj->view.lock() : nullptr;
        return v && v->tap ? v->tap(e) : true;
    };
}

void LevelCreator::addForceHandle(const std::shared_ptr<EditorObject>& o) {
    Spring& s = *o->spring;
    // The handle sits where the force points, measured in the picture's own
    // frame; the group's origin is the base, half the picture below its centre.
    auto handle = Circle::create(nullptr, kHandleRadius, kKnob);
    handle->name = "forceHandle";
    // The half height added here is taken off again in setPosition, so the handle ends up at the
    // scaled force, measured from the group's origin. A force of 2 and -9.8 puts it at 30 and -80,
    // to the right and above.
    Vec2 inPicture{s.xForce * kForceX, s.yForce * kForceY + kSpringHeight / 2};
    handle->setPosition(inPicture.x, inPicture.y - kSpringHeight / 2);
    // The handle goes in at index 1, behind later children of the group; min keeps the index valid
    // when the group is empty.
    s.group->insert(std::min<std::size_t>(1, s.group->numChildren()), handle);
    o->forceHandle = handle;

    std::weak_ptr<EditorObject> w = o;
    handle->touch = [this, w](const TouchEvent& e) {
        auto obj = w.lock();
        if (!obj || !obj->spring || !obj->spring->group) return true;
        auto& g = *obj->spring->group;
        if (e.phase == TouchPhase::Began) {
            rt_.input().setFocus(obj->forceHandle, e.id);
        } else if (e.phase == TouchPhase::Moved) {
            // The handle and the guide line are children of the group and need local coordinates,
            // while the forces below are worked out from content coordinates.
            Vec2 local = g.contentToLocal({e.x, e.y});
            obj->forceHandle->setPosition(local.x, local.y);
            // Each move draws a new line from the base to the finger, so the former one has to go
            // first or the lines would pile up.
            if (auto old = obj->guide.lock()) old->removeSelf();
            auto guide = engine::Line::create(&g, {{0, 0}, local}, 3, kGuide);
            guide->name = "forceGuide";
            obj->guide = guide;
            Vec2 base = contentPosition(g);
            // The reverse of the placing above: a finger 30 units to the right of the base gives
            // 30 / 15 = 2.
            obj->spring->xForce = (e.x - base.x) / kForceX;
            obj->spring->yForce = (e.y - base.y) / kForceY;
            // From now on getLevelData writes this spring's forces, even if the handle is brought
            // back to 0.
            obj->forcesSet = true;
        } else {
            rt_.input().clearFocus(e.id);
        }
        return true;
    };
    handle->tap = [](const TapEvent&) { return true; };
}

// Takes an object out of the physics, the display and objects_, in that order, which also frees
// its place in the level. Null and the stand are ignored, so a level cannot lose its stand this
// way.
void LevelCreator::remove(const std::shared_ptr<EditorObject>& o) {
    if (!o || o->name == "stand") return;
    if (o->ring) o->ring->destroy();
    if (o->spring) {
        o->spring->squash.cancel();
        o->spring->body->remove();
    }
    if (o->coin) o->coin->body->remove();
    if (o->cannon) o->cannon->destroy();
    if (o->barrel) {
        o->barrel->tween.cancel();
        o->barrel->body->remove();
    }
    // The view may be gone already after destroy(), hence the check for isRemoved.
    if (auto v = o->view.lock(); v && !v->isRemoved()) v->removeSelf();
    std::erase(objects_, o);
}

// ---- palette -------------------------------------------------------------------------

void LevelCreator::toPicture(const std::shared_ptr<EditorObject>& o, float scale) {
    // Turns a finished object into a palette picture: its physics body goes, so that it takes no
    // part in collisions, and so does its tap. The scale multiplies the one the maker set, which
    // keeps the object's proportions.
    auto v = o->view.lock();
    if (!v) return;
    if (o->ring && o->ring->body) o->ring->body->remove();
    if (o->spring) o->spring->body->remove();
    if (o->coin) o->coin->body->remove();
    if (o->barrel) o->barrel->body->remove();
    v->tap = nullptr;
    v->setScale(v->xScale * scale, v->yScale * scale);
}

void LevelCreator::slidePanel() {
    // isOpen_ changes only when the slide ends, so a second call during a slide starts it again
    // towards the same side and does not turn it back.
    bool opening = !isOpen_;
    engine::TweenParams p;
    p.time = kSlideMs;
    p.x = opening ? 0.0f : kPanelClosedX;
    p.onComplete = [this, opening] { isOpen_ = opening; };
    // The running tweens are stopped first, so that two of them never move the same object at
    // once.
    slide_.cancel();
    turn_.cancel();
    slide_ = rt_.tween(panel_, std::move(p));
    engine::TweenParams a;
    a.time = kSlideMs;
    a.rotation = opening ? 0.0f : 180.0f;
    turn_ = rt_.tween(arrow_, std::move(a));
}

std::shared_ptr<Group> LevelCreator::createObjectGroup(float x, float y) {
    // Builds the panel with its own context, panelLevel_, which shares the game and the physics
    // with level_ but has the panel as its group. That difference is what keeps templates out of
    // the saved level.
    panel_ = Group::create();
    panel_->name = "createObjectGroup";
    panelLevel_ =
        std::make_unique<LevelContext>(LevelContext{game_, rt_, physics_, panel_, nullptr});

    // Swallows every touch meant for the level beneath while the panel is out.
    auto backdrop = Rect::create(panel_.get(), engine::kContentWidth, engine::kContentHeight,
                                 engine::rgb(27, 31, 59));
    backdrop->setPosition(engine::kContentWidth / 2, engine::kContentHeight / 2);
    backdrop->alpha = 0.6f;
    backdrop->name = "paletteBackdrop";
    backdrop->touch = [](const TouchEvent&) { return true; };
    backdrop->tap = [](const TapEvent&) { return true; };

    arrow_ = engine::Image::create(panel_.get(), "images/back.png", 50, 52);
    arrow_->name = "paletteArrow";
    arrow_->setScale(0.8f, 0.8f);
    // The arrow rides on the panel: with the panel closed at -440 it stands at kContentWidth -
    // 460. A new kPanelClosedX must leave it within reach, since its tap is what opens the panel.
    arrow_->setPosition(engine::kContentWidth - 20, engine::kContentHeight / 2);
    arrow_->rotation = 180;
    arrow_->tap = [this](const TapEvent&) {
        slidePanel();
        return true;
    };

    // The stand is born in the panel and soon moves onto the level, where it stays.
    stand_ = make("stand", json{{"x", x}, {"y", y}}, *panelLevel_);
    // make skips these two steps for panel objects, so they are done by hand for the stand, which
    // belongs to the level and counts towards its limit.
    makeEditable(stand_);
    objects_.push_back(stand_);
    rt_.timer(panel_, kStandMoveMs, [this] {
        auto v = stand_->view.lock();
        if (!v || v->parent() == layer_.get()) return;
        // A loaded level keeps its stand where the document drew it; a new
        // one gets it on top.
        if (standAt_ && *standAt_ < layer_->numChildren())
            layer_->insert(*standAt_, v);
        else
            layer_->insert(v);
    });

    struct Slot {
        const char* kind;
        float x, y, scale;
    };
    // Rings above, props below and clear of the stand's default place.
    const Slot slots[] = {
        {"fire", 75, 80, 0.5f},        {"quad", 180, 80, 0.5f},    {"square", 265, 80, 0.5f},
        {"electrical", 365, 80, 0.5f}, {"spring", 175, 250, 0.7f}, {"cannon", 255, 225, 0.7f},
        {"obstacle1", 335, 225, 0.7f}, {"coin", 405, 225, 0.7f},
    };
    for (const Slot& s : slots) {
        auto t = make(s.kind, json{{"x", s.x}, {"y", s.y}}, *panelLevel_);
        if (!t) continue;
        toPicture(t, s.scale);
        auto tv = t->view.lock();
        tv->name = std::string("template-") + s.kind;
        std::string kind = s.kind;
        std::weak_ptr<DisplayObject> wt = tv;
        // Touching a template makes a full-size object there and hands it the
        // rest of the touch, so the same touch drags it out.
        tv->touch = [this, kind, wt](const TouchEvent& e) {
            auto tmpl = wt.lock();
            // Only the start of a touch makes an object. Everything else on a template is
            // swallowed.
            if (e.phase != TouchPhase::Began || !tmpl) return true;
            if (isFull()) {
                tellFull("A level holds at most " + std::to_string(levels::kMaxObjects) +
                         " objects, the stand included. Delete one to place another.");
                return true;
            }
            // The template sits on the panel and the new object on the layer, so the position goes
            // through content coordinates to land under the same point of the screen.
            Vec2 at = layer_->contentToLocal(contentPosition(*tmpl));
            auto o = make(kind, json{{"x", at.x}, {"y", at.y}}, level_);
            auto v = o ? o->view.lock() : nullptr;
            if (!v) return true;
            // The new view receives the rest of the touch but never its Began event, so the
            // offsets that drag would have stored are set here.
            rt_.input().setFocus(v, e.id);
            Vec2 p = layer_->contentToLocal({e.x, e.y});
            o->x0 = p.x - v->x;
            o->y0 = p.y - v->y;
            return true;
        };
        templates_.emplace_back(kind, t);
    }

    panel_->x = kPanelClosedX;
    isOpen_ = false;
    return panel_;
}

std::shared_ptr<DisplayObject> LevelCreator::paletteTemplate(const std::string& kind) const {
    // Gives null for a kind that has no template, such as "stand" or "obstacle2".
    for (auto& [k, t] : templates_)
        if (k == kind) return t->view.lock();
    return nullptr;
}

// ---- documents -----------------------------------------------------------------------

std::optional<json> LevelCreator::createLevelObjects(const json& doc) {
    std::optional<json> standRecord;
    // A document that is no object, or has no array of objects, leaves the layer as it was and
    // gives no stand record.
    if (!doc.is_object()) return standRecord;
    auto objects = doc.find("objects");
    if (objects == doc.end() || !objects->is_array()) return standRecord;
    leftOut_ = 0;
    // Records are placed in document order, so when the level fills up it is the later ones that
    // are counted in leftOut_ and not made.
    auto place = [&](const std::string& kind, const json& r) {
        if (isFull())
            ++leftOut_;
        else
            make(kind, r, level_);
    };
    for (const auto& r : *objects) {
        if (!r.is_object()) continue;
        std::string name = recordString(r, "name", "");
        if (name == "stand") {
            // The stand is not made here; its cleaned record goes back to the caller. Its place is
            // the number of children already on the layer, so on an empty layer a stand listed
            // after two rings gets index 2. With several stand records the last one wins.
            standRecord = cleanRecord(r);
            standAt_ = layer_->numChildren();
        } else if (name == "ring") {
            std::string type = recordString(r, "type", "");
            // A ring of unknown type is passed over and not counted in leftOut_, like a record
            // with an unknown name.
            if (ringKind(type)) place(type, r);
        } else if (name == "spring" || name == "obstacle1" || name == "obstacle2" ||
                   name == "cannon" || name == "coin") {
            place(name, r);
        }
    }
    return standRecord;
}

bool LevelCreator::isFull() const {
    // The stand always has its place, made or not yet.
    std::size_t n = objects_.size() + (stand_ ? 0 : 1);
    return n >= levels::kMaxObjects;
}

void LevelCreator::tellFull(const std::string& text) {
    game_.debug(text);
    rt_.alerts().show(layer_, kFullTitle, text, {"OK"}, nullptr);
}

std::shared_ptr<EditorObject> LevelCreator::objectOf(const DisplayObject& view) const {
    // Compares addresses, so it finds an object only by its own view and not by a handle inside
    // it. A view that no longer exists gives null and matches nothing.
    for (auto& o : objects_)
        if (o->view.lock().get() == &view) return o;
    return nullptr;
}

std::vector<std::shared_ptr<EditorObject>> LevelCreator::objects() const {
    return objects_;
}

json LevelCreator::getLevelData() const {
    json objects = json::array();
    auto write = [&](const EditorObject& o, const DisplayObject& v) {
        // The position is the one within the parent, which is what the makers take, so a saved
        // record can be loaded again as it is.
        json r{{"name", o.name}, {"x", number(v.x)}, {"y", number(v.y)}};
        if (o.ring) {
            const Ring& ring = *o.ring;
            r["type"] = ring.type;
            r["xScale"] = number(v.xScale);
            r["yScale"] = number(v.yScale);
            r["rotation"] = number(v.rotation);
            r["xDistance"] = number(ring.xDistance);
            r["yDistance"] = number(ring.yDistance);
            r["flyDirection"] = ring.flyDirection;
        } else if (o.spring && o.forcesSet) {
            // Only forces someone chose: an untouched spring plays with the game's.
            r["xForce"] = number(o.spring->xForce);
            r["yForce"] = number(o.spring->yForce);
        } else if (o.barrel) {
            r["xDistance"] = number(o.barrel->xDistance);
            r["yDistance"] = number(o.barrel->yDistance);
        }
        objects.push_back(std::move(r));
    };
    // Within its first moments the stand still rides on the panel.
    if (auto sv = stand_ ? stand_->view.lock() : nullptr; sv && sv->parent() != layer_.get())
        write(*stand_, *sv);
    // Walks the layer's children and not objects_, so that the records follow the drawing order
    // and loading stacks the objects the same way. Children that belong to no editor object are
    // left out. A stand still on the panel was written above and is not met again here.
    for (auto& child : layer_->children())
        if (auto o = objectOf(*child)) write(*o, *child);
    return json{{"objects", std::move(objects)}, {"levels", {{"retry", 3}}}};
}

bool writeLevelData(const Game& game, const std::string& name, const json& doc,
                    const std::optional<std::filesystem::path>& dir) {
    if (!engine::Files::isDocumentName(name)) return false;
    if (!dir) return game.files.writeJson(name, doc);
    // A Files object with dir in place of the documents directory does the writing, so both ways
    // share writeJson.
    return engine::Files(*dir, game.files.resourceDir()).writeJson(name, doc);
}

std::optional<json> readLevelData(const Game& game, const std::string& name,
                                  std::filesystem::path* from) {
    if (!engine::Files::isDocumentName(name)) return std::nullopt;
    // The same shape that createLevelObjects asks for: an object with an array named "objects". An
    // empty array is enough, so an empty level counts as usable.
    auto usable = [](const engine::ReadResult& r) {
        if (!r.ok() || !r.value.is_object()) return false;
        auto objects = r.value.find("objects");
        return objects != r.value.end() && objects->is_array();
    };
    // Save always reaches the documents folder; the copy beside the resources
    // only in a development tree, so the documents' copy is the designer's
    // latest work.
    auto saved = game.files.readJson(name);
    if (usable(saved)) {
        if (from) *from = game.files.documentPath(name);
        return saved.value;
    }
    // Any state but Missing means that something is there, be it unreadable or of the wrong shape.
    // The search then goes on beside the resources in either case.
    if (saved.status != engine::ReadStatus::Missing) {
        // Kept aside, so that the next Save does not put an empty stage in
        // place of a level that may still be mended by hand.
        auto kept = game.files.keepAside(name);
        game.debug(name + " cannot be edited" + (kept ? "; kept as " + *kept : std::string{}));
    }
    auto beside = game.files.readResourceJson(name);
    if (usable(beside)) {
        if (from) *from = game.files.resourceDir() / name;
        return beside.value;
    }
    return std::nullopt;
}

std::string numberedName(const std::string& name, int n) {
    // Only the last extension is split off: "a.b.txt" with 2 gives "a.b.2.txt", and "level" with 1
    // gives "level.1". A directory in the name is dropped, so the caller has to put it back.
    std::filesystem::path p(name);
    return p.stem().string() + "." + std::to_string(n) + p.extension().string();
}

std::optional<std::filesystem::path> keepNumberedCopy(const std::filesystem::path& file) {
    // O_NONBLOCK keeps the open from waiting on a pipe of that name. The check for a regular file
    // then uses the open descriptor, so it speaks of the very file that is copied.
    const int from = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (from < 0) return std::nullopt;
    struct stat st {};
    if (::fstat(from, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(from);
        return std::nullopt;
    }
    const std::string name = file.filename().string();
    for (int n = 1;; ++n) {
        const auto to = file.parent_path() / numberedName(name, n);
        // O_EXCL: an earlier copy, or anything else of that name, stays as it is.
        const int fd = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        // Only a name already taken leads on to the next number; any other error ends the search,
        // which would otherwise never stop in a directory that cannot be written.
        if (fd < 0 && errno == EEXIST) continue;
        bool ok = fd >= 0 && copyAll(from, fd);
        // close comes first in the expression so that it runs even after a failed copy, and its
        // own error also counts as failure.
        if (fd >= 0) ok = ::close(fd) == 0 && ok;
        ::close(from);
        if (!ok) {
            // Removes the partial copy, so that it cannot pass for a good one. A valid fd means
            // this call created the file, so no earlier copy is touched.
            if (fd >= 0) ::unlink(to.c_str());
            return std::nullopt;
        }
        return to;
    }
}

std::string getTimeString(const engine::DeviceClock& clock) {
    // A clock text that cannot be parsed gives the values of a default DateTime and no error. The
    // minute is the smallest part, so two calls within the same minute return the same string.
    auto t = engine::parseDateTime(clock.now()).value_or(engine::DateTime{});
    return "level-" + std::to_string(t.year) + "-" + std::to_string(t.month) + "-" +
           std::to_string(t.day) + "-" + std::to_string(t.hour) + "-" + std::to_string(t.minute);
}

float GetAngle(Vec2 a, Vec2 b) {
    // atan2 takes the signs of both differences, so it needs no special case for points straight
    // above each other. Two equal points give 0.
    return std::atan2(b.y - a.y, b.x - a.x);
}

float Distance(Vec2 a, Vec2 b) {
    return (b - a).length();
}

}  // namespace bingle
