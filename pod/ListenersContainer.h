#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/Log.h"
#include "pod/IDisposable.h"
#include "pod/TypeNames.h"

namespace RookGamePod {

// An ordered list of listeners of interface T. Listeners are shared: one object may sit in several
// containers and adapters at once. Duplicates are allowed; null is refused with an error line.
template <class T>
class ListenersContainer : public virtual IDisposable {
public:
    using List = std::vector<std::shared_ptr<T>>;

    List _listeners;

    void Add(std::shared_ptr<T> listener) { AddListener(std::move(listener)); }
    void AddListener(std::shared_ptr<T> listener) {
        if (!listener) {
            engine::Log::Error(TypeNames::ShortName(typeid(*this)) + ": try add null listener");
            return;
        }
        _listeners.push_back(std::move(listener));
    }
    // Removes the first occurrence, if any.
    void RemoveListener(const T* listener) {
        auto found = std::find_if(_listeners.begin(), _listeners.end(),
                                  [listener](const std::shared_ptr<T>& l) { return l.get() == listener; });
        if (found != _listeners.end()) _listeners.erase(found);
    }

    typename List::const_iterator begin() const { return _listeners.begin(); }
    typename List::const_iterator end() const { return _listeners.end(); }

    // Disposes the listeners that are disposable; the list stays as it is. A failing Dispose stops here.
    void Dispose() override {
        for (const std::shared_ptr<T>& listener : _listeners)
            if (auto* disposable = dynamic_cast<IDisposable*>(listener.get())) disposable->Dispose();
    }

protected:
    // Calls each listener in list order. An error raised by a listener is not caught: the remaining ones
    // are skipped and the error reaches the caller. Listeners added meanwhile hear from the next call on.
    template <class F>
    void FanOut(F&& call) {
        const std::size_t count = _listeners.size();
        for (std::size_t i = 0; i < count && i < _listeners.size(); ++i) {
            std::shared_ptr<T> listener = _listeners[i];  // stays alive if the list changes under it
            call(*listener);
        }
    }
};

}  // namespace RookGamePod
