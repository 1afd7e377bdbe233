#pragma once

#include "engine/Component.h"

namespace engine {
class Button;
class Dropdown;
class Text;
}  // namespace engine

// Opened from home: the build's version and the purchase-restore status.
class InfoScreen : public engine::Component {
public:
    engine::Text* txtVersion = nullptr;
    engine::Button* btnManageGDPRConsent = nullptr;
    engine::Dropdown* dropdown_splitSelection = nullptr;

    static constexpr float kRestoreStatusDelay = 1.0f;
    // Followed by the version number.
    static constexpr const char* kVersionText = "Version : ";
    static constexpr const char* kRestoredText = "Restore Purchase Successful";
    static constexpr const char* kNothingToRestoreText = "There is no items to restore.";

    void Start() override;
    void OnEnable() override;

    void OnCloseButtonPressed();
    void OnRestoreButtonPressed();
    void ShowRestoreStatus();
    void ShowMediationDebugger();
    void OnManageDataButtonPressed();
};
