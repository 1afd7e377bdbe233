#pragma once

#include <string_view>

#include "common/Singleton.h"

namespace engine {
class GameObject;
}

namespace Brenvik::Gyrelance::Cheats {

// The team's in-app debug panel: remove ads, unlock every level, hide the gameplay HUD, open the ad
// mediation debugger. Built only when Enabled is set before the manager first runs, which the scene does in
// development builds whose debug settings ask for it; a player build never shows it.
class CheatManager : public Singleton<CheatManager> {
public:
    static inline bool Enabled = false;
    static constexpr const char* kSettingsPath = "DebugSettings";

    // The switch as the debug settings asset gives it ("debugPanel": true or false). A missing asset, or a
    // field that is missing or not true or false, is named in one error line and leaves the panel off.
    static bool SwitchFromSettings(std::string_view resourcePath = kSettingsPath);
    bool _isVisibleUI = true;

    bool IsVisibleUI() const { return _isVisibleUI; }
    void HideGameplayHud();

    void Start() override;

    // The panel's options, also reachable by name from its buttons.
    void RemoveAds();
    void UnlockAllLevels();
    void OpenMediationDebugger();
    void TogglePanel();

    engine::GameObject* panel() const { return panel_; }

private:
    void InitDebugPanel();
    engine::GameObject* root_ = nullptr;
    engine::GameObject* panel_ = nullptr;
};

}  // namespace Brenvik::Gyrelance::Cheats
