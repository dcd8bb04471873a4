/*
 * Delivers typed events to the listeners subscribed for that exact type, in order of subscription.
 * Each typeid has its own list, and the callbacks take a const void pointer so that one map can
 * hold them all. Owners are held weakly; entries that are cancelled or whose owner is gone are
 * skipped, then dropped when that type is next dispatched or counted.
 */
#pragma once
#include <functional>
#include <memory>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/display.hpp"
#include "engine/handle.hpp"

namespace engine {

// Broadcasts of typed events ("destroy", "increaseLife", suspend/resume...).
// Each subscription is bound to an owner; a listener added during a dispatch
// first hears the next one.
class EventBus {
  public:
    template <class E>
    Subscription subscribe(const Owner& owner, std::function<void(const E&)> fn) {
        auto entry = std::make_shared<Entry>();
        entry->state = std::make_shared<HandleState>();
        entry->owner = owner;
        // The cast back is valid because this entry is filed under typeid(E) alone.
        entry->fn = [f = std::move(fn)](const void* e) { f(*static_cast<const E*>(e)); };
        listeners_[std::type_index(typeid(E))].push_back(entry);
        return Subscription(entry->state);
    }

    template <class E>
    void dispatch(const E& event) {
        auto it = listeners_.find(std::type_index(typeid(E)));
        if (it == listeners_.end()) return;
        // Listeners may subscribe or dispatch again meanwhile, which can change the list or rehash
        // the map; the copied pointers keep the entries valid. Each is tested just before its
        // call, so one cancelled earlier in the loop stays silent.
        auto copy = it->second;
        for (auto& e : copy) {
            if (e->state->cancelled || !isAlive(e->owner)) continue;
            e->fn(&event);
        }
        prune(std::type_index(typeid(E)));
    }

    template <class E>
    std::size_t listenerCount() {
        prune(std::type_index(typeid(E)));
        auto it = listeners_.find(std::type_index(typeid(E)));
        return it == listeners_.end() ? 0 : it->second.size();
    }

  private:
    struct Entry {
        std::shared_ptr<HandleState> state;
        WeakOwner owner;
        std::function<void(const void*)> fn;
    };
    void prune(std::type_index t) {
        auto it = listeners_.find(t);
        if (it == listeners_.end()) return;
        std::erase_if(it->second,
                      [](auto& e) { return e->state->cancelled || !isAlive(e->owner); });
    }
    std::unordered_map<std::type_index, std::vector<std::shared_ptr<Entry>>> listeners_;
};

// The application going to and coming back from the background.
struct SystemEvent {
    enum class Type { Suspend, Resume, Exit } type;
};

}  // namespace engine
