/*
 * Keeps the tree of things to draw: where each stands, how large it is, in what order siblings
 * lie, and what a sprite or text shows at a given moment. Groups own their children through shared
 * pointers while a child points back with a bare one; insert and detach keep both sides in step.
 * Removal is final and marks a whole subtree at once. Sprite frames and text measurements are
 * worked out only when asked for, then kept until a change marks them stale.
 */
#include "engine/display.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/clock.hpp"
#include "engine/fonts.hpp"

namespace engine {

// Others may still hold an object after its removal, so a successful lock is not enough.
bool isAlive(const WeakOwner& owner) {
    auto p = owner.lock();
    return p && !p->isRemoved();
}

void DisplayObject::removeSelf() {
    if (removed_) return;
    // Keep ourselves alive until the parent has let go.
    std::shared_ptr<DisplayObject> self;
    // shared_from_this() throws when no shared pointer owns the object, hence the test.
    if (!weak_from_this().expired()) self = shared_from_this();
    markRemoved();
    if (parent_) parent_->detach(this);
}

// The end of the list is the front. Only the order changes, so parent_ stays as it is.
void DisplayObject::toFront() {
    if (!parent_) return;
    auto& kids = parent_->children_;
    auto it = std::find_if(kids.begin(), kids.end(), [this](auto& c) { return c.get() == this; });
    if (it == kids.end()) return;
    auto keep = *it;
    kids.erase(it);
    kids.push_back(std::move(keep));
}

void DisplayObject::toBack() {
    if (!parent_) return;
    auto& kids = parent_->children_;
    auto it = std::find_if(kids.begin(), kids.end(), [this](auto& c) { return c.get() == this; });
    if (it == kids.end()) return;
    auto keep = *it;
    kids.erase(it);
    kids.insert(kids.begin(), std::move(keep));
}

// A point is scaled first, then turned, then moved; swapping the factors would make the position
// itself turn or scale.
Affine DisplayObject::localTransform() const {
    Affine t = Affine::translate(x, y);
    if (rotation != 0) t = t * Affine::rotate(rotation);
    if (xScale != 1 || yScale != 1) t = t * Affine::scale(xScale, yScale);
    return t;
}

Affine DisplayObject::worldTransform() const {
    Affine t = localTransform();
    for (const Group* p = parent_; p; p = p->parent_) t = p->localTransform() * t;
    return t;
}

// ---- Group -----------------------------------------------------------------

std::shared_ptr<Group> Group::create(Group* parent) {
    auto g = std::shared_ptr<Group>(new Group());
    if (parent) parent->insert(g);
    return g;
}

// A child held elsewhere outlives the group, and its bare parent_ would dangle. It is not marked
// removed, so it can be inserted again.
Group::~Group() {
    for (auto& c : children_) c->parent_ = nullptr;
}

Box Group::contentBox() const {
    float minX = std::numeric_limits<float>::max(), minY = minX;
    float maxX = std::numeric_limits<float>::lowest(), maxY = maxX;
    bool any = false;
    for (auto& c : children_) {
        Box b = c->contentBox();
        Affine t = c->localTransform();
        // Turning can make any corner the outermost, so all four count: a 10 by 20 box centred on
        // (100, 0) and turned 90 degrees spans x 90 to 110 and y -5 to 5.
        for (Vec2 p : {Vec2{b.x, b.y}, Vec2{b.x + b.w, b.y}, Vec2{b.x, b.y + b.h},
                       Vec2{b.x + b.w, b.y + b.h}}) {
            Vec2 q = t.apply(p);
            minX = std::min(minX, q.x);
            minY = std::min(minY, q.y);
            maxX = std::max(maxX, q.x);
            maxY = std::max(maxY, q.y);
            any = true;
        }
    }
    if (!any) return {};
    return {minX, minY, maxX - minX, maxY - minY};
}

void Group::insert(const DisplayPtr& child) {
    insert(children_.size(), child);
}

// The index counts after the child has left its old place: with children A, B, C, insert(2, A)
// first leaves B, C and then gives B, C, A. An index past the end means the front. Refused inserts
// change nothing and report nothing.
void Group::insert(std::size_t index, const DisplayPtr& child) {
    if (!child || child.get() == this || child->isRemoved() || isRemoved()) return;
    for (const Group* p = this; p; p = p->parent_)
        if (p == child.get()) return;  // would make a cycle
    // `child` may refer to an element of the old parent's own vector, which detach erases; the
    // copy keeps both pointer and object valid.
    DisplayPtr keep = child;
    if (child->parent_) child->parent_->detach(child.get());
    index = std::min(index, children_.size());
    children_.insert(children_.begin() + static_cast<std::ptrdiff_t>(index), keep);
    keep->parent_ = this;
}

void Group::detach(DisplayObject* child) {
    auto it = std::find_if(children_.begin(), children_.end(),
                           [child](auto& c) { return c.get() == child; });
    if (it == children_.end()) return;
    (*it)->parent_ = nullptr;
    children_.erase(it);
}

void Group::removeChildren() {
    // Each removeSelf erases from children_ through detach, so the loop needs a copy.
    auto kids = children_;
    for (auto& c : kids) c->removeSelf();
}

// Only flags are set below the removed object: its descendants stay linked to one another.
void Group::markRemoved() {
    DisplayObject::markRemoved();
    for (auto& c : children_) c->markRemoved();
}

void forEachObject(const DisplayPtr& root, const std::function<void(const DisplayPtr&)>& fn) {
    if (!root) return;
    fn(root);
    if (root->kind() == Kind::Group) {
        // Copied after fn(root), so children that fn adds to this group are walked too, while
        // later changes to the list cannot upset the loop. A child removed meanwhile is still
        // visited.
        auto kids = static_cast<Group&>(*root).children();
        for (auto& c : kids) forEachObject(c, fn);
    }
}

// ---- Shapes and pictures ---------------------------------------------------

static Box anchored(float w, float h, float ax, float ay) {
    // The anchor is the fraction of the size lying left of and above the origin: width 100 with
    // anchor 0.5 starts at -50, with anchor 0 at 0.
    return {-ax * w, -ay * h, w, h};
}

std::shared_ptr<Image> Image::create(Group* parent, std::string file, float width, float height) {
    auto img = std::shared_ptr<Image>(new Image());
    img->file = std::move(file);
    img->width = width;
    img->height = height;
    if (parent) parent->insert(img);
    return img;
}

Box Image::contentBox() const {
    return anchored(width, height, anchorX, anchorY);
}

Vec2 ImageSheet::frameOrigin(int n) const {
    // Out-of-range frames fall back to the nearest valid one. With 4 columns, frame 6 gives i = 5,
    // so column 1, row 1.
    int i = std::clamp(n, 1, std::max(1, numFrames)) - 1;
    int cols = std::max(1, columns);
    int column = i % cols, row = i / cols;
    return {static_cast<float>(column) * frameWidth, static_cast<float>(row) * frameHeight};
}

std::shared_ptr<Line> Line::create(Group* parent, std::vector<Vec2> points, float strokeWidth,
                                   Color color) {
    auto l = std::shared_ptr<Line>(new Line());
    l->points = std::move(points);
    l->strokeWidth = strokeWidth;
    l->color = color;
    if (parent) parent->insert(l);
    return l;
}

Box Line::contentBox() const {
    if (points.empty()) return {};
    float minX = points[0].x, maxX = minX, minY = points[0].y, maxY = minY;
    for (auto p : points) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    // The stroke reaches half its width beyond the points: (0,0) to (10,0) with width 2 gives a
    // box at (-1,-1) of 12 by 2. The anchor plays no part here.
    float h = strokeWidth / 2;
    return {minX - h, minY - h, maxX - minX + strokeWidth, maxY - minY + strokeWidth};
}

std::shared_ptr<Rect> Rect::create(Group* parent, float width, float height, Color fill) {
    auto r = std::shared_ptr<Rect>(new Rect());
    r->width = width;
    r->height = height;
    r->fill = fill;
    if (parent) parent->insert(r);
    return r;
}

Box Rect::contentBox() const {
    return anchored(width, height, anchorX, anchorY);
}

std::shared_ptr<Circle> Circle::create(Group* parent, float radius, Color fill) {
    auto c = std::shared_ptr<Circle>(new Circle());
    c->radius = radius;
    c->fill = fill;
    if (parent) parent->insert(c);
    return c;
}

Box Circle::contentBox() const {
    return anchored(2 * radius, 2 * radius, anchorX, anchorY);
}

// ---- Sprite ----------------------------------------------------------------

std::shared_ptr<Sprite> Sprite::create(Group* parent, std::shared_ptr<Clock> clock,
                                       std::shared_ptr<const ImageSheet> sheet,
                                       std::vector<SpriteSequence> sequences) {
    auto s = std::shared_ptr<Sprite>(new Sprite());
    s->clock_ = std::move(clock);
    s->sheet_ = std::move(sheet);
    if (sequences.empty()) {
        SpriteSequence all;
        all.name = "default";
        all.start = 1;
        all.count = std::max(1, s->sheet_->numFrames);
        sequences.push_back(all);
    }
    // Never empty from here on, which current() relies on.
    s->sequences_ = std::move(sequences);
    if (parent) parent->insert(s);
    return s;
}

Box Sprite::contentBox() const {
    return anchored(sheet_->frameWidth, sheet_->frameHeight, anchorX, anchorY);
}

const SpriteSequence* Sprite::current() const {
    return &sequences_[seq_];
}

const std::string& Sprite::sequence() const {
    return current()->name;
}

int Sprite::sheetFrame() const {
    return current()->frameAt(index());
}

// The first sequence of that name wins; an unknown name leaves the sprite untouched, still playing
// if it was.
void Sprite::setSequence(const std::string& name) {
    for (std::size_t i = 0; i < sequences_.size(); ++i) {
        if (sequences_[i].name == name) {
            seq_ = i;
            index_ = 0;
            pending_ = false;
            playing_ = false;
            passesDone_ = 0;
            return;
        }
    }
}

// Dates the start back so that elapsed time matches the frame shown. With 4 frames in 1000 ms,
// index 2, one pass done and the clock at 5000, startTime_ is 5000 - 500 - 1000 = 3500, and
// nextPassEnd() gives 5500.
void Sprite::play() {
    if (playing_) return;
    const auto* s = current();
    double frameTime = s->time / std::max(1, s->length());
    // Resume from the frame shown now.
    startTime_ = clock_->now() - index() * frameTime - passesDone_ * s->time;
    playing_ = true;
    if (onSprite) onSprite({SpritePhase::Began, this});
}

void Sprite::pause() {
    if (!playing_) return;
    // Must come before playing_ is cleared, as update ignores a stopped sprite.
    update(clock_->now());
    playing_ = false;
}

void Sprite::setFrame(int index) {
    index_ = std::clamp(index, 1, current()->length()) - 1;
    pending_ = false;
    // play() returns early while playing_ is set, so it is cleared to have startTime_ worked out
    // anew. Began is sent again.
    if (playing_) {
        playing_ = false;
        play();
    }
}

double Sprite::nextPassEnd() const {
    // Infinity: a stopped sprite has no pass end to wait for.
    if (!playing_) return std::numeric_limits<double>::infinity();
    return startTime_ + (passesDone_ + 1) * current()->time;
}

void Sprite::reachPassEnd(double at) {
    const auto* s = current();
    // Counted before update, so that indexAt measures from the start of the new pass.
    ++passesDone_;
    bool last = s->loopCount > 0 && passesDone_ >= s->loopCount;
    if (last) {
        playing_ = false;
        index_ = s->length() - 1;
        // A time still pending would otherwise overwrite the last frame at the next index().
        pending_ = false;
        passesDone_ = 0;
    } else {
        update(at);
    }
    // Sent last, so a listener sees settled state and its own play() or setSequence() is not
    // undone.
    if (onSprite) onSprite({last ? SpritePhase::Ended : SpritePhase::Loop, this});
}

void Sprite::update(double now) {
    if (!playing_) return;
    pendingAt_ = now;
    pending_ = true;
}

int Sprite::index() const {
    if (pending_) {
        index_ = indexAt(pendingAt_);
        pending_ = false;
    }
    return index_;
}

// Only reads what every change of sequence, frame or pass first settles.
int Sprite::indexAt(double now) const {
    const auto* s = current();
    int n = std::max(1, s->length());
    double e = now - startTime_;
    // An endless loop takes the remainder, so its frame does not depend on passesDone_; a counted
    // one subtracts the passes done.
    if (s->loopCount == 0 && s->time > 0)
        e = std::fmod(e, s->time);
    else
        e -= passesDone_ * s->time;
    if (e < 0) e = 0;
    // The small addend keeps a quotient such as 2.9999999999 from showing the frame before. At the
    // very end of a pass the result is n, which the clamp turns into the last frame.
    int i = static_cast<int>(std::floor(e / (s->time / n) + 1e-9));
    return std::clamp(i, 0, n - 1);
}

// ---- Text ------------------------------------------------------------------

std::shared_ptr<Text> Text::create(Group* parent, std::shared_ptr<Fonts> fonts, std::string text,
                                   float fontSize, std::string font, float wrapWidth) {
    auto t = std::shared_ptr<Text>(new Text());
    t->fonts_ = std::move(fonts);
    t->text_ = std::move(text);
    t->fontSize_ = fontSize;
    t->font_ = std::move(font);
    t->wrapWidth_ = wrapWidth;
    if (parent) parent->insert(t);
    return t;
}

void Text::setText(std::string t) {
    // The same text keeps its measurements, sparing a new layout.
    if (t == text_) return;
    text_ = std::move(t);
    measured_ = false;
}

void Text::setFontSize(float s) {
    fontSize_ = s;
    measured_ = false;
}

// Whatever changes an input of the layout must clear measured_, or the old lines and sizes stay.
void Text::measure() const {
    if (measured_) return;
    auto m = fonts_->layout(font_, fontSize_, text_, wrapWidth_);
    lines_ = std::move(m.lines);
    width_ = m.width;
    height_ = m.height;
    lineHeight_ = m.lineHeight;
    measured_ = true;
}

const std::vector<std::string>& Text::lines() const {
    measure();
    return lines_;
}

float Text::lineHeight() const {
    measure();
    return lineHeight_;
}

Box Text::contentBox() const {
    measure();
    // Wrapped text takes the full wrap width even when its lines are shorter, so its box does not
    // shift as the words change.
    float w = wrapWidth_ > 0 ? wrapWidth_ : width_;
    return anchored(w, height_, anchorX, anchorY);
}

}  // namespace engine
