#include "feedback/HapticFeedbackManager.h"

#include "engine/Prefs.h"
#include "platform/haptics/Haptics.h"

namespace {
haptics::Preset PresetOf(ImpactType impactType) {
    switch (impactType) {
        case ImpactType::Heavy: return haptics::Preset::HeavyImpact;
        case ImpactType::Medium: return haptics::Preset::MediumImpact;
        case ImpactType::Light: return haptics::Preset::LightImpact;
        case ImpactType::Success: return haptics::Preset::Success;
        case ImpactType::Failure: return haptics::Preset::Failure;
        case ImpactType::Warning: return haptics::Preset::Warning;
        case ImpactType::Soft: return haptics::Preset::SoftImpact;
        case ImpactType::Selection: return haptics::Preset::Selection;
        case ImpactType::None: return haptics::Preset::None;
    }
    // Kinds the game does not know (above None, or below 0) give the lightest tap.
    return haptics::Preset::LightImpact;
}
}  // namespace

void HapticFeedbackManager::Awake() {
    // The engine keeps one scene for the whole run, so the object outlives every screen change as it is.
    // Reserve the package's journal now rather than on the first hit in play.
    haptics::Haptics::Prepare();
}

void HapticFeedbackManager::SetHapticImpact(ImpactType impactType) { haptics::Haptics::PlayPreset(PresetOf(impactType)); }

void HapticFeedbackManager::SetConstantHapticImpact(float amplitude, float frequency, float duration) {
    haptics::Haptics::PlayConstant(amplitude, frequency, duration);
}

void HapticFeedbackManager::StopHaptic() { haptics::Haptics::Stop(); }

bool HapticFeedbackManager::IsHapticFeedbackOn() { return engine::Prefs::GetInt("haptic_enabled", 1) == 1; }
