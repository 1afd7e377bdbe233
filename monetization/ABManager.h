#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/Component.h"
#include "engine/Random.h"
#include "monetization/ABGroup.h"

// Places the player, once and for good, in one variant of each A/B test by weighted lottery, and keeps the
// choice in the preference store under "AssignedGroup_" + the test's name.
class ABManager : public engine::Component {
  public:
    static constexpr const char* kSettingsResource = "ABGroups";

    static inline ABManager* Instance = nullptr;
    std::vector<ABGroup> abGroups_Android;  // set by the scene from the settings
    std::vector<ABGroup> abGroups;          // the list in use on this platform

    // The player's variant of that test, drawn on the first request and kept; null for a test no group
    // carries, a stored name the group no longer has, or a group with no positive weight.
    const ABVariant* GetCurrentABVariant(const std::string& abTestName);
    // Forces the variant at `index` of the first group.
    void SetABVariant(int index);

    // Fisher-Yates from the front with the engine's random source.
    template <class T>
    static void Shuffle(std::vector<T>& ts) {
        const int n = static_cast<int>(ts.size());
        for (int k = 0; k + 1 < n; ++k) {
            const int j = engine::Random::Range(k, n);
            std::swap(ts[static_cast<std::size_t>(k)], ts[static_cast<std::size_t>(j)]);
        }
    }

    // The groups of the settings resource; none, with an error line naming the fault, when it is bad.
    static std::vector<ABGroup> LoadGroups(std::string_view resource = kSettingsResource);

    void Awake() override;
    void OnDestroy() override;

    static std::string KeyOf(const std::string& groupName) { return "AssignedGroup_" + groupName; }
};
