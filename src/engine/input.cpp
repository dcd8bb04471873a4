/*
 * Decides who hears each touch, tap and back key press. touch() keeps one Track per finger from
 * Began to Ended or Cancelled: a focused object gets the event directly, otherwise hitTest() lists
 * the objects under the finger, deliverTouch() offers it to them in turn and runtimeTouch() takes
 * what they leave. The objects offered the Began are remembered weakly in the track, and
 * deliverTap() lets only those hear the tap that may follow. back() works apart from this, ranking
 * its listeners by where their owners stand in the drawing order.
 */
#include "engine/input.hpp"

#include <algorithm>
#include <cmath>

#include "engine/widgets.hpp"

namespace engine {

Input::Input(std::shared_ptr<Group> root) : root_(std::move(root)) {}

void Input::setFocus(const DisplayPtr& object, int id) {
    if (object)
        focus_[id] = object;
    else
        focus_.erase(id);
}

// An expired or removed object gives null, but its entry stays in focus_. touch() therefore still
// counts the finger as focused, and the rest of that touch goes to nobody instead of to whatever
// lay beneath.
DisplayPtr Input::focus(int id) const {
    auto it = focus_.find(id);
    if (it == focus_.end()) return nullptr;
    auto p = it->second.lock();
    if (!p || p->isRemoved()) return nullptr;
    return p;
}

Subscription Input::addTouchListener(const Owner& owner, TouchListener fn) {
    auto l = std::make_shared<RuntimeListener>();
    l->state = std::make_shared<HandleState>();
    l->owner = owner;
    l->touch = std::move(fn);
    listeners_.push_back(l);
    return Subscription(l->state);
}

// Tap and touch listeners share listeners_ and are told apart by which function is set. Cancelled
// entries of both kinds are skipped at once but erased only at the end of a runtimeTouch() pass.
Subscription Input::addTapListener(const Owner& owner, TapListener fn) {
    auto l = std::make_shared<RuntimeListener>();
    l->state = std::make_shared<HandleState>();
    l->owner = owner;
    l->tap = std::move(fn);
    listeners_.push_back(l);
    return Subscription(l->state);
}

Subscription Input::addBackListener(const Owner& owner, std::function<bool()> fn) {
    auto l = std::make_shared<RuntimeListener>();
    l->state = std::make_shared<HandleState>();
    l->owner = owner;
    l->back = std::move(fn);
    backListeners_.push_back(l);
    return Subscription(l->state);
}

bool Input::back() {
    std::erase_if(backListeners_,
                  [](auto& l) { return l->state->cancelled || !isAlive(l->owner); });
    // Drawing order of everything shown; a hidden group hides its children.
    std::map<const DisplayObject*, std::size_t> order;
    // Numbers a parent before its children and earlier siblings before later ones. With a root
    // holding group A (one child) and then group B, the numbers are 0, 1, 2 and 3, so a listener
    // owned by B is asked first.
    std::function<void(const DisplayPtr&)> walk = [&](const DisplayPtr& o) {
        if (!o || o->isRemoved() || !o->isVisible) return;
        order.emplace(o.get(), order.size());
        if (o->kind() == Kind::Group)
            for (auto& c : static_cast<Group&>(*o).children()) walk(c);
    };
    walk(root_);
    std::vector<std::pair<std::size_t, std::shared_ptr<RuntimeListener>>> shown;
    // Latest first, so that of one owner's listeners the latest answers.
    for (auto it = backListeners_.rbegin(); it != backListeners_.rend(); ++it) {
        auto owner = (*it)->owner.lock();
        auto at = owner ? order.find(owner.get()) : order.end();
        // A listener whose owner is hidden or outside the tree has no number; it is passed over
        // this time but stays registered.
        if (at != order.end()) shown.emplace_back(at->second, *it);
    }
    // Topmost first.
    std::stable_sort(shown.begin(), shown.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    for (auto& [index, l] : shown) {
        // Checked again because a listener called earlier in this loop may have cancelled this one
        // or ended its owner.
        if (l->state->cancelled || !isAlive(l->owner)) continue;
        if (l->back()) return true;
    }
    return false;
}

static bool visibleForHits(const DisplayObject& o) {
    return o.isVisible || o.isHitTestable;
}

// The smallest size is in content units and `box` in the object's own, hence the division by its
// scale. With a minimum of 40 and a scale of 2, a box 10 wide at x 0 becomes 20 wide at x -5. A
// box that is already large enough is unchanged.
Box Input::touchArea(const DisplayObject& o, Box box) const {
    if (minTouch_.x <= 0 && minTouch_.y <= 0) return box;
    Affine t = o.worldTransform();
    float sx = std::hypot(t.a, t.b), sy = std::hypot(t.c, t.d);
    if (sx <= 0 || sy <= 0) return box;
    float w = std::max(box.w, minTouch_.x / sx), h = std::max(box.h, minTouch_.y / sy);
    return {box.x - (w - box.w) / 2, box.y - (h - box.h) / 2, w, h};
}

// Appends what lies under `p`, topmost first. Objects hit only through their enlarged touch area
// also go into `grown`, so that hitTest() can drop them again when another button is hit directly.
void Input::collect(const DisplayPtr& obj, Vec2 p, std::vector<DisplayPtr>& out,
                    std::vector<const DisplayObject*>& grown) const {
    if (!obj || obj->isRemoved() || !visibleForHits(*obj)) return;
    Affine inv = obj->worldTransform().inverse();
    Vec2 local = inv.apply(p);
    // The mask is centred on maskX and maskY in local units. A point outside it rules out the
    // object and everything below it.
    if (obj->mask()) {
        Vec2 m = *obj->mask();
        Box mb{obj->maskX - m.x / 2, obj->maskY - m.y / 2, m.x, m.y};
        if (!mb.contains(local)) return;
    }
    if (obj->kind() == Kind::Group) {
        auto& g = static_cast<Group&>(*obj);
        // A group has no area of its own: it counts as hit when a child added something, and is
        // listed after those children. A button none of whose children was hit gets a second
        // chance through its enlarged touch area.
        std::size_t before = out.size();
        auto kids = g.children();
        for (auto it = kids.rbegin(); it != kids.rend(); ++it) collect(*it, p, out, grown);
        if (out.size() > before) {
            out.push_back(obj);
        } else if (auto* b = dynamic_cast<const Button*>(obj.get());
                   b && b->normalImage() &&
                   touchArea(*b, b->normalImage()->contentBox()).contains(local)) {
            out.push_back(obj);
            grown.push_back(obj.get());
        }
        return;
    }
    if (obj->kind() == Kind::Circle) {
        auto& c = static_cast<Circle&>(*obj);
        Box b = c.contentBox();
        Vec2 centre{b.x + c.radius, b.y + c.radius};
        if ((local - centre).length() <= c.radius) out.push_back(obj);
        return;
    }
    if (obj->contentBox().contains(local)) {
        out.push_back(obj);
    } else if (obj->touchGrows && touchArea(*obj, obj->contentBox()).contains(local)) {
        out.push_back(obj);
        grown.push_back(obj.get());
    }
}

std::vector<DisplayPtr> Input::hitTest(Vec2 p) const {
    std::vector<DisplayPtr> out;
    std::vector<const DisplayObject*> grown;
    collect(root_, p, out, grown);
    if (grown.empty()) return out;
    // On a button's own picture that button is meant, not a neighbour whose
    // touch area reaches over it.
    bool onPicture = std::any_of(out.begin(), out.end(), [&](const DisplayPtr& o) {
        // In `out` but not in `grown` means the point hit the object itself, not just the margin
        // around it.
        return (dynamic_cast<const Button*>(o.get()) || o->touchGrows) &&
               std::find(grown.begin(), grown.end(), o.get()) == grown.end();
    });
    if (onPicture)
        std::erase_if(out, [&](const DisplayPtr& o) {
            return std::find(grown.begin(), grown.end(), o.get()) != grown.end();
        });
    return out;
}

// Returns the consumer's position because touch() uses it to cut off the list of tap candidates.
// Removal is checked just before each call, as an earlier listener may have removed a later
// target.
int Input::deliverTouch(const std::vector<DisplayPtr>& targets, TouchEvent ev) {
    for (std::size_t i = 0; i < targets.size(); ++i) {
        auto& t = targets[i];
        if (t->isRemoved() || !t->touch) continue;
        ev.target = t.get();
        auto fn = t->touch;  // the listener may replace itself
        if (fn(ev)) return static_cast<int>(i);
    }
    return -1;
}

void Input::runtimeTouch(const TouchEvent& ev) {
    // Listeners may subscribe others while being called, which could reallocate listeners_, so the
    // loop runs over a copy.
    auto copy = listeners_;
    for (auto& l : copy) {
        if (!l->touch || l->state->cancelled || !isAlive(l->owner)) continue;
        TouchEvent e = ev;
        e.target = nullptr;
        if (l->touch(e)) break;
    }
    std::erase_if(listeners_, [](auto& l) { return l->state->cancelled || !isAlive(l->owner); });
}

void Input::touch(TouchPhase phase, float x, float y, int id, double time) {
    now_ = time;
    TouchEvent ev;
    ev.phase = phase;
    ev.x = x;
    ev.y = y;
    ev.id = id;
    ev.time = time;
    if (phase == TouchPhase::Began) {
        tracks_[id] = Track{x, y, time, true, {}, false};
    }
    auto tr = tracks_.find(id);
    if (tr == tracks_.end()) return;  // a move or end without a beginning
    ev.xStart = tr->second.xStart;
    ev.yStart = tr->second.yStart;
    // Measured from the start and never set back to true: a finger that strays 12 units and
    // returns to where it began makes no tap.
    if (std::hypot(x - ev.xStart, y - ev.yStart) > kTapSlop) tr->second.tapCandidate = false;
    bool isTap = phase == TouchPhase::Ended && tr->second.tapCandidate &&
                 time - tr->second.began <= kTapTime;
    std::vector<std::weak_ptr<DisplayObject>> tapTargets;
    bool taken = false;

    // Read before delivery, so a listener that calls setFocus() during Began takes effect from the
    // next phase, and the branch below still records this touch's tap candidates.
    bool hadFocus = focus_.count(id) > 0;
    if (hadFocus) {
        auto f = focus(id);
        if (f && f->touch) {
            ev.target = f.get();
            auto fn = f->touch;
            fn(ev);
        }
        if (phase == TouchPhase::Ended || phase == TouchPhase::Cancelled) focus_.erase(id);
    } else {
        auto hits = hitTest({x, y});
        int consumer = deliverTouch(hits, ev);
        if (phase == TouchPhase::Began) {
            // Objects beneath the consumer are left out. With four hits and the second consuming,
            // upTo is 2 and only the first two may hear the tap; with no consumer all four may.
            std::size_t upTo = consumer < 0 ? hits.size() : static_cast<std::size_t>(consumer) + 1;
            auto t = tracks_.find(id);
            if (t != tracks_.end()) {
                for (std::size_t i = 0; i < upTo; ++i) t->second.tapTargets.push_back(hits[i]);
                t->second.taken = consumer >= 0;
            }
        }
        if (consumer < 0) runtimeTouch(ev);
    }
    // Looked up again because listeners have run since the first lookup. The track is removed
    // before the tap is delivered, so tap listeners find the touch already over.
    tr = tracks_.find(id);
    if (tr != tracks_.end() && (phase == TouchPhase::Ended || phase == TouchPhase::Cancelled)) {
        tapTargets = std::move(tr->second.tapTargets);
        taken = tr->second.taken;
        tracks_.erase(tr);
    }
    if (isTap) deliverTap(x, y, tapTargets, taken);
}

void Input::deliverTap(float x, float y, const std::vector<std::weak_ptr<DisplayObject>>& allowed,
                       bool taken) {
    // Each tap is compared with the one before it, not with the first of the series. Taps at 0,
    // 300 and 600 ms in one place count 1, 2, 3; another at 1000 ms comes 400 ms later and starts
    // again at 1.
    if (now_ - lastTapTime_ <= kMultiTapGap &&
        std::hypot(x - lastTapX_, y - lastTapY_) <= 2 * kTapSlop)
        ++tapCount_;
    else
        tapCount_ = 1;
    lastTapTime_ = now_;
    lastTapX_ = x;
    lastTapY_ = y;
    TapEvent ev{x, y, tapCount_, nullptr};
    auto wasThere = [&](const DisplayPtr& o) {
        for (auto& w : allowed)
            if (w.lock() == o) return true;
        return false;
    };
    bool blocked = false;
    // The hit test is repeated because the touch listeners may have changed what lies under the
    // finger since it came down.
    for (auto& t : hitTest({x, y})) {
        if (t->isRemoved() || !t->tap) continue;
        if (!wasThere(t)) {
            blocked = true;  // it came up over the finger, or lies beneath what took the touch
            continue;
        }
        ev.target = t.get();
        auto fn = t->tap;
        if (fn(ev)) return;
    }
    // The runtime-wide listeners hear only a tap that no object had a claim to: neither one
    // refused above nor one that consumed the touch as it began.
    if (blocked || taken) return;
    auto copy = listeners_;
    for (auto& l : copy) {
        if (!l->tap || l->state->cancelled || !isAlive(l->owner)) continue;
        TapEvent e = ev;
        e.target = nullptr;
        if (l->tap(e)) break;
    }
}

}  // namespace engine
