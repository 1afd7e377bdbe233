#pragma once

namespace RookGamePod {

// The common base of every analytics record. Receivers tell records apart by their concrete kind
// (dynamic_cast), so a kind derived from another also counts as that kind.
class AnalyticsEvent {
public:
    virtual ~AnalyticsEvent() = default;
};

}  // namespace RookGamePod
