/*
 * Asks the player for consent at launch, keeps the answer in the preference store and lets it be
 * changed later from the settings. Both ways open the same window through ShowGdprScreen, which
 * wires the buttons according to who asked. At launch the accept button also sets a shared flag
 * that a waiting routine polls before it calls the caller back; from the settings the buttons go
 * through ChangeConsent, which stores the answer before raising the event. The store holds 1 for
 * consent and -1 for a withdrawal, so a withdrawn answer still counts as answered.
 */
#include "consent/UserConsentManager.h"

#include <stdexcept>

#include "consent/CmpEnableDate.h"
#include "consent/GDPRWindowController.h"
#include "engine/Button.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "engine/Resources.h"
#include "engine/Time.h"

namespace {

constexpr const char* kLog = "[Selk User Consent Manager] ";
constexpr const char* kMissingSettings =
    "[Selk User Consent Manager] Can't find User Consent Settings under Resources folder!";

const char* Flag(bool value) { return value ? "True" : "False"; }

// Waits, a turn of the main loop at a time, for the window's accept, then tells the caller.
engine::Task<> WaitForConfirmation(std::shared_ptr<bool> confirmed, std::function<void()> onConfirmed) {
    // A named awaiter: gcc 12 destroys a temporary one holding a capture twice.
    engine::WaitUntil accepted{[confirmed] { return *confirmed; }};
    co_await accepted;
    if (onConfirmed) onConfirmed();
}

}  // namespace

UserConsentManager& UserConsentManager::Instance() {
    if (!instance) {
        // The instance is assigned last, so a throw leaves it null and the next call tries to load
        // the settings again.
        auto settings = UserConsentSettings::Load();
        if (!settings) throw std::runtime_error(kMissingSettings);
        instance = std::make_unique<UserConsentManager>(std::move(settings), UserConsentLocalization::LoadOrBuiltIn());
    }
    return *instance;
}

void UserConsentManager::Reset() { instance.reset(); }

UserConsentManager::UserConsentManager(std::optional<UserConsentSettings> settings,
                                       std::optional<UserConsentLocalization> localization) {
    if (!settings) throw std::runtime_error(kMissingSettings);
    _userConsentSettings = std::move(*settings);
    _userConsentLocalization = localization ? std::move(*localization) : UserConsentLocalization::BuiltIn();
    // What counts here is that the key exists, not its value: a stored -1 means answered without
    // consent, so HandleGdpr opens no window. This is read once, and accepting later in the run
    // does not change it.
    _noAnsweredBefore = !engine::Prefs::HasKey(kConsentKey);
    _cmpWas = engine::Prefs::HasKey(kCmpWasKey);
    _hasUserConsent = engine::Prefs::GetInt(kConsentKey, 0) > 0;
    const bool answered = !_noAnsweredBefore;
    // With version 4, 0, 17 a release logs "4.0" and other builds log "4.0rc17".
    if (release)
        engine::Log::Info(std::string(kLog) + std::to_string(ManagerVersion.major) + "." + std::to_string(ManagerVersion.minor) +
                          " version initialized!\nGDPR answer was received: " + Flag(answered) + ".");
    else
        engine::Log::Info(std::string(kLog) + std::to_string(ManagerVersion.major) + "." + std::to_string(ManagerVersion.minor) +
                          "rc" + std::to_string(ManagerVersion.build) +
                          " version initialized!\nGDPR answer was received: " + Flag(answered) + ".");
}

void UserConsentManager::HandleGdpr(std::function<void()> onConfirmed) {
    _hasUserConsent = engine::Prefs::GetInt(kConsentKey, 0) > 0;
    if (!_noAnsweredBefore) {
        if (onConfirmed) onConfirmed();
        return;
    }
    // Shared because the button's listener and the waiting routine can both outlive this call. The
    // routine takes the flag and the callback by value, so it holds its own copies.
    auto confirmed = std::make_shared<bool>(false);
    ShowGdprScreen([confirmed] { *confirmed = true; }, false);
    WaitForConfirmation(confirmed, std::move(onConfirmed));
}

void UserConsentManager::ShowGdprFromSettings() { ShowGdprScreen(nullptr, true); }

void UserConsentManager::ShowGdprWithoutConsentWithLanguage(const std::string& languageIso) {
    // The choice stays in the record, so windows opened later use this language too.
    _userConsentLocalization.ChooseLanguage(languageIso);
    ShowGdprFromSettings();
}

engine::Task<> UserConsentManager::ShowCMPFromSettings(std::function<void(bool)>) { return engine::Task<>::CompletedTask(); }

void UserConsentManager::ChangeConsent(bool consent) {
    if (consent) {
        engine::Prefs::SetInt(kConsentKey, 1);
        engine::Prefs::Save();
        _hasUserConsent = true;
    } else {
        RemoveGDPRConsent();
    }
    engine::Log::Info(std::string(kLog) + (consent ? "consent given from the settings" : "consent withdrawn"));
    // Raised last, so that a listener asking HasUserConsent already gets the new answer.
    OnConsentChanged.Raise(consent);
}

void UserConsentManager::RemoveGDPRConsent() {
    // Writes -1 rather than dropping the key, so that the next launch finds an answer and does not
    // ask again. No event is raised from here; ChangeConsent does that.
    engine::Prefs::SetInt(kConsentKey, -1);
    engine::Prefs::Save();
    _hasUserConsent = false;
}

bool UserConsentManager::IsCMPEnabled() const {
    if (!_userConsentSettings.IsCmpEnabled()) return false;
    if (_userConsentSettings.IgnoreCmpDate()) {
        engine::Log::Info(std::string(kLog) + "Settings: CMP date is ignored!");
        return true;
    }
    return CmpEnableDate::Reached(engine::WallClock::LocalNow());
}

UserConsentTexts UserConsentManager::CurrentTexts() const {
    const UserConsentLanguage* language = _userConsentLocalization.current();
    static const UserConsentLanguage kNone;
    return UserConsentTexts::For(language ? *language : kNone, _userConsentSettings,
                                 _userConsentLocalization.currentLanguage);
}

void UserConsentManager::ShowGdprScreen(std::function<void()> onConfirmed, bool ignoreConsent) {
    const auto source = engine::Resources::LoadTemplate(_userConsentSettings.popupTemplate);
    if (!source) {
        engine::Log::Error(std::string(kLog) + "no window template '" + _userConsentSettings.popupTemplate + "'");
        return;
    }
    engine::GameObject* root = engine::Engine::current().Instantiate(*source, {0, 0, 0}, 0);
    GDPRWindowController* controller = root ? root->GetComponent<GDPRWindowController>() : nullptr;
    if (!controller) {
        engine::Log::Error(std::string(kLog) + "the window template '" + _userConsentSettings.popupTemplate +
                           "' has no GDPRWindowController");
        if (root) engine::Engine::current().Destroy(*root);
        return;
    }
    window_ = root;
    // Held by pointer because close is copied into several button handlers, and the copies must
    // agree on whether the window has gone.
    auto closed = std::make_shared<bool>(false);
    // False when it had already closed: two of its buttons in one frame act once.
    auto close = [this, root, closed] {
        if (*closed) return false;
        *closed = true;
        // A newer window may have taken window_ meanwhile; closing the older one must not clear
        // it.
        if (window_ == root) window_ = nullptr;
        engine::Engine::current().Destroy(*root);
        return true;
    };
    if (!ignoreConsent) {
        auto accept = [this, close] {
            // A first answer given here raises no OnConsentChanged.
            engine::Prefs::SetInt(kConsentKey, 1);
            engine::Prefs::Save();
            _hasUserConsent = true;
            close();
        };
        controller->Initialize(CurrentTexts(), accept);
        if (onConfirmed) controller->_acceptButton->onClick.AddListener(std::move(onConfirmed));
        return;
    }
    // From the settings: the player may keep the answer, withdraw it or give it again.
    const bool consented = _hasUserConsent;
    auto accept = [this, close, consented] {
        // close() is tested first, so a second press does nothing, and window_ no longer points at
        // this window when the listeners run.
        if (close() && !consented) ChangeConsent(true);
    };
    auto second = [this, close, consented] {
        if (close() && consented) ChangeConsent(false);
    };
    controller->InitializeFromSettings(CurrentTexts(), consented, accept, second, [close] { close(); });
}
