#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/Engine.h"

namespace engine {

// The listeners a widget calls when something happens to it (a press, a new value, the end of an edit).
// Two lists: bindings made by the scene (persistent: they run first and RemoveAllListeners keeps them) and
// listeners added by code at run time, each list in the order of adding. A listener that raises an error
// is logged and the others still run. Listeners added or removed while the event runs take effect the
// next time.
template <class... Args>
class UiEvent {
public:
    using Listener = std::function<void(Args...)>;
    // Names one added listener, so that it can be removed again; 0 names none.
    using Id = int;

    Id AddListener(Listener listener) { return Add(runtime_, std::move(listener)); }
    Id AddPersistentListener(Listener listener) { return Add(persistent_, std::move(listener)); }
    // Either kind; answers whether it was there.
    bool RemoveListener(Id id) { return Remove(runtime_, id) || Remove(persistent_, id); }
    // The run-time listeners only; the scene's bindings stay.
    void RemoveAllListeners() { runtime_.clear(); }
    void RemovePersistentListeners() { persistent_.clear(); }

    int listenerCount() const { return static_cast<int>(runtime_.size()); }
    int persistentListenerCount() const { return static_cast<int>(persistent_.size()); }
    bool empty() const { return runtime_.empty() && persistent_.empty(); }

    void Invoke(Args... args) const {
        std::vector<Entry> calls;
        calls.reserve(persistent_.size() + runtime_.size());
        calls.insert(calls.end(), persistent_.begin(), persistent_.end());
        calls.insert(calls.end(), runtime_.begin(), runtime_.end());
        for (const Entry& e : calls) Engine::Guard("UI event listener", [&] { e.listener(args...); });
    }

private:
    struct Entry {
        Id id;
        Listener listener;
    };
    Id Add(std::vector<Entry>& list, Listener listener) {
        if (!listener) return 0;
        list.push_back({++lastId_, std::move(listener)});
        return lastId_;
    }
    static bool Remove(std::vector<Entry>& list, Id id) {
        for (auto it = list.begin(); it != list.end(); ++it)
            if (it->id == id) {
                list.erase(it);
                return true;
            }
        return false;
    }

    std::vector<Entry> persistent_;
    std::vector<Entry> runtime_;
    Id lastId_ = 0;
};

}  // namespace engine
