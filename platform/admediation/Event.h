#pragma once

// Stand-in for the ad-mediation SDK: one of its callback lists. Handlers are called in the order they were
// added; one may add or remove handlers while the list is being raised (it takes effect on the next raise).

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace admediation {

template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;
    using Id = std::uint64_t;

    Id Add(Handler handler) {
        const Id id = ++lastId_;
        handlers_.push_back({id, std::move(handler)});
        return id;
    }
    // An unknown or already removed id does nothing.
    void Remove(Id id) {
        for (auto it = handlers_.begin(); it != handlers_.end(); ++it)
            if (it->id == id) {
                handlers_.erase(it);
                return;
            }
    }
    void Raise(Args... args) const {
        // A copy: a handler may dispose its adapter, which removes handlers from this list.
        const std::vector<Entry> snapshot = handlers_;
        for (const Entry& entry : snapshot)
            if (Contains(entry.id)) entry.handler(args...);
    }
    int count() const { return static_cast<int>(handlers_.size()); }

private:
    struct Entry {
        Id id;
        Handler handler;
    };
    bool Contains(Id id) const {
        for (const Entry& entry : handlers_)
            if (entry.id == id) return true;
        return false;
    }
    std::vector<Entry> handlers_;
    Id lastId_ = 0;
};

}  // namespace admediation
