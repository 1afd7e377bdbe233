/*
 * Holds the program's application-wide settings in a single State object that the static accessors
 * read and write, so a change shows at once to whoever asks next. The state is built on first use
 * from build macros, fixed defaults and the locale variables of the environment, and Reset builds
 * it anew. Quit only raises a flag. OpenURL remembers the address and passes it to the installed
 * opener or to the log. LanguageFromLocale is a pure function that the start-up language also goes
 * through. Nothing here locks, so calls from several threads need their own ordering.
 */
#include "engine/Application.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <utility>

#include "engine/Log.h"

#ifndef GYRELANCE_VERSION
#define GYRELANCE_VERSION "0.0.0"
#endif
#ifndef GYRELANCE_DEVELOPMENT_BUILD
#define GYRELANCE_DEVELOPMENT_BUILD 0
#endif

namespace engine {
namespace {

constexpr const char* kDefaultIdentifier = "com.brenvik.gyrelance";
constexpr const char* kDefaultOperatingSystem = "Android OS 13 / API-33";

// The first variable that is set and not empty decides, even if a later one is more specific. With
// LC_ALL empty and LANG "de_DE.UTF-8" the answer is German; with LC_ALL "C" it is English whatever
// LANG holds.
std::string LanguageFromEnvironment() {
    // The same precedence the C library uses for message texts.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value && *value) return Application::LanguageFromLocale(value);
    }
    return Application::LanguageFromLocale("");
}

struct State {
    bool quitting = false;
    Application::UrlOpener opener;
    std::string lastUrl;
    std::string identifier = kDefaultIdentifier;
    int targetFrameRate = -1;
    int sleepTimeout = SleepTimeout::SystemSetting;
    bool developmentBuild = GYRELANCE_DEVELOPMENT_BUILD != 0;
    std::string operatingSystem = kDefaultOperatingSystem;
    NetworkReachability reachability = NetworkReachability::ReachableViaLocalArea;
    // Runs for every State that is constructed, so Reset reads the environment again and drops a
    // language set by SetSystemLanguage.
    std::string language = LanguageFromEnvironment();
};

State& S() {
    // A function-local static is built at the first call, so code running during static
    // initialisation in other files can already use it.
    static State state;
    return state;
}

}  // namespace

void Application::Quit() { S().quitting = true; }
bool Application::isQuitting() { return S().quitting; }

void Application::OpenURL(std::string_view url) {
    State& s = S();
    // Stored before the opener runs, so lastOpenedUrl already gives this address inside the
    // opener. The temporary string also keeps this right when url is a view into lastUrl itself.
    s.lastUrl = std::string(url);
    if (s.opener) {
        s.opener(s.lastUrl);
    } else {
        Log::Info("open url: " + s.lastUrl);
    }
}

void Application::SetUrlOpener(UrlOpener opener) { S().opener = std::move(opener); }
const std::string& Application::lastOpenedUrl() { return S().lastUrl; }

std::string Application::version() { return GYRELANCE_VERSION; }
const std::string& Application::identifier() { return S().identifier; }
void Application::SetIdentifier(std::string identifier) { S().identifier = std::move(identifier); }

int Application::targetFrameRate() { return S().targetFrameRate; }
void Application::SetTargetFrameRate(int framesPerSecond) { S().targetFrameRate = framesPerSecond; }

int Application::sleepTimeout() { return S().sleepTimeout; }
void Application::SetSleepTimeout(int value) { S().sleepTimeout = value; }

bool Application::isDevelopmentBuild() { return S().developmentBuild; }
void Application::SetDevelopmentBuild(bool value) { S().developmentBuild = value; }

const std::string& Application::operatingSystem() { return S().operatingSystem; }
void Application::SetOperatingSystem(std::string description) { S().operatingSystem = std::move(description); }

NetworkReachability Application::internetReachability() { return S().reachability; }
void Application::SetInternetReachability(NetworkReachability value) { S().reachability = value; }

const std::string& Application::systemLanguage() { return S().language; }
void Application::SetSystemLanguage(std::string language) { S().language = std::move(language); }

// Splits off the leading letters as the language and the following letters and digits as the
// region, ignoring case and the rest. "pt-BR" gives "pt" and "BR", hence Portuguese; "zh_Hant_TW"
// gives the region "HANT", because the second underscore ends it, hence ChineseTraditional.
std::string Application::LanguageFromLocale(std::string_view locale) {
    // "ll[_-]RR[.codeset][@modifier]"
    std::string code, region;
    std::size_t i = 0;
    // The casts to unsigned char matter: the ctype functions are undefined for negative values,
    // which a plain char can hold for non-ASCII bytes.
    while (i < locale.size() && std::isalpha(static_cast<unsigned char>(locale[i])))
        code += static_cast<char>(std::tolower(static_cast<unsigned char>(locale[i++])));
    if (i < locale.size() && (locale[i] == '_' || locale[i] == '-')) {
        ++i;
        while (i < locale.size() && std::isalnum(static_cast<unsigned char>(locale[i])))
            region += static_cast<char>(std::toupper(static_cast<unsigned char>(locale[i++])));
    }
    // "C.UTF-8" stops at the dot and leaves "c". These locales name no language, so they count as
    // English and not as Unknown.
    if (code.empty() || code == "c" || code == "posix") return "English";
    // Chinese is the one language whose region changes the answer; a bare "zh" or another region
    // stays plain Chinese.
    if (code == "zh") {
        if (region == "TW" || region == "HK" || region == "MO" || region == "HANT") return "ChineseTraditional";
        if (region == "CN" || region == "SG" || region == "HANS") return "ChineseSimplified";
        return "Chinese";
    }
    // The array size must follow the number of rows: too small does not compile, too large leaves
    // empty pairs at the end. Several codes may share a name, such as the older "iw" and "in"
    // beside "he" and "id".
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 46> kNames{{
        {"af", "Afrikaans"}, {"ar", "Arabic"},     {"eu", "Basque"},        {"be", "Belarusian"},
        {"bg", "Bulgarian"}, {"ca", "Catalan"},    {"cs", "Czech"},         {"da", "Danish"},
        {"nl", "Dutch"},     {"en", "English"},    {"et", "Estonian"},      {"fo", "Faroese"},
        {"fi", "Finnish"},   {"fr", "French"},     {"de", "German"},        {"el", "Greek"},
        {"he", "Hebrew"},    {"iw", "Hebrew"},     {"hu", "Hungarian"},     {"is", "Icelandic"},
        {"id", "Indonesian"}, {"in", "Indonesian"}, {"it", "Italian"},      {"ja", "Japanese"},
        {"ko", "Korean"},    {"lv", "Latvian"},    {"lt", "Lithuanian"},    {"no", "Norwegian"},
        {"nb", "Norwegian"}, {"nn", "Norwegian"},  {"pl", "Polish"},        {"pt", "Portuguese"},
        {"ro", "Romanian"},  {"ru", "Russian"},    {"sr", "SerboCroatian"}, {"hr", "SerboCroatian"},
        {"bs", "SerboCroatian"}, {"sk", "Slovak"}, {"sl", "Slovenian"},     {"es", "Spanish"},
        {"sv", "Swedish"},   {"th", "Thai"},       {"tr", "Turkish"},       {"uk", "Ukrainian"},
        {"vi", "Vietnamese"}, {"hi", "Hindi"},
    }};
    auto it = std::find_if(kNames.begin(), kNames.end(), [&](const auto& entry) { return entry.first == code; });
    return it != kNames.end() ? std::string(it->second) : std::string("Unknown");
}

void Application::Reset() { S() = State{}; }

}  // namespace engine
