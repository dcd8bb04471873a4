#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/geometry.hpp"
#include "engine/handle.hpp"

namespace engine {

class Group;
class Clock;
class Fonts;

enum class TouchPhase { Began, Moved, Ended, Cancelled };

struct TouchEvent {
    TouchPhase phase = TouchPhase::Began;
    float x = 0, y = 0;            // content coordinates
    float xStart = 0, yStart = 0;  // where the touch began
    int id = 1;
    double time = 0;
    DisplayObject* target = nullptr;  // the object whose listener is called
};

struct TapEvent {
    float x = 0, y = 0;
    int numTaps = 1;
    DisplayObject* target = nullptr;
};

// A listener returns true to consume the event: objects beneath it then
// never see it.
using TouchListener = std::function<bool(const TouchEvent&)>;
using TapListener = std::function<bool(const TapEvent&)>;

enum class Kind { Group, Image, Sprite, Text, Line, Rect, Circle };

class DisplayObject : public std::enable_shared_from_this<DisplayObject> {
  public:
    virtual ~DisplayObject() = default;
    DisplayObject(const DisplayObject&) = delete;
    DisplayObject& operator=(const DisplayObject&) = delete;

    float x = 0, y = 0;
    float rotation = 0;  // degrees clockwise
    float xScale = 1, yScale = 1;
    float alpha = 1;
    bool isVisible = true;
    bool isHitTestable = false;  // receives touches while invisible
    // Its touch area grows to the least a finger needs, as a Button's does
    // (a drawn control that is not a Button: a shape with a label).
    bool touchGrows = false;
    float anchorX = 0.5f, anchorY = 0.5f;
    std::string name;  // free label, handy for finding objects in tests

    // Touch and tap listeners. Capture `this` or a weak pointer, never a
    // shared pointer to the object itself (that would keep it alive forever).
    TouchListener touch;
    TapListener tap;

    virtual Kind kind() const = 0;
    // The untransformed box of the object's own content, anchor applied.
    virtual Box contentBox() const = 0;

    Group* parent() const { return parent_; }
    bool isRemoved() const { return removed_; }
    void removeSelf();
    void toFront();
    void toBack();

    // A rectangular mask of the given size centred on (maskX, maskY) in the
    // object's own coordinates; it moves, turns and scales with the object.
    void setMask(float w, float h) { mask_ = Vec2{w, h}; }
    void clearMask() { mask_.reset(); }
    const std::optional<Vec2>& mask() const { return mask_; }
    float maskX = 0, maskY = 0;

    Affine localTransform() const;
    Affine worldTransform() const;  // to content coordinates
    Vec2 contentToLocal(Vec2 p) const { return worldTransform().inverse().apply(p); }
    Vec2 localToContent(Vec2 p) const { return worldTransform().apply(p); }
    // Size of the content box in content units, scale applied.
    float contentWidth() const { return contentBox().w * std::fabs(xScale); }
    float contentHeight() const { return contentBox().h * std::fabs(yScale); }

    void setPosition(float nx, float ny) {
        x = nx;
        y = ny;
    }
    void setScale(float sx, float sy) {
        xScale = sx;
        yScale = sy;
    }

  protected:
    DisplayObject() = default;
    virtual void markRemoved() { removed_ = true; }

  private:
    friend class Group;
    Group* parent_ = nullptr;
    bool removed_ = false;
    std::optional<Vec2> mask_;
};

using DisplayPtr = std::shared_ptr<DisplayObject>;

class Group : public DisplayObject {
  public:
    static std::shared_ptr<Group> create(Group* parent = nullptr);
    ~Group() override;

    Kind kind() const override { return Kind::Group; }
    Box contentBox() const override;  // union of the children's boxes

    // Inserting a child moves it from its old parent. A removed object
    // cannot be inserted again.
    void insert(const DisplayPtr& child);
    void insert(std::size_t index, const DisplayPtr& child);
    std::size_t numChildren() const { return children_.size(); }
    const DisplayPtr& child(std::size_t i) const { return children_.at(i); }
    const std::vector<DisplayPtr>& children() const { return children_; }
    void removeChildren();

  protected:
    void markRemoved() override;

  private:
    friend class DisplayObject;
    void detach(DisplayObject* child);
    std::vector<DisplayPtr> children_;
};

class Image : public DisplayObject {
  public:
    // `file` is relative to the resource directory; width and height are the
    // drawn size in content units.
    static std::shared_ptr<Image> create(Group* parent, std::string file, float width,
                                         float height);
    Kind kind() const override { return Kind::Image; }
    Box contentBox() const override;

    std::string file;
    float width = 0, height = 0;
};

// Equal frames laid out in rows from the top left.
struct ImageSheet {
    std::string file;
    float frameWidth = 0, frameHeight = 0;
    int numFrames = 0;
    int columns = 0;  // frames per row
    float sheetWidth() const { return frameWidth * columns; }
    float sheetHeight() const { return frameHeight * rows(); }
    int rows() const { return columns > 0 ? (numFrames + columns - 1) / columns : 0; }
    // Top-left corner of frame n (1-based) in the sheet, in content units.
    Vec2 frameOrigin(int n) const;
};

struct SpriteSequence {
    std::string name;
    std::vector<int> frames;  // sheet frames, 1-based; if empty start..start+count-1
    int start = 1;
    int count = 1;
    double time = 1000;  // one pass, ms
    int loopCount = 0;   // passes before stopping; 0 loops for ever
    int length() const { return frames.empty() ? count : static_cast<int>(frames.size()); }
    int frameAt(int i) const {
        return frames.empty() ? start + i : frames[static_cast<std::size_t>(i)];
    }
};

enum class SpritePhase { Began, Loop, Ended };

struct SpriteEvent {
    SpritePhase phase;
    class Sprite* target;
};

class Sprite : public DisplayObject {
  public:
    static std::shared_ptr<Sprite> create(Group* parent, std::shared_ptr<Clock> clock,
                                          std::shared_ptr<const ImageSheet> sheet,
                                          std::vector<SpriteSequence> sequences);
    Kind kind() const override { return Kind::Sprite; }
    Box contentBox() const override;

    void setSequence(const std::string& name);  // stops on the sequence's first frame
    void play();
    void pause();
    void setFrame(int index);  // 1-based index within the sequence

    const std::string& sequence() const;
    int frame() const { return index() + 1; }  // 1-based index within the sequence
    int sheetFrame() const;                    // the frame of the sheet drawn now
    bool isPlaying() const { return playing_; }
    bool loopsForever() const { return current()->loopCount <= 0; }
    const ImageSheet& sheet() const { return *sheet_; }

    // Called at the end of each pass: Loop when another pass follows, Ended
    // when the sprite stops on its last frame.
    std::function<void(const SpriteEvent&)> onSprite;

    // Driven by the scheduler.
    double nextPassEnd() const;
    void reachPassEnd(double at);
    void update(double now);

  private:
    const SpriteSequence* current() const;
    // The frame is worked out when someone asks: most sprites are never
    // looked at between two frames of the clock.
    int index() const;
    int indexAt(double now) const;
    std::shared_ptr<Clock> clock_;
    std::shared_ptr<const ImageSheet> sheet_;
    std::vector<SpriteSequence> sequences_;
    std::size_t seq_ = 0;
    mutable int index_ = 0;
    mutable bool pending_ = false;  // index_ is due for the time pendingAt_
    double pendingAt_ = 0;
    bool playing_ = false;
    double startTime_ = 0;  // clock time at which pass 0 would have begun
    int passesDone_ = 0;
};

enum class TextAlign { Left, Center, Right };

class Text : public DisplayObject {
  public:
    // `font` may be any family name; every one maps to the bundled bold font.
    static std::shared_ptr<Text> create(Group* parent, std::shared_ptr<Fonts> fonts,
                                        std::string text, float fontSize,
                                        std::string font = "native.systemFontBold",
                                        float wrapWidth = 0);
    Kind kind() const override { return Kind::Text; }
    Box contentBox() const override;

    void setText(std::string t);
    const std::string& text() const { return text_; }
    float fontSize() const { return fontSize_; }
    void setFontSize(float s);
    float wrapWidth() const { return wrapWidth_; }
    const std::string& font() const { return font_; }
    // Lines after wrapping, in content units.
    const std::vector<std::string>& lines() const;
    float lineHeight() const;
    Fonts& fonts() const { return *fonts_; }

    Color color = rgb(255, 255, 255);
    TextAlign align = TextAlign::Center;

  private:
    void measure() const;
    std::shared_ptr<Fonts> fonts_;
    std::string text_;
    std::string font_;
    float fontSize_ = 12;
    float wrapWidth_ = 0;
    mutable bool measured_ = false;
    mutable std::vector<std::string> lines_;
    mutable float width_ = 0, height_ = 0, lineHeight_ = 0;
};

// A polyline through points given in the line's own coordinates.
class Line : public DisplayObject {
  public:
    static std::shared_ptr<Line> create(Group* parent, std::vector<Vec2> points,
                                        float strokeWidth = 1, Color color = rgb(255, 255, 255));
    Kind kind() const override { return Kind::Line; }
    Box contentBox() const override;
    void append(Vec2 p) { points.push_back(p); }

    std::vector<Vec2> points;
    float strokeWidth = 1;
    Color color;
};

class Rect : public DisplayObject {
  public:
    static std::shared_ptr<Rect> create(Group* parent, float width, float height,
                                        Color fill = rgb(255, 255, 255));
    Kind kind() const override { return Kind::Rect; }
    Box contentBox() const override;

    float width = 0, height = 0;
    Color fill;
    Color stroke = rgb(0, 0, 0, 0);
    float strokeWidth = 0;
    float cornerRadius = 0;
};

class Circle : public DisplayObject {
  public:
    static std::shared_ptr<Circle> create(Group* parent, float radius,
                                          Color fill = rgb(255, 255, 255));
    Kind kind() const override { return Kind::Circle; }
    Box contentBox() const override;

    float radius = 0;
    Color fill;
    Color stroke = rgb(0, 0, 0, 0);
    float strokeWidth = 0;
};

// Walks a subtree, parents before children.
void forEachObject(const DisplayPtr& root, const std::function<void(const DisplayPtr&)>& fn);

}  // namespace engine
