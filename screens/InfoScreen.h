#pragma once

#include "engine/Component.h"
#include "monetization/TarnIAPListener.h"

namespace engine {
class Button;
class Dropdown;
class Text;
}  // namespace engine

// Opened from home: the build's version and the purchase restore, whose one message comes once the store
// has answered.
class InfoScreen : public engine::Component {
public:
    engine::Text* txtVersion = nullptr;
    engine::Button* btnManageGDPRConsent = nullptr;
    engine::Dropdown* dropdown_splitSelection = nullptr;

    // Followed by the version number.
    static constexpr const char* kVersionText = "Version : ";
    static constexpr const char* kRestoredText = "Restore Purchase Successful";
    static constexpr const char* kNothingToRestoreText = "There is no items to restore.";
    static constexpr const char* kRestoreFailedText = "The store cannot be reached. Please try again later.";

    void Start() override;
    void OnEnable() override;

    void OnCloseButtonPressed();
    // Asks the store through the purchase listener; a press while an earlier restore waits for its answer
    // asks nothing more, and that answer is the one message.
    void OnRestoreButtonPressed();
    // The message for a restore's answer.
    void ShowRestoreStatus(TarnIAPListener::RestoreResult result);
    // The message from what is stored, for a scene without a store to ask.
    void ShowRestoreStatus();
    void ShowMediationDebugger();
    void OnManageDataButtonPressed();
};
