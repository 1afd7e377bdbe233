#pragma once

#include "engine/Component.h"

// A small consent screen: privacy policy, continue and not now.
class ConsentSetting : public engine::Component {
public:
    // Stores "ConsentRequired" = 1.
    void Awake() override;

    void OnPrivacyPolicyButtonPressed();
    void OnContinueButtonPressed();
    void OnNotNowButtonPressed();
};
