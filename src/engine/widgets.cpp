/*
 * Builds controls out of display groups: picture buttons driven by touch phases, a queue of modal
 * messages, and a spinner that blocks input. A button follows one touch from Began to its end
 * through tracking_ and the input focus. Alerts draws only the front of queue_; answering or
 * dismissing that alert changes the queue first and then calls build(), which replaces the view.
 * Alerts and the spinner each put their view on the runtime's alert layer and tie a back-key
 * listener to it.
 */
#include "engine/widgets.hpp"

#include <algorithm>

#include "engine/runtime.hpp"

namespace engine {

// ---- Button ----------------------------------------------------------------

std::shared_ptr<Button> Button::create(Group* parent, Input& input, ButtonOptions options) {
    auto b = std::shared_ptr<Button>(new Button());
    b->input_ = &input;
    b->opt_ = std::move(options);
    b->id = b->opt_.id;
    // A negative size means not given, so 0 is kept as a real size. By default a button 100 wide
    // gets a pressed picture 80 wide.
    float ow = b->opt_.overWidth >= 0 ? b->opt_.overWidth : b->opt_.width * 0.8f;
    float oh = b->opt_.overHeight >= 0 ? b->opt_.overHeight : b->opt_.height * 0.8f;
    b->normal_ = Image::create(b.get(), b->opt_.defaultFile, b->opt_.width, b->opt_.height);
    b->over_ = Image::create(
        b.get(), b->opt_.overFile.empty() ? b->opt_.defaultFile : b->opt_.overFile, ow, oh);
    b->over_->isVisible = false;
    // The button itself stores this handler, so capturing a shared_ptr here would make a cycle and
    // the button would never be freed.
    Button* raw = b.get();
    b->touch = [raw](const TouchEvent& ev) { return raw->onTouch(ev); };
    if (parent) parent->insert(b);
    return b;
}

// Tests against normal_ even while over_ is showing, so a press near the edge does not fall
// outside when the picture shrinks.
bool Button::inside(float px, float py) const {
    Vec2 local = contentToLocal({px, py});
    return input_->touchArea(*this, normal_->contentBox()).contains(local);
}

void Button::show(bool pressed) {
    pressed_ = pressed;
    normal_->isVisible = !pressed;
    over_->isVisible = pressed;
}

bool Button::onTouch(const TouchEvent& ev) {
    if (!isActive) {
        // Switched off in mid-hold, the button gives back the focus and its resting look without
        // firing. A new touch is still consumed, but later phases of a touch it was not tracking
        // are passed on.
        bool was = tracking_;
        if (tracking_) {
            tracking_ = false;
            show(false);
            input_->clearFocus(ev.id);
        }
        return was || ev.phase == TouchPhase::Began;
    }
    // A touch that began elsewhere only passes over the button.
    if (ev.phase != TouchPhase::Began && !tracking_) return false;
    // Keeps the button alive to the end of this call, since onPress or onRelease may drop the last
    // other reference.
    auto self = std::static_pointer_cast<Button>(shared_from_this());
    switch (ev.phase) {
        case TouchPhase::Began:
            tracking_ = true;
            show(true);
            input_->setFocus(self, ev.id);
            if (opt_.onPress) opt_.onPress(*this);
            break;
        case TouchPhase::Moved:
            // Sliding off shows the resting look but tracking goes on, so sliding back presses it
            // again.
            if (tracking_) show(inside(ev.x, ev.y));
            break;
        case TouchPhase::Ended: {
            bool fire = tracking_ && inside(ev.x, ev.y);
            tracking_ = false;
            show(false);
            input_->clearFocus(ev.id);
            if (fire && opt_.onRelease) {
                auto fn = opt_.onRelease;  // the handler may remove the button
                fn(*this);
            }
            break;
        }
        case TouchPhase::Cancelled:
            tracking_ = false;
            show(false);
            input_->clearFocus(ev.id);
            break;
    }
    return true;
}

void Button::answersBack() {
    Button* self = this;
    input_->addBackListener(shared_from_this(), [self] {
        if (!self->isActive) return true;
        // Handlers may remove the button.
        auto keep = self->shared_from_this();
        auto press = self->opt_.onPress;
        auto release = self->opt_.onRelease;
        if (press) press(*self);
        // The press handler may have removed the button or switched it off, and then no release
        // follows.
        if (release && !self->isRemoved() && self->isActive) release(*self);
        return true;
    });
}

std::shared_ptr<Button> makeButton(Input& input, Group* parent, const std::string& file, float w,
                                   float h, float x, float y, const std::string& id,
                                   std::function<void(Button&)> onRelease, float pressedScale) {
    ButtonOptions o;
    o.defaultFile = file;
    o.width = w;
    o.height = h;
    o.overWidth = w * pressedScale;
    o.overHeight = h * pressedScale;
    o.id = id;
    o.onRelease = std::move(onRelease);
    auto b = Button::create(parent, input, o);
    b->setPosition(x, y);
    return b;
}

// ---- Alerts ----------------------------------------------------------------

namespace {
constexpr float kAlertWidth = 300;
constexpr float kButtonHeight = 34;
constexpr Color kPanel = rgb(255, 243, 214);
constexpr Color kInk = rgb(27, 31, 59);
constexpr Color kButton = rgb(46, 94, 170);
}  // namespace

Alerts::Alerts(Runtime& rt) : rt_(rt) {}

void Alerts::show(const Owner& owner, std::string title, std::string text,
                  std::vector<std::string> buttons, std::function<void(int)> onAnswer,
                  int cancelAnswer) {
    if (buttons.empty()) buttons.push_back("OK");
    int n = static_cast<int>(buttons.size());
    Pending p;
    // Runs after the default button is added, so n is at least 1. With three buttons, a
    // cancelAnswer of 2 stays 2, while 0 or 5 becomes 3.
    p.cancelAnswer = cancelAnswer >= 1 && cancelAnswer <= n ? cancelAnswer : n;
    p.info = {std::move(title), std::move(text), std::move(buttons)};
    p.owner = owner;
    // An expired owner and no owner both lock to null, so this flag tells them apart when the
    // answer arrives.
    p.hasOwner = static_cast<bool>(owner);
    p.onAnswer = std::move(onAnswer);
    queue_.push_back(std::move(p));
    if (queue_.size() == 1) build();
}

void Alerts::build() {
    if (view_) view_->removeSelf();
    view_.reset();
    buttonBoxes_.clear();
    if (queue_.empty()) return;
    const AlertInfo& info = queue_.front().info;
    view_ = Group::create(rt_.alertLayer().get());
    view_->name = "alert";
    int cancel = queue_.front().cancelAnswer;
    rt_.input().addBackListener(view_, [this, cancel] {
        answerIndex(cancel);
        return true;
    });

    // Goes in before the panel and buttons so that it lies beneath them and takes the touches they
    // do not.
    auto shield = Rect::create(view_.get(), kContentWidth, kContentHeight, rgb(0, 0, 0, 110));
    shield->anchorX = shield->anchorY = 0;
    shield->touch = [](const TouchEvent&) { return true; };
    shield->tap = [](const TapEvent&) { return true; };

    // Made without a parent because their heights decide the panel's size, and the panel must be
    // inserted beneath them.
    auto title = rt_.newText(nullptr, info.title, 16, "native.systemFontBold", kAlertWidth - 30);
    auto text = rt_.newText(nullptr, info.text, 13, "native.systemFont", kAlertWidth - 30);
    title->color = kInk;
    text->color = kInk;
    float th = title->contentBox().h, bh = text->contentBox().h;
    // Top margin, title, gap, text, gap, button row, bottom margin: a title 20 high and a text 40
    // high give 146.
    float panelH = 16 + th + 8 + bh + 14 + kButtonHeight + 14;
    float top = (kContentHeight - panelH) / 2;

    auto panel = Rect::create(view_.get(), kAlertWidth, panelH, kPanel);
    panel->x = kContentWidth / 2;
    panel->y = kContentHeight / 2;
    panel->cornerRadius = 12;
    panel->stroke = kInk;
    panel->strokeWidth = 2;

    view_->insert(title);
    title->x = kContentWidth / 2;
    title->y = top + 16 + th / 2;
    view_->insert(text);
    text->x = kContentWidth / 2;
    text->y = top + 16 + th + 8 + bh / 2;

    std::size_t n = info.buttons.size();
    float gap = 12;
    // The buttons share the 270 between the side margins, less the gaps: one is 270 wide, two are
    // 129 each, three are 82.
    float bw = (kAlertWidth - 30 - gap * static_cast<float>(n - 1)) / static_cast<float>(n);
    float by = top + panelH - 14 - kButtonHeight / 2;
    for (std::size_t i = 0; i < n; ++i) {
        float bx =
            (kContentWidth - kAlertWidth) / 2 + 15 + bw / 2 + static_cast<float>(i) * (bw + gap);
        auto face = Rect::create(view_.get(), bw, kButtonHeight, kButton);
        face->x = bx;
        face->y = by;
        face->cornerRadius = 8;
        face->stroke = kInk;
        face->strokeWidth = 1.5f;
        auto label = rt_.newText(view_.get(), info.buttons[i], 14);
        label->x = bx;
        label->y = by;
        label->color = rgb(255, 255, 255);
        int index = static_cast<int>(i) + 1;
        face->touch = [this, index](const TouchEvent& ev) {
            if (ev.phase == TouchPhase::Ended) answerIndex(index);
            return true;
        };
        buttonBoxes_.push_back(
            {info.buttons[i], Box{bx - bw / 2, by - kButtonHeight / 2, bw, kButtonHeight}});
    }
}

bool Alerts::answerIndex(int index) {
    if (queue_.empty()) return false;
    if (index < 1 || index > static_cast<int>(queue_.front().info.buttons.size())) return false;
    // The alert leaves the queue and the next one is drawn before the callback runs, so the
    // callback can call show() and find the queue in order. An owner that has gone skips only the
    // callback: the alert still closes and true is returned.
    Pending p = std::move(queue_.front());
    queue_.pop_front();
    build();
    if (p.onAnswer && (!p.hasOwner || isAlive(p.owner))) p.onAnswer(index);
    return true;
}

bool Alerts::answer(const std::string& label) {
    if (queue_.empty()) return false;
    auto& b = queue_.front().info.buttons;
    auto it = std::find(b.begin(), b.end(), label);
    if (it == b.end()) return false;
    return answerIndex(static_cast<int>(it - b.begin()) + 1);
}

void Alerts::dismiss(const Owner& owner) {
    if (!owner || queue_.empty()) return;
    auto of = [&owner](const Pending& p) { return p.hasOwner && p.owner.lock() == owner; };
    // Noted before the erase changes the front; the view is rebuilt only if the alert on screen
    // was removed.
    bool open = of(queue_.front());
    std::erase_if(queue_, of);
    if (open) build();
}

std::optional<Vec2> Alerts::buttonCentre(const std::string& label) const {
    for (auto& [l, box] : buttonBoxes_)
        if (l == label) return Vec2{box.x + box.w / 2, box.y + box.h / 2};
    return std::nullopt;
}

// ---- Busy indicator --------------------------------------------------------

BusyIndicator::BusyIndicator(Runtime& rt) : rt_(rt) {}

void BusyIndicator::set(bool on) {
    // Calls do not nest: after two set(true), one set(false) hides it.
    if (on == isShown()) return;
    if (!on) {
        view_->removeSelf();
        view_.reset();
        return;
    }
    view_ = Group::create(rt_.alertLayer().get());
    view_->name = "busy";
    // Nothing answers the back key while the game waits.
    rt_.input().addBackListener(view_, [] { return true; });
    auto shield = Rect::create(view_.get(), kContentWidth, kContentHeight, rgb(0, 0, 0, 80));
    shield->anchorX = shield->anchorY = 0;
    shield->touch = [](const TouchEvent&) { return true; };
    shield->tap = [](const TapEvent&) { return true; };
    auto wheel = Group::create(view_.get());
    wheel->x = kContentWidth / 2;
    wheel->y = kContentHeight / 2;
    // Eight dots 45 degrees apart on a circle of radius 16, their alpha rising from 60 to 228
    // around the ring.
    for (int i = 0; i < 8; ++i) {
        auto dot = Circle::create(wheel.get(), 3.5f, rgb(255, 243, 214, 60 + i * 24));
        float a = static_cast<float>(i) * 3.14159265f / 4;
        dot->x = 16 * std::cos(a);
        dot->y = 16 * std::sin(a);
    }
    // The listener is bound to the wheel, so a strong capture could keep the wheel alive through
    // its own listener.
    std::weak_ptr<Group> w = wheel;
    // With dt in milliseconds, 0.36 degrees each makes one turn a second; fmod keeps the angle
    // below 360.
    rt_.onFrame(wheel, [w](double dt) {
        if (auto g = w.lock())
            g->rotation = std::fmod(g->rotation + static_cast<float>(dt) * 0.36f, 360.0f);
    });
}

}  // namespace engine
