#pragma once
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/display.hpp"
#include "engine/input.hpp"

namespace engine {

class Runtime;

struct ButtonOptions {
    std::string defaultFile;
    std::string overFile;  // the pressed look; the normal image when empty
    float width = 0, height = 0;
    // Size of the pressed look; when not given, 0.8 of the button's size.
    float overWidth = -1, overHeight = -1;
    std::string id;
    std::function<void(class Button&)> onPress;
    std::function<void(class Button&)> onRelease;  // on release inside only
};

// A picture button: shows its pressed look while held, fires on release
// inside, ignores touches while inactive.
class Button : public Group {
  public:
    static std::shared_ptr<Button> create(Group* parent, Input& input, ButtonOptions options);

    std::string id;
    bool isActive = true;
    bool isPressed() const { return pressed_; }
    const ButtonOptions& options() const { return opt_; }
    std::shared_ptr<Image> normalImage() const { return normal_; }
    std::shared_ptr<Image> pressedImage() const { return over_; }
    // Makes this the control the back key presses while the button is shown
    // (and on top): a press and a release inside, as a tap would give. While
    // inactive it takes the key and does nothing.
    void answersBack();

  private:
    bool onTouch(const TouchEvent& ev);
    void show(bool pressed);
    bool inside(float x, float y) const;
    Input* input_ = nullptr;
    ButtonOptions opt_;
    std::shared_ptr<Image> normal_, over_;
    bool pressed_ = false;
    bool tracking_ = false;
};

// The usual picture button: one picture, pressed at `pressedScale` of its
// size, centred at (x, y), acting on release inside.
std::shared_ptr<Button> makeButton(Input& input, Group* parent, const std::string& file, float w,
                                   float h, float x, float y, const std::string& id,
                                   std::function<void(Button&)> onRelease,
                                   float pressedScale = 0.8f);

// A modal message drawn over everything; the touches beneath are swallowed
// until a button is chosen. The answer is the 1-based index of the button.
// The back key gives the cancel answer: the last button (the affirmative one
// comes first), unless `cancelAnswer` names another.
struct AlertInfo {
    std::string title, text;
    std::vector<std::string> buttons;
};

class Alerts {
  public:
    explicit Alerts(Runtime& rt);
    void show(const Owner& owner, std::string title, std::string text,
              std::vector<std::string> buttons, std::function<void(int)> onAnswer,
              int cancelAnswer = 0);
    bool isOpen() const { return !queue_.empty(); }
    const AlertInfo* current() const { return queue_.empty() ? nullptr : &queue_.front().info; }
    // Picks a button of the open alert by its label, as a player would.
    bool answer(const std::string& label);
    // Closes, unanswered, every alert of `owner`, open or waiting: its
    // question no longer stands.
    void dismiss(const Owner& owner);
    bool answerIndex(int index);
    // Content position of a button of the open alert (for tapping it).
    std::optional<Vec2> buttonCentre(const std::string& label) const;

  private:
    struct Pending {
        AlertInfo info;
        WeakOwner owner;
        bool hasOwner = false;
        std::function<void(int)> onAnswer;
        int cancelAnswer = 0;
    };
    void build();
    Runtime& rt_;
    std::deque<Pending> queue_;
    std::shared_ptr<Group> view_;
    std::vector<std::pair<std::string, Box>> buttonBoxes_;
};

// A spinning wheel over everything that swallows touches while shown.
class BusyIndicator {
  public:
    explicit BusyIndicator(Runtime& rt);
    void set(bool on);
    bool isShown() const { return static_cast<bool>(view_); }

  private:
    Runtime& rt_;
    std::shared_ptr<Group> view_;
};

}  // namespace engine
