/*
 * Queues scene and popup changes and carries them out one at a time, in the order asked. The
 * public calls only record a request; applyPending(), run near the start and at the end of each
 * frame, does the work. At most one scene and one popup are held, and opening either first closes
 * the popup already there.
 */
#include "engine/scene.hpp"

#include "engine/runtime.hpp"

namespace engine {

SceneManager::SceneManager(Runtime& rt) : rt_(rt) {}

void SceneManager::registerScene(const std::string& name, SceneFactory factory) {
    factories_[name] = std::move(factory);
}

void SceneManager::gotoScene(const std::string& name, Effect effect) {
    pending_.push_back({Request::Kind::Goto, name, effect, {}});
}

void SceneManager::showPopup(const std::string& name, std::function<void()> onClose) {
    pending_.push_back({Request::Kind::Popup, name, Effect::None, std::move(onClose)});
}

void SceneManager::closePopup() {
    pending_.push_back({Request::Kind::ClosePopup, {}, {}, {}});
}

void SceneManager::applyPending() {
    // The loop already running picks up that request once the current one is finished.
    if (applying_) return;  // a scene's create() asked for another switch
    applying_ = true;
    while (!pending_.empty()) {
        Request r = std::move(pending_.front());
        pending_.pop_front();
        switch (r.kind) {
            case Request::Kind::Goto:
                doGoto(r);
                break;
            case Request::Kind::Popup:
                doPopup(r);
                break;
            case Request::Kind::ClosePopup:
                doClosePopup();
                break;
        }
    }
    applying_ = false;
}

void SceneManager::doGoto(const Request& r) {
    auto f = factories_.find(r.name);
    // An unknown name leaves the current scene and popup as they are.
    if (f == factories_.end()) {
        rt_.debug("no scene named " + r.name);
        return;
    }
    doClosePopup();
    if (current_) {
        // Moved to locals first, so the members no longer refer to the old scene while unloadMe()
        // runs.
        auto old = std::move(current_);
        auto oldGroup = std::move(currentGroup_);
        old->unloadMe();
        if (oldGroup) oldGroup->removeSelf();
    }
    currentName_ = r.name;
    current_ = f->second();
    currentGroup_ = current_->create();
    if (!currentGroup_) currentGroup_ = Group::create();
    // create() may have put its group in the layer itself.
    if (currentGroup_->parent() != rt_.sceneLayer().get()) rt_.sceneLayer()->insert(currentGroup_);

    if (r.effect == Effect::Fade) {
        // The new scene comes up out of black.
        rt_.fadeLayer()->removeChildren();
        auto black =
            Rect::create(rt_.fadeLayer().get(), kContentWidth, kContentHeight, rgb(0, 0, 0));
        black->anchorX = black->anchorY = 0;
        TweenParams p;
        p.time = kFadeMs;
        p.alpha = 0.0f;
        // Weak, so the callback doesn't keep the rectangle alive and does nothing if it is already
        // gone.
        std::weak_ptr<Rect> w = black;
        p.onComplete = [w] {
            if (auto b = w.lock()) b->removeSelf();
        };
        rt_.tween(black, p);
    }
}

void SceneManager::doPopup(const Request& r) {
    auto f = factories_.find(r.name);
    if (f == factories_.end()) {
        rt_.debug("no scene named " + r.name);
        return;
    }
    doClosePopup();
    popupName_ = r.name;
    // Set only after the old popup is closed, or closing it would consume the new callback.
    onPopupClose_ = r.onClose;
    popup_ = f->second();
    popupGroup_ = popup_->create();
    if (!popupGroup_) popupGroup_ = Group::create();
    if (popupGroup_->parent() != rt_.popupLayer().get()) rt_.popupLayer()->insert(popupGroup_);
}

void SceneManager::doClosePopup() {
    if (!popup_) return;
    // All popup state is emptied before foreign code runs, and onClose comes last, when the group
    // has left the tree. A moved-from std::function has no specified content, hence the explicit
    // null.
    auto old = std::move(popup_);
    auto group = std::move(popupGroup_);
    auto onClose = std::move(onPopupClose_);
    onPopupClose_ = nullptr;
    popupName_.clear();
    old->unloadMe();
    if (group) group->removeSelf();
    if (onClose) onClose();
}

}  // namespace engine
