#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <utility>

// A list of callbacks shared by the whole program. Subscribers add themselves (keyed by an owner pointer)
// when they become active and remove themselves when they become inactive. Raising with no subscriber does
// nothing; a callback added while raising is heard from the next raise on.
//
// The callbacks are kept in a deque: adding one while raising must not move the callback that is running
// (a vector's growth would, and a small callback lives inside its function object).
template <class... Args>
class StaticEvent {
public:
    using Callback = std::function<void(Args...)>;

    void Add(const void* owner, Callback callback) {
        if (!callback) return;
        entries_.push_back(Entry{owner, std::move(callback), true});
    }
    // Removes every callback of this owner.
    void Remove(const void* owner) {
        for (Entry& e : entries_)
            if (e.owner == owner) e.live = false;
        if (depth_ == 0) Compact();
    }
    void Raise(Args... args) {
        ++depth_;
        struct Leave {
            StaticEvent* self;
            ~Leave() {
                if (--self->depth_ == 0) self->Compact();
            }
        } leave{this};
        const std::size_t count = entries_.size();
        for (std::size_t i = 0; i < count; ++i) {
            if (!entries_[i].live) continue;
            Callback& cb = entries_[i].callback;
            cb(args...);
        }
    }
    bool empty() const {
        for (const Entry& e : entries_)
            if (e.live) return false;
        return true;
    }
    std::size_t count() const {
        std::size_t n = 0;
        for (const Entry& e : entries_) n += e.live ? 1 : 0;
        return n;
    }
    void Clear() {
        for (Entry& e : entries_) e.live = false;
        if (depth_ == 0) Compact();
    }

private:
    struct Entry {
        const void* owner;
        Callback callback;
        bool live;
    };
    void Compact() {
        std::erase_if(entries_, [](const Entry& e) { return !e.live; });
    }
    std::deque<Entry> entries_;
    int depth_ = 0;
};
