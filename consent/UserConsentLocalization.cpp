/*
 * Loads the consent window's texts from a JSON resource and selects the language that suits the
 * device. Load parses the resource, keeps the parsed result for later calls, asks Android for the
 * locale and gives its tag to ChooseLanguage, which settles for the nearest entry it can find.
 * LoadOrBuiltIn replaces a resource that cannot be used with the built-in English texts. The
 * choice is held as an index into localizations, so reordering or removing entries afterwards
 * calls for a new choice.
 */
#include "consent/UserConsentLocalization.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <mutex>

#include "engine/Application.h"
#include "engine/Json.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "platform/android/AndroidBridge.h"

namespace {

constexpr std::string_view kLog = "[Selk User Consent Manager] ";

// The lambda takes unsigned char because std::tolower is undefined for negative values, which a
// plain char can hold for bytes above 0x7F.
std::string Lower(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    return lower;
}

// A tag without a hyphen comes back whole: "iw-IL" gives "iw", and "hi" gives "hi". The result is
// a view into the argument, which must outlive it.
std::string_view LanguagePart(std::string_view tag) { return tag.substr(0, tag.find('-')); }

// The number after "api-" in the operating system's description; 0 when there is none.
int ApiLevel() {
    const std::string os = Lower(engine::Application::operatingSystem());
    const std::size_t at = os.find("api-");
    if (at == std::string::npos) return 0;
    // The 4 skips "api-" itself. atoi stops at the first character that is not a digit, so "api-33
    // (x)" gives 33.
    return std::atoi(os.c_str() + at + 4);
}

// Keeps the first two parts of a tag of three or more ("sr-Latn-RS" is "sr-Latn").
std::string FirstTwoParts(std::string tag) {
    const std::size_t first = tag.find('-');
    if (first == std::string::npos) return tag;
    const std::size_t second = tag.find('-', first + 1);
    // Cuts from the second hyphen on; a tag with a single one, such as "pt-BR", stays as it is.
    if (second != std::string::npos) tag.erase(second);
    return tag;
}

}  // namespace

const UserConsentLanguage& UserConsentLocalization::BuiltInEnglish() {
    // Built once, on first use, and shared by reference afterwards. The values follow the field
    // order of UserConsentLanguage, so a field inserted there shifts the texts here. The
    // description spells out PlaceholderCompany, and the two must be changed together.
    static const UserConsentLanguage english{
        EnglishIso,
        "Welcome to a game by <companyname>. To keep the game free, we and our partners use data from your device "
        "for analytics and to show you ads. Please read our Terms of Use and our Privacy Policy. By tapping Accept, "
        "you agree to them.",
        "Accept",
        "Before you play",
        "Terms of Use",
        "Privacy Policy",
        "Withdraw consent",
        "Give consent",
        "Close"};
    return english;
}

// Sets the language fields directly, without asking the device, because the single English entry
// is the only choice.
UserConsentLocalization UserConsentLocalization::BuiltIn() {
    UserConsentLocalization texts;
    texts.localizations.push_back(BuiltInEnglish());
    texts.currentLanguage = Lower(EnglishIso);
    texts.currentLanguageIndex = 0;
    return texts;
}

UserConsentLocalization UserConsentLocalization::LoadOrBuiltIn() {
    if (auto loaded = Load()) return std::move(*loaded);
    engine::Log::Error(std::string(kLog) + "the consent texts cannot be read: showing the built-in English texts");
    return BuiltIn();
}

// Null when the index is out of range, as after ChooseLanguage on an empty list, so callers must
// test it. The pointer leads into localizations and is invalid once that vector reallocates or is
// destroyed.
const UserConsentLanguage* UserConsentLocalization::current() const {
    if (currentLanguageIndex < 0 || currentLanguageIndex >= static_cast<int>(localizations.size())) return nullptr;
    return &localizations[static_cast<std::size_t>(currentLanguageIndex)];
}

void UserConsentLocalization::ChooseLanguage(std::string_view tag) {
    currentLanguage = Lower(tag);
    // The exact pass must run through the whole list before the language pass starts; otherwise
    // "pt-PT" would settle for a "pt-BR" listed ahead of it. With only "pt-BR" present, the second
    // pass compares "pt" with "pt" and takes it.
    auto find = [this]() -> int {
        for (std::size_t i = 0; i < localizations.size(); ++i)
            if (Lower(localizations[i].languageIso) == currentLanguage) return static_cast<int>(i);
        const std::string language(LanguagePart(currentLanguage));
        for (std::size_t i = 0; i < localizations.size(); ++i)
            if (Lower(LanguagePart(localizations[i].languageIso)) == language) return static_cast<int>(i);
        return -1;
    };
    currentLanguageIndex = find();
    // After a match on the language part alone, currentLanguage keeps the requested tag, such as
    // "pt-pt", while the index points at "pt-BR". Take the entry's own tag from current().
    if (currentLanguageIndex >= 0) return;
    engine::Log::Error(std::string(kLog) + "Can't find language with iso " + std::string(tag) + "!");
    // find compares against currentLanguage, so it must be replaced before the second search.
    currentLanguage = Lower(EnglishIso);
    currentLanguageIndex = find();
    // A record without English still shows a window, in its first language, rather than none.
    if (currentLanguageIndex < 0 && !localizations.empty()) {
        engine::Log::Error(std::string(kLog) + "Can't find language with iso " + EnglishIso + "!");
        currentLanguageIndex = 0;
        currentLanguage = Lower(localizations[0].languageIso);
    }
}

// Failures are logged as information and give an empty tag instead of an exception, leaving the
// fallback to ChooseLanguage.
std::string UserConsentLocalization::DeviceLanguageTag() {
    std::string tag;
    try {
        android::JavaObject locale;
        // Configuration.getLocales exists from API level 24 on, and its first entry is the user's
        // preferred locale. Older systems, and a description without an API level (ApiLevel gives
        // 0), use the default locale.
        if (ApiLevel() >= 24) {
            const android::JavaObject activity =
                android::JavaObject::GetStaticObject(android::kPlayerActivityClass, "currentActivity");
            if (activity.isNull()) {
                engine::Log::Info(std::string(kLog) + "Android current activity is null");
                return {};
            }
            locale = activity.CallObject("getResources").CallObject("getConfiguration").CallObject("getLocales").CallObject("get", 0);
        } else {
            locale = android::JavaObject::CallStaticObject(android::kLocaleClass, "getDefault");
        }
        if (locale.isNull()) {
            engine::Log::Info(std::string(kLog) + "locale null");
            return {};
        }
        const std::string language = locale.CallString("getLanguage");
        const std::string country = locale.CallString("getCountry");
        // A locale without a language is the platform answering nothing.
        if (!language.empty()) tag = country.empty() ? language : language + "-" + country;
        engine::Log::Info(std::string(kLog) + "Android lang: " + tag);
    } catch (const android::JavaException& error) {
        // A missing Java class is told apart only by the exception's text, and only for the log;
        // the answer is empty either way.
        if (std::string_view(error.what()).find("ClassNotFoundException") != std::string_view::npos)
            engine::Log::Info(std::string(kLog) + "Android native class is null");
        else
            engine::Log::Info(std::string(kLog) + "Error! \n " + error.what());
        return {};
    }
    tag = FirstTwoParts(std::move(tag));
    engine::Log::Info(std::string(kLog) + "Lang ISO " + tag);
    return tag;
}

// All or nothing: one malformed entry rejects the whole text, with a reason such as
// "localizations[2].GDPRHeader must be a string". No language is chosen here, so the caller must
// run ChooseLanguage on the result.
std::optional<UserConsentLocalization> UserConsentLocalization::Parse(std::string_view json, std::string* error) {
    std::string reason;
    const auto parsed = engine::Json::Parse(json, &reason);
    auto fail = [&](std::string why) -> std::optional<UserConsentLocalization> {
        if (error) *error = std::move(why);
        return std::nullopt;
    };
    if (!parsed) return fail(reason);
    const engine::Json::Value* list = engine::Json::Field(*parsed, "localizations");
    if (!parsed->is_object() || !list || !list->is_array())
        return fail("the texts must be an object with a \"localizations\" array");
    UserConsentLocalization texts;
    for (std::size_t i = 0; i < list->size(); ++i) {
        const engine::Json::Value& entry = (*list)[i];
        const std::string where = "localizations[" + std::to_string(i) + "]";
        if (!entry.is_object()) return fail(where + " must be an object");
        UserConsentLanguage language;
        // Pairs each JSON key with the address of its field in the local language object, so the
        // loop must finish before that object is moved into the list. A new text needs a row here
        // to be read.
        const std::pair<const char*, std::string*> fields[] = {
            {"languageIso", &language.languageIso},         {"GDPRDescription", &language.GDPRDescription},
            {"GDPRAcceptButton", &language.GDPRAcceptButton}, {"GDPRHeader", &language.GDPRHeader},
            {"GDPRTermsButton", &language.GDPRTermsButton},   {"GDPRPrivacyButton", &language.GDPRPrivacyButton},
            {"GDPRWithdrawButton", &language.GDPRWithdrawButton}, {"GDPRGiveAgainButton", &language.GDPRGiveAgainButton},
            {"GDPRCloseButton", &language.GDPRCloseButton}};
        for (const auto& [key, field] : fields) {
            const engine::Json::Value* value = engine::Json::Field(entry, key);
            // An absent key is not an error and leaves the field empty. Afterwards only
            // languageIso is required and only the three settings buttons get a substitute; a
            // missing header or description stays empty.
            if (!value) continue;
            if (!value->is_string()) return fail(where + "." + key + " must be a string");
            *field = value->get<std::string>();
        }
        if (language.languageIso.empty()) return fail(where + " has no languageIso");
        // A button without its text would be blank: English stands in.
        const UserConsentLanguage& english = BuiltInEnglish();
        // Runs after the fields are read, so it covers a text given as "" as well as one left out.
        for (auto [text, fallback] : {std::pair{&language.GDPRWithdrawButton, &english.GDPRWithdrawButton},
                                      std::pair{&language.GDPRGiveAgainButton, &english.GDPRGiveAgainButton},
                                      std::pair{&language.GDPRCloseButton, &english.GDPRCloseButton}})
            if (text->empty()) *text = *fallback;
        texts.localizations.push_back(std::move(language));
    }
    return texts;
}

std::optional<UserConsentLocalization> UserConsentLocalization::Load() {
    if (!engine::Resources::Exists(GDPRLocalizationFileName)) {
        engine::Log::Error(std::string("resource '") + GDPRLocalizationFileName + "' is missing");
        return std::nullopt;
    }
    const auto text = engine::Resources::LoadText(GDPRLocalizationFileName);
    if (!text) return std::nullopt;
    // The texts read last, with what they parsed to: each game of a run (the level check plays hundreds) reads
    // the same file, and parsing it cost more than the rest of the consent manager's start.
    struct Parsed {
        // Tells "nothing parsed yet" from a stored text. Without it, an empty resource on the
        // first call would equal the initial empty text and be taken as already parsed, with no
        // error to report.
        bool done = false;
        std::string text;
        std::optional<UserConsentLocalization> texts;
        std::string error;
    };
    static std::mutex lastMutex;
    static Parsed last;
    std::optional<UserConsentLocalization> texts;
    std::string error;
    {
        // Held during the parse too, so simultaneous callers wait for one result instead of each
        // parsing. A failed parse is kept like a good one, and its error is logged again on each
        // call.
        std::lock_guard<std::mutex> lock(lastMutex);
        if (!last.done || last.text != *text) {
            // Parse writes the reason only when it fails, so an older message has to be cleared
            // first.
            last.error.clear();
            last.texts = Parse(*text, &last.error);
            last.text = *text;
            last.done = true;
        }
        // Copied out under the lock, because the caller's copy is changed below while the stored
        // one must stay without a chosen language.
        texts = last.texts;
        error = last.error;
    }
    if (!texts) {
        engine::Log::Error(std::string("resource '") + GDPRLocalizationFileName + "': " + error);
        return std::nullopt;
    }
    // Done on every call, outside the stored result, so a device language changed between two
    // calls is followed even when the file is the same.
    texts->ChooseLanguage(DeviceLanguageTag());
    return texts;
}
