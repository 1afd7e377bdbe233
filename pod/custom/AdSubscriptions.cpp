/*
 * Runs the stored removals at most once each: the list is swapped out first, so a repeated or
 * nested call finds it empty.
 */
#include "pod/custom/AdSubscriptions.h"

#include "engine/Engine.h"

namespace RookGamePod {

AdSubscriptions::AdSubscriptions() : engine_(engine::Engine::currentOrNull()) {}

AdSubscriptions::~AdSubscriptions() {
    // The removals hold references to events of engine_, so they run only while that same engine
    // is current.
    if (engine::Engine::currentOrNull() == engine_) RemoveAll();
}

void AdSubscriptions::RemoveAll() {
    std::vector<std::function<void()>> removals;
    removals.swap(removals_);
    for (auto& remove : removals) remove();
}

}  // namespace RookGamePod
