#pragma once

// Stand-in for the consent-management platform the consent service talks to: the device's consent status
// (kept in the preference store, so it survives restarts), an update of the consent information with the
// under-age tag, a consent form when one is required and a privacy-options form. The forms are drawn with
// the engine's UI over everything else, with their buttons; each form error carries a code and a message.
//
// A simulation drives it: whether a form is required, errors, delays, and an answer given by itself (for
// headless runs). Tests set it in code; a run reads <data dir>/simulation/consentplatform.json. Every call
// is kept in a journal, in memory and as JSON lines in <data dir>/journals/consentplatform.jsonl. Answers
// come on a later frame, on the unscaled clock, never inside the call that asked.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {
class GameObject;
}

namespace sdk {
class Journal;
}

namespace cmp {

enum class ConsentStatus { Unknown = 0, NotRequired = 1, Required = 2, Obtained = 3 };
std::string_view StatusName(ConsentStatus status);

struct FormError {
    int code = 0;
    std::string message;
};

using FormCallback = std::function<void(std::optional<FormError> error)>;

struct RequestParameters {
    bool tagForUnderAgeOfConsent = false;
};

struct Simulation {
    // What an update finds when nothing was answered yet: a form required (true) or not needed here.
    bool required = true;
    std::optional<FormError> updateError;
    std::optional<FormError> formError;
    std::optional<FormError> privacyError;
    double updateDelay = 0.3;  // real seconds before the update answers
    double formDelay = 0.2;    // before a form appears, or its error comes
    // "consent" or "decline": the open form answers so by itself after autoAnswerDelay; "" leaves it to a
    // person in an interactive run (and to "consent" otherwise).
    std::string autoAnswer;
    double autoAnswerDelay = 1.0;

    // Fields of a JSON object: {"required": true, "updateError": {"code": 2, "message": "..."},
    // "formError": ..., "privacyError": ..., "updateDelay": 0.3, "formDelay": 0.2, "autoAnswer": "consent",
    // "autoAnswerDelay": 1}. Nothing, with the reason, when a field has the wrong kind of value.
    static std::optional<Simulation> FromJson(const nlohmann::json& object, std::string* error = nullptr);
    static std::optional<Simulation> Parse(std::string_view json, std::string* error = nullptr);
};

class ConsentPlatform {
public:
    // Preference keys of the stand-in's own.
    static constexpr const char* kStatusKey = "cmp_consent_status";
    static constexpr const char* kChoiceKey = "cmp_consent_choice";  // 1 consented, 0 declined
    // The form's object names, for scripts ("press CmpConsentButton").
    static constexpr const char* kFormName = "ConsentPlatformForm";
    static constexpr const char* kConsentButton = "CmpConsentButton";
    static constexpr const char* kDeclineButton = "CmpDoNotConsentButton";
    static constexpr const char* kCloseButton = "CmpCloseButton";
    // The forms' canvas: above the game's consent window (1500) and the ad network's layers (up to 1100).
    static constexpr int kSortingOrder = 1600;

    // The stored status; Unknown before the first update.
    static ConsentStatus consentStatus();
    // The choice made in a form: nothing before one.
    static std::optional<bool> consentChoice();

    static void RequestConsentInfoUpdate(const RequestParameters& parameters, FormCallback onUpdated);
    // Shows the consent form when the status is Required; otherwise answers without one.
    static void LoadAndShowConsentFormIfRequired(FormCallback onDismissed);
    static void ShowPrivacyOptionsForm(FormCallback onDismissed);

    // The open form's root, or null.
    static engine::GameObject* form();

    // A person answers the forms (a window run without a script); otherwise an open form answers
    // "consent" by itself after autoAnswerDelay, unless the simulation names an answer of its own.
    static void SetInteractive(bool interactive);
    static bool interactive();

    static void Configure(const Simulation& simulation);
    static const Simulation& simulation();
    // From <data dir>/simulation/consentplatform.json; a bad file is named in one error line and the
    // defaults hold.
    static void LoadSimulation();

    static sdk::Journal& journal();
    // Forgets the stored status and choice (a new installation).
    static void ForgetConsent();
    // Back to the start: default simulation, empty journal, no form, not interactive. The stored status
    // stays.
    static void Reset();
};

}  // namespace cmp
