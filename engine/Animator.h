#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"

namespace engine {

// A scene object's animation controller, as far as the game drives it: named triggers fired at it. Whatever
// plays the animations (the scene, a backend) listens through onTrigger; the fired names are kept, newest
// last, so that tests can read them.
class Animator : public Component {
public:
    std::function<void(std::string_view trigger)> onTrigger;

    void SetTrigger(std::string_view trigger) {
        fired_.emplace_back(trigger);
        if (onTrigger) onTrigger(trigger);
    }
    const std::vector<std::string>& firedTriggers() const { return fired_; }
    void ClearFiredTriggers() { fired_.clear(); }

private:
    std::vector<std::string> fired_;
};

}  // namespace engine
