/*
 * Plays a consent service: an update stores whether consent is required, a form drawn with the
 * engine's UI asks the player, and the answer goes into the engine's preferences.
 * RequestConsentInfoUpdate has to finish before LoadAndShowConsentFormIfRequired is called,
 * because the latter acts on the stored status. A button, the back key or an automatic answer all
 * end in CloseForm, which removes the form, stores the choice and reports to the caller. The open
 * form and the simulation settings live in one shared state, while status and choice live in the
 * preferences and survive a Reset.
 */
#include "platform/consentplatform/ConsentPlatform.h"

#include "engine/Json.h"

#include <memory>

#include "engine/Button.h"
#include "engine/Canvas.h"
#include "engine/CanvasScaler.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/ModalOverlay.h"
#include "engine/Prefs.h"
#include "engine/RectTransform.h"
#include "engine/Sprite.h"
#include "engine/Text.h"
#include "platform/android/AndroidBridge.h"
#include "platform/consentplatform/FormTexts.h"
#include "platform/sdkcore/Callbacks.h"
#include "platform/sdkcore/Journal.h"
#include "platform/sdkcore/Simulation.h"

namespace cmp {
namespace {

using engine::Color;
using engine::GameObject;
using engine::RectTransform;
using engine::Vec2;

constexpr const char* kSimulationName = "consentplatform";
constexpr Vec2 kCentre{0.5f, 0.5f};
constexpr Color kPanel = Color::Hex(0xF4F6FA);
constexpr Color kInk = Color::Hex(0x1F2733);
constexpr Color kPrimary = Color::Hex(0x2F6FDB);
constexpr Color kSecondary = Color::Hex(0x8D9AAB);

enum class Form { Consent, PrivacyOptions };

struct State {
    Simulation simulation;
    // The open form, owned by the engine. Null means that none is open, which is what OpenForm and
    // CloseForm test.
    GameObject* form = nullptr;
    // Belongs to the open form; CloseForm hands it on once and empties it.
    FormCallback onDismissed;
    sdk::Callbacks::Id autoAnswer = 0;
    // When true, a form without a configured automatic answer waits for the player.
    bool interactive = false;
};

State& S() {
    static State state;
    return state;
}

// No error becomes JSON null, so the journal entry has its "error" field either way.
nlohmann::json ErrorJson(const std::optional<FormError>& error) {
    if (!error) return nullptr;
    return {{"code", error->code}, {"message", error->message}};
}

// Posts even when the delay is 0, so a caller is not called back from inside its own request. The
// callback and the error are copied into the posted function because the references may be gone
// when it runs.
void Answer(const FormCallback& callback, std::optional<FormError> error, double delay, const char* where) {
    if (!callback) return;
    sdk::Callbacks::Post(delay, [callback, error] { callback(error); }, where);
}

// The number of the enum value is what gets saved, so renumbering ConsentStatus would change the
// meaning of preferences already on disk. Saving at once keeps the answer if the game ends soon
// after.
void Store(ConsentStatus status) {
    engine::Prefs::SetInt(ConsentPlatform::kStatusKey, static_cast<int>(status));
    engine::Prefs::Save();
}

// The choice is "consent", "decline" or "close". The first call for a form wins; a later one finds
// no form and returns without touching the stored answer.
void CloseForm(const char* choice) {
    State& s = S();
    if (!s.form) return;
    GameObject* form = s.form;
    s.form = nullptr;
    // Left running, the automatic answer of this form could close another one opened after it.
    sdk::Callbacks::Cancel(s.autoAnswer);
    s.autoAnswer = 0;
    engine::Engine::current().Destroy(*form);
    // Closing leaves status and choice as they were. Declining stores Obtained just as consenting
    // does: the status says that the player answered, the choice key says how, with 1 for consent
    // and 0 for decline.
    if (std::string_view(choice) != "close") {
        engine::Prefs::SetInt(ConsentPlatform::kChoiceKey, std::string_view(choice) == "consent" ? 1 : 0);
        Store(ConsentStatus::Obtained);
    }
    ConsentPlatform::journal().Record("formDismissed", {{"choice", choice}, {"status", StatusName(ConsentPlatform::consentStatus())}});
    FormCallback callback = std::move(s.onDismissed);
    // A moved-from std::function is in an unspecified state, so it is emptied explicitly.
    s.onDismissed = nullptr;
    // Heard on a later frame than the press, as the platform's own callback would be.
    Answer(callback, std::nullopt, 0, "consent platform form dismissed");
}

engine::Text& Label(GameObject& parent, const char* name, const std::string& text, int size, Color color) {
    GameObject& object = engine::Engine::current().CreateObject(name, &parent);
    engine::Text& label = object.AddComponent<engine::Text>();
    label.text = text;
    label.fontSize = size;
    label.color = color;
    label.alignment = engine::TextAnchor::MiddleCenter;
    // Keeps the text from catching the press meant for the button behind it.
    label.raycastTarget = false;
    // Translations differ in length, so the text may shrink from the given size down to 24 to fit
    // its rectangle. A size below 24 would turn that range around.
    label.resizeTextForBestFit = true;
    label.resizeTextMinSize = 24;
    label.resizeTextMaxSize = size;
    return label;
}

// The listener keeps the choice pointer as long as the button lives, so pass a string literal and
// not the text of a temporary.
void AddButton(GameObject& panel, const char* name, std::string_view text, Vec2 position, Vec2 size, Color face,
               const char* choice) {
    GameObject& object = engine::Engine::current().CreateObject(name, &panel);
    RectTransform::Of(object).Place(kCentre, kCentre, position, size);
    engine::Image& background = object.AddComponent<engine::Image>();
    // The 40-unit borders keep the rounded corners in shape when the image is sliced; of the 256
    // units, the middle 176 stretch.
    background.sprite = engine::Sprite::Create("button_rounded", {256, 256}, 100, {0.5f, 0.5f}, {40, 40, 40, 40});
    background.type = engine::Image::Type::Sliced;
    background.color = face;
    engine::Button& button = object.AddComponent<engine::Button>();
    button.onClick.AddPersistentListener([choice] { CloseForm(choice); });
    engine::Text& label = Label(object, "Text", std::string(text), 56, Color::White());
    // Insets of 16 at the sides and 8 above and below: a 700 by 140 button leaves 668 by 124 for
    // its text.
    label.rectTransform().Stretch({16, 8}, {-16, -8});
}

// The platform's form, drawn over the game: a panel with a title, a message and its buttons.
GameObject& BuildForm(Form kind) {
    GameObject& root = engine::Engine::current().CreateObject(ConsentPlatform::kFormName);
    RectTransform::Of(root);
    engine::Canvas& canvas = root.AddComponent<engine::Canvas>();
    // Over the consent window and over the ad network's banner and full-screen ads.
    canvas.sortingOrder = ConsentPlatform::kSortingOrder;
    engine::CanvasScaler& scaler = root.AddComponent<engine::CanvasScaler>();
    scaler.uiScaleMode = engine::CanvasScaler::ScaleMode::ScaleWithScreenSize;
    // Positions and sizes in this form are in units of a 1080 by 1920 screen; the match of 0.5
    // below weighs width and height equally.
    scaler.referenceResolution = {1080, 1920};
    scaler.screenMatchMode = engine::CanvasScaler::ScreenMatchMode::MatchWidthOrHeight;
    scaler.matchWidthOrHeight = 0.5f;
    // The form keeps the player's input from the game. The back key leaves the privacy options as their
    // close button does; the consent form itself asks for an answer, so there it does nothing.
    engine::ModalOverlay& overlay = root.AddComponent<engine::ModalOverlay>();
    if (kind != Form::Consent) overlay.onBack = [] { CloseForm("close"); };

    GameObject& dim = engine::Engine::current().CreateObject("Backdrop", &root);
    RectTransform::Of(dim).Stretch();
    dim.AddComponent<engine::Image>().color = Color::Black().WithAlpha(0.6f);

    GameObject& panel = engine::Engine::current().CreateObject("Panel", &root);
    // A width of 940 out of 1080 leaves 70 units on each side.
    RectTransform::Of(panel).Place(kCentre, kCentre, {0, 0}, {940, 1000});
    engine::Image& face = panel.AddComponent<engine::Image>();
    face.sprite = engine::Sprite::Create("panel_rounded", {256, 256}, 100, {0.5f, 0.5f}, {48, 48, 48, 48});
    face.type = engine::Image::Type::Sliced;
    face.color = kPanel;

    const bool consent = kind == Form::Consent;
    // In the device's language, as the platform's own forms are.
    const FormTexts& texts = FormTexts::For(android::Platform::language());
    // Anchored to the panel's top edge: with its centre 110 below it and a height of 120, the
    // title runs from 50 to 170 below the edge.
    Label(panel, "Title", std::string(consent ? texts.consentTitle : texts.privacyTitle), 64, kInk)
        .rectTransform()
        .Place({0.5f, 1}, kCentre, {0, -110}, {820, 120});
    engine::Text& message =
        Label(panel, "Message", std::string(consent ? texts.consentMessage : texts.privacyMessage), 44, kInk);
    message.horizontalOverflow = engine::Text::HorizontalWrap::Wrap;
    message.rectTransform().Place(kCentre, kCentre, {0, 140}, {820, 420});
    // Offsets count from the panel's centre, whose lower edge is at -500. Consent covers -100 to
    // -240, decline -260 to -400 and close -405 to -495, so a taller button or another row needs a
    // taller panel.
    AddButton(panel, ConsentPlatform::kConsentButton, texts.consent, {0, -170}, {700, 140}, kPrimary, "consent");
    AddButton(panel, ConsentPlatform::kDeclineButton, texts.decline, {0, -330}, {700, 140}, kSecondary, "decline");
    if (!consent) AddButton(panel, ConsentPlatform::kCloseButton, texts.close, {0, -450}, {400, 90}, kSecondary, "close");
    return root;
}

// Both kinds of form share the one slot in the state, so an open consent form also turns away a
// request for the privacy options.
void OpenForm(Form kind, FormCallback onDismissed) {
    State& s = S();
    if (s.form) {
        // One form at a time: a second request is turned away, as the platform does.
        ConsentPlatform::journal().Record("formRefused", {{"reason", "a form is already open"}});
        Answer(onDismissed, FormError{3, "A form is already being shown."}, 0, "consent platform form");
        return;
    }
    s.form = &BuildForm(kind);
    s.onDismissed = std::move(onDismissed);
    ConsentPlatform::journal().Record("formShown", {{"form", kind == Form::Consent ? "consent" : "privacyOptions"}});
    // An empty setting means consent unless the session is interactive, where it leaves the form
    // waiting. A setting of "decline" is carried out even in an interactive session.
    const std::string answer = s.simulation.autoAnswer.empty() && !s.interactive ? "consent" : s.simulation.autoAnswer;
    if (answer == "consent" || answer == "decline") {
        // Points at a literal, because the local string is gone by the time the posted function
        // hands the choice to CloseForm.
        const char* choice = answer == "consent" ? "consent" : "decline";
        s.autoAnswer = sdk::Callbacks::Post(s.simulation.autoAnswerDelay, [choice] { CloseForm(choice); },
                                            "consent platform auto answer");
    }
}

// Returns false only for a malformed value. A missing or null key is success and leaves the field
// as it was; {"code": 2} gives code 2 with an empty message.
bool ReadError(const nlohmann::json& object, const char* key, std::optional<FormError>& field, std::string* error) {
    const auto it = object.find(key);
    if (it == object.end() || it->is_null()) return true;
    // The order of these tests matters: indexing a const JSON object with a key it lacks is
    // undefined, so contains has to come first.
    if (!it->is_object() || !it->contains("code") || !(*it)["code"].is_number_integer() ||
        (it->contains("message") && !(*it)["message"].is_string())) {
        if (error) *error = std::string("\"") + key + "\" must be {\"code\": <whole number>, \"message\": \"...\"}";
        return false;
    }
    field = FormError{(*it)["code"].get<int>(), it->value("message", std::string())};
    return true;
}

// A missing key keeps the default, but null is refused here, unlike in ReadError, because it is
// not a number.
bool ReadNumber(const nlohmann::json& object, const char* key, double& field, std::string* error) {
    const auto it = object.find(key);
    if (it == object.end()) return true;
    if (!it->is_number() || it->get<double>() < 0) {
        if (error) *error = std::string("\"") + key + "\" must be a number of seconds, 0 or more";
        return false;
    }
    field = it->get<double>();
    return true;
}

}  // namespace

std::string_view StatusName(ConsentStatus status) {
    switch (status) {
        case ConsentStatus::Unknown: return "Unknown";
        case ConsentStatus::NotRequired: return "NotRequired";
        case ConsentStatus::Required: return "Required";
        case ConsentStatus::Obtained: return "Obtained";
    }
    // Reached only by a number cast to the enum that matches none of its listed values.
    return "Unknown";
}

// Starts from the defaults and overwrites just the keys that are present, so {"required": true} is
// a complete input and unknown keys are ignored. A bad value rejects the whole object. The error
// pointer may be null when the caller needs no reason.
std::optional<Simulation> Simulation::FromJson(const nlohmann::json& object, std::string* error) {
    if (!object.is_object()) {
        if (error) *error = "the consent platform's simulation must be a JSON object";
        return std::nullopt;
    }
    Simulation s;
    if (const auto it = object.find("required"); it != object.end()) {
        if (!it->is_boolean()) {
            if (error) *error = "\"required\" must be true or false";
            return std::nullopt;
        }
        s.required = it->get<bool>();
    }
    if (const auto it = object.find("autoAnswer"); it != object.end()) {
        // Anything that is not a string becomes "?", which the next check refuses, so wrong types
        // and wrong words share one message.
        const std::string value = it->is_string() ? it->get<std::string>() : "?";
        if (value != "" && value != "consent" && value != "decline") {
            if (error) *error = "\"autoAnswer\" must be \"consent\", \"decline\" or \"\"";
            return std::nullopt;
        }
        s.autoAnswer = value;
    }
    // The chain stops at the first key that fails, so the message names that key and later ones
    // are not read.
    if (!ReadError(object, "updateError", s.updateError, error) || !ReadError(object, "formError", s.formError, error) ||
        !ReadError(object, "privacyError", s.privacyError, error) || !ReadNumber(object, "updateDelay", s.updateDelay, error) ||
        !ReadNumber(object, "formDelay", s.formDelay, error) ||
        !ReadNumber(object, "autoAnswerDelay", s.autoAnswerDelay, error))
        return std::nullopt;
    return s;
}

// Handles syntax errors only; the meaning of the values is checked by FromJson, which words its
// own messages.
std::optional<Simulation> Simulation::Parse(std::string_view json, std::string* error) {
    std::string why;
    const std::optional<nlohmann::json> parsed = engine::Json::Parse(json, &why);
    if (!parsed) {
        if (error) *error = "not valid JSON (" + why + ")";
        return std::nullopt;
    }
    return FromJson(*parsed, error);
}

ConsentStatus ConsentPlatform::consentStatus() {
    const int stored = engine::Prefs::GetInt(kStatusKey, 0);
    // Preferences can hold any integer, so the range is checked before the cast: a stored 7 reads
    // as Unknown.
    if (stored < 0 || stored > 3) return ConsentStatus::Unknown;
    return static_cast<ConsentStatus>(stored);
}

// Tells "not asked yet" from "declined": no key gives nullopt, 1 gives true and any other number
// gives false.
std::optional<bool> ConsentPlatform::consentChoice() {
    if (!engine::Prefs::HasKey(kChoiceKey)) return std::nullopt;
    return engine::Prefs::GetInt(kChoiceKey, 0) == 1;
}

void ConsentPlatform::RequestConsentInfoUpdate(const RequestParameters& parameters, FormCallback onUpdated) {
    const Simulation& sim = S().simulation;
    journal().Record("requestConsentInfoUpdate", {{"tagForUnderAgeOfConsent", parameters.tagForUnderAgeOfConsent},
                                                  {"status", StatusName(consentStatus())},
                                                  {"error", ErrorJson(sim.updateError)}});
    // The outcome is fixed at the time of the request, so a Configure call during the delay does
    // not alter an update already under way.
    const std::optional<FormError> error = sim.updateError;
    const bool required = sim.required;
    auto update = [onUpdated = std::move(onUpdated), error, required] {
        // The stored status is read when the update runs, not when it was requested. An answer
        // already obtained is kept, so the player is not asked again; other statuses are
        // overwritten, even Required by NotRequired. An error leaves the status alone.
        if (!error && consentStatus() != ConsentStatus::Obtained)
            Store(required ? ConsentStatus::Required : ConsentStatus::NotRequired);
        if (onUpdated) onUpdated(error);
    };
    sdk::Callbacks::Post(sim.updateDelay, std::move(update), "consent platform update");
}

void ConsentPlatform::LoadAndShowConsentFormIfRequired(FormCallback onDismissed) {
    const Simulation& sim = S().simulation;
    // Read before the delay, so a call made while an update is still waiting acts on the old
    // status. Calling from the update's callback sees the new one.
    const ConsentStatus status = consentStatus();
    journal().Record("loadAndShowConsentFormIfRequired", {{"status", StatusName(status)}, {"error", ErrorJson(sim.formError)}});
    if (sim.formError) {
        Answer(onDismissed, sim.formError, sim.formDelay, "consent platform form");
        return;
    }
    // Having nothing to ask counts as success: the caller hears no error, just as after a form
    // that was answered.
    if (status != ConsentStatus::Required) {
        Answer(onDismissed, std::nullopt, sim.formDelay, "consent platform form");
        return;
    }
    sdk::Callbacks::Post(sim.formDelay, [onDismissed = std::move(onDismissed)] { OpenForm(Form::Consent, onDismissed); },
                         "consent platform form");
}

// Does not depend on the status, so the player can revise an earlier answer. Consent or decline
// here overwrites the stored choice; closing keeps it.
void ConsentPlatform::ShowPrivacyOptionsForm(FormCallback onDismissed) {
    const Simulation& sim = S().simulation;
    journal().Record("showPrivacyOptionsForm", {{"status", StatusName(consentStatus())}, {"error", ErrorJson(sim.privacyError)}});
    if (sim.privacyError) {
        Answer(onDismissed, sim.privacyError, sim.formDelay, "consent platform privacy options");
        return;
    }
    // OpenForm decides whether a form is already open when the delay ends, not at the time of this
    // call.
    sdk::Callbacks::Post(sim.formDelay,
                         [onDismissed = std::move(onDismissed)] { OpenForm(Form::PrivacyOptions, onDismissed); },
                         "consent platform privacy options");
}

engine::GameObject* ConsentPlatform::form() { return S().form; }

void ConsentPlatform::SetInteractive(bool interactive) { S().interactive = interactive; }

bool ConsentPlatform::interactive() { return S().interactive; }

// Holds for later requests; delays and errors already captured by posted functions stay as they
// were.
void ConsentPlatform::Configure(const Simulation& simulation) { S().simulation = simulation; }

const Simulation& ConsentPlatform::simulation() { return S().simulation; }

void ConsentPlatform::LoadSimulation() {
    std::string error;
    // The settings are validated as a whole, so one bad value discards the good ones next to it as
    // well.
    auto loaded = Simulation::FromJson(sdk::Simulation::Load(kSimulationName), &error);
    if (!loaded) {
        engine::Log::Error("simulation settings " + sdk::Simulation::File(kSimulationName).string() + ": " + error +
                           "; using the defaults");
        return;
    }
    S().simulation = *loaded;
}

sdk::Journal& ConsentPlatform::journal() {
    // Kept outside State, so Reset has to empty it separately.
    static sdk::Journal journal("consentplatform");
    return journal;
}

// Both keys go together, because a choice without its status would still be reported by
// consentChoice. Afterwards the next update may store Required again and lead to a new form.
void ConsentPlatform::ForgetConsent() {
    engine::Prefs::DeleteKey(kStatusKey);
    engine::Prefs::DeleteKey(kChoiceKey);
}

// The stored status and choice are not touched; a test that needs a player who was never asked
// calls ForgetConsent too.
void ConsentPlatform::Reset() {
    State& s = S();
    s = State{};
    journal().Reset();
}

}  // namespace cmp
