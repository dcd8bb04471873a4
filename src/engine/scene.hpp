#pragma once
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/display.hpp"

namespace engine {

class Runtime;

// A screen of the game. create() builds and returns the scene's group;
// unloadMe() runs when the scene is left, after which its group is removed.
class Scene {
  public:
    virtual ~Scene() = default;
    virtual std::shared_ptr<Group> create() = 0;
    virtual void unloadMe() {}
};

enum class Effect { None, Fade };

using SceneFactory = std::function<std::unique_ptr<Scene>()>;

// Scenes by name. Switches asked for inside a callback take effect between
// frames, in the order they were asked for.
class SceneManager {
  public:
    explicit SceneManager(Runtime& rt);

    void registerScene(const std::string& name, SceneFactory factory);
    bool has(const std::string& name) const { return factories_.count(name) > 0; }

    void gotoScene(const std::string& name, Effect effect = Effect::Fade);
    // Opens a scene over the current one; onClose runs once when it closes.
    void showPopup(const std::string& name, std::function<void()> onClose = {});
    void closePopup();

    const std::string& currentName() const { return currentName_; }
    const std::string& popupName() const { return popupName_; }
    Scene* current() const { return current_.get(); }
    Scene* popup() const { return popup_.get(); }
    std::shared_ptr<Group> currentGroup() const { return currentGroup_; }
    std::shared_ptr<Group> popupGroup() const { return popupGroup_; }
    bool hasPending() const { return !pending_.empty(); }

    // Carries out the pending switches. Called by the runtime between frames.
    void applyPending();

    static constexpr double kFadeMs = 300;

  private:
    struct Request {
        enum class Kind { Goto, Popup, ClosePopup } kind;
        std::string name;
        Effect effect = Effect::None;
        std::function<void()> onClose;
    };
    void doGoto(const Request& r);
    void doPopup(const Request& r);
    void doClosePopup();

    Runtime& rt_;
    std::map<std::string, SceneFactory> factories_;
    std::deque<Request> pending_;
    std::unique_ptr<Scene> current_, popup_;
    std::shared_ptr<Group> currentGroup_, popupGroup_;
    std::string currentName_, popupName_;
    std::function<void()> onPopupClose_;
    bool applying_ = false;
};

}  // namespace engine
