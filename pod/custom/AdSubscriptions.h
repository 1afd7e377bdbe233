#pragma once

#include <functional>
#include <vector>

namespace engine {
class Engine;
}

namespace RookGamePod {

// The SDK callbacks one adapter subscribed to, so that it can take exactly those away again. Taken away at
// the latest when the adapter goes, if the engine they were made in is still the running one.
class AdSubscriptions {
public:
    AdSubscriptions();
    ~AdSubscriptions();
    AdSubscriptions(const AdSubscriptions&) = delete;
    AdSubscriptions& operator=(const AdSubscriptions&) = delete;

    template <class Event, class Handler>
    void Add(Event& event, Handler handler) {
        auto id = event.Add(std::move(handler));
        removals_.push_back([&event, id] { event.Remove(id); });
    }
    void RemoveAll();

private:
    engine::Engine* engine_;
    std::vector<std::function<void()>> removals_;
};

}  // namespace RookGamePod
