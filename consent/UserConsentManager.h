#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "common/StaticEvent.h"
#include "consent/UserConsentLocalization.h"
#include "consent/UserConsentSettings.h"
#include "consent/UserConsentTexts.h"
#include "engine/Routine.h"

class GDPRWindowController;

namespace engine {
class GameObject;
}

struct ConsentManagerVersion {
    int major = 0, minor = 0, build = 0;
};

// The publisher's consent window: asks once per installation for acceptance of the terms and the privacy
// policy, keeps the answer in the preference store ("cons"), and shows the same window again from the
// settings for information.
class UserConsentManager {
public:
    static constexpr ConsentManagerVersion ManagerVersion{4, 0, 17};
    static inline bool release = false;
    static constexpr const char* kConsentKey = "cons";
    static constexpr const char* kCmpWasKey = "cmpwas";
    static constexpr const char* GDPRSettingsFileName = UserConsentSettings::GDPRSettingsFileName;
    static constexpr const char* GDPRLocalizationFileName = UserConsentLocalization::GDPRLocalizationFileName;

    // The one manager, made on first use. Without the settings resource it cannot be made: the error
    // "[Selk User Consent Manager] Can't find User Consent Settings under Resources folder!" is raised
    // (and raised again on the next use).
    static UserConsentManager& Instance();
    // The manager if it has been made.
    static UserConsentManager* instanceOrNull() { return instance.get(); }
    // Forgets the manager (a new launch, in tests).
    static void Reset();

    bool HasUserConsent() const { return _hasUserConsent; }
    // Raised with the new answer when the player withdraws consent or gives it again from the settings.
    static inline StaticEvent<bool> OnConsentChanged;
    // Calls onConfirmed once when the flow ends: at once with an answer stored before this run, otherwise
    // after the window's accept button.
    void HandleGdpr(std::function<void()> onConfirmed);
    // The window from the settings, where the answer can be changed as easily as it was given: with consent
    // given, Accept keeps it and a second button withdraws it; without, the accept button gives it (again)
    // and the second button closes the window. The back key closes it too. A change is stored at once and
    // raised through OnConsentChanged.
    void ShowGdprFromSettings();
    void ShowGdprWithoutConsentWithLanguage(const std::string& languageIso);
    // The consent-management platform is not part of this package: completes at once, calls nothing.
    engine::Task<> ShowCMPFromSettings(std::function<void(bool)> wasShownSuccessfullyCallback);
    bool NeedShowCMPButton() const { return false; }
    void RemoveGDPRConsent();
    bool IsCMPEnabled() const;

    const UserConsentSettings& settings() const { return _userConsentSettings; }
    const UserConsentLocalization& localization() const { return _userConsentLocalization; }
    bool noAnsweredBefore() const { return _noAnsweredBefore; }
    bool cmpWas() const { return _cmpWas; }
    // The open window, or null.
    engine::GameObject* window() const { return window_; }
    // The texts the window shows in the current language.
    UserConsentTexts CurrentTexts() const;

    // The settings, or the error line above.
    explicit UserConsentManager(std::optional<UserConsentSettings> settings,
                                std::optional<UserConsentLocalization> localization);

private:
    void ShowGdprScreen(std::function<void()> onConfirmed, bool ignoreConsent);
    // Stores a new answer from the settings and tells the listeners.
    void ChangeConsent(bool consent);

    static inline std::unique_ptr<UserConsentManager> instance;
    bool _hasUserConsent = false;
    bool _noAnsweredBefore = true;
    bool _cmpWas = false;
    UserConsentSettings _userConsentSettings;
    UserConsentLocalization _userConsentLocalization;
    engine::GameObject* window_ = nullptr;
};
