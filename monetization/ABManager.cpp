/*
 * Assigns the player a variant per A/B test and remembers it in Prefs. LoadGroups supplies the
 * list, Awake copies it into use, and GetCurrentABVariant returns the stored choice or draws and
 * saves one.
 */
#include "monetization/ABManager.h"

#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "engine/Resources.h"

// A second manager destroys its own object and leaves the first in charge. The list is copied
// here, so abGroups_Android must be filled before this runs.
void ABManager::Awake() {
    if (Instance && Instance != this) {
        engine::Engine::current().Destroy(gameObject());
        return;
    }
    Instance = this;
    abGroups = abGroups_Android;
}

void ABManager::OnDestroy() {
    // A destroyed duplicate must not clear the pointer to the manager still in use.
    if (Instance == this)
        Instance = nullptr;
}

// The returned pointer refers into abGroups and is valid only while that list is unchanged.
const ABVariant* ABManager::GetCurrentABVariant(const std::string& abTestName) {
    ABGroup* group = nullptr;
    for (ABGroup& candidate : abGroups) {
        if (candidate.ABGroupName == abTestName) {
            group = &candidate;
            break;
        }
    }
    if (!group)
        return nullptr;
    const std::string key = KeyOf(group->ABGroupName);
    if (engine::Prefs::HasKey(key)) {
        const std::string stored = engine::Prefs::GetString(key);
        for (const ABVariant& variant : group->abVariants)
            if (variant.variantName == stored)
                return &variant;
        // A stored name that no longer matches is not replaced by a new draw.
        return nullptr;
    }
    // One ticket per unit of weight: weights 1 and 3 give tickets 0, 1, 1, 1, so the second
    // variant wins three times in four.
    std::vector<int> tickets;
    for (std::size_t i = 0; i < group->abVariants.size(); ++i)
        for (int t = 0; t < group->abVariants[i].variantProbability; ++t)
            tickets.push_back(static_cast<int>(i));
    if (tickets.empty()) {
        engine::Log::Error("A/B test " + group->ABGroupName + " has no variant with a positive weight");
        return nullptr;
    }
    Shuffle(tickets);
    const int position = engine::Random::Range(0, static_cast<int>(tickets.size()));
    const ABVariant& chosen = group->abVariants[static_cast<std::size_t>(tickets[static_cast<std::size_t>(position)])];
    // The name is stored rather than the index, so reordering the variants keeps the player's
    // choice.
    engine::Prefs::SetString(key, chosen.variantName);
    if (engine::Application::isDevelopmentBuild())
        engine::Log::Warning("Firebase : GA :: " + chosen.variantName);
    engine::Prefs::Save();
    return &chosen;
}

// Overwrites an earlier draw and ignores weights, so even a variant of weight 0 can be forced.
void ABManager::SetABVariant(int index) {
    if (abGroups.empty() || index < 0 || index >= static_cast<int>(abGroups.front().abVariants.size())) {
        engine::Log::Error("ABManager.SetABVariant: no variant " + std::to_string(index) + " in the first group");
        return;
    }
    const ABGroup& group = abGroups.front();
    engine::Prefs::SetString(KeyOf(group.ABGroupName), group.abVariants[static_cast<std::size_t>(index)].variantName);
    engine::Prefs::Save();
}

std::vector<ABGroup> ABManager::LoadGroups(std::string_view resource) {
    const std::optional<std::string> text = engine::Resources::LoadText(resource);
    if (!text) {
        engine::Log::Error("A/B groups " + std::string(resource) + ": not found; no A/B test runs");
        return {};
    }
    // Must start empty, since ListFromJson writes to it only on a fault.
    std::string error;
    std::vector<ABGroup> groups = ABGroup::ListFromJson(*text, &error);
    if (!error.empty())
        engine::Log::Error("A/B groups " + std::string(resource) + ": " + error + "; no A/B test runs");
    return groups;
}
