/*
 * Plays the platform side of the bridge from one in-memory state. The Platform functions set up
 * and read that state, and the JavaObject calls answer from it. A JavaObject holds nothing but its
 * kind; a call on one opens a Record, checks for a null reference and a requested failure, then
 * matches kind and method to an answer or throws. The Record writes itself to the journal when the
 * call ends, whichever way it ends.
 */
#include "platform/android/AndroidBridge.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <utility>

#include "engine/Application.h"

namespace android {

namespace {

constexpr std::string_view kActivityClass = "android.app.Activity";
constexpr std::string_view kPackageManagerClass = "android.content.pm.PackageManager";
constexpr std::string_view kIntentClass = "android.content.Intent";
constexpr std::string_view kResourcesClass = "android.content.res.Resources";
constexpr std::string_view kConfigurationClass = "android.content.res.Configuration";
constexpr std::string_view kLocaleListClass = "android.os.LocaleList";
constexpr int kDefaultApiLevel = 33;

// The country is whatever follows the first separator, so it can hold a script as well:
// "zh_Hant_TW" gives "zh" and "Hant-TW".
struct Locale {
    std::string language;
    std::string country;
};

Locale ParseLocaleTag(std::string_view tag) {
    // "pt_BR.UTF-8@euro": the encoding and modifier are not part of the locale's name.
    if (const auto cut = tag.find_first_of(".@"); cut != std::string_view::npos) tag = tag.substr(0, cut);
    // Compared after the cut above, so "C.UTF-8" counts as no locale too.
    if (tag == "C" || tag == "POSIX") return {};
    Locale locale;
    // With no separator, as in "de", the whole tag becomes the language and the country stays
    // empty.
    const auto separator = tag.find_first_of("-_");
    locale.language = std::string(tag.substr(0, separator));
    if (separator != std::string_view::npos) {
        locale.country = std::string(tag.substr(separator + 1));
        std::replace(locale.country.begin(), locale.country.end(), '_', '-');
    }
    return locale;
}

// The platform answers the old codes of three languages: Hebrew is "iw", Yiddish "ji", Indonesian "in".
std::string LegacyLanguageCode(std::string language) {
    // Lower-cased first so that "HE" is matched as well. The unsigned char parameter matters:
    // tolower is undefined for negative values.
    std::transform(language.begin(), language.end(), language.begin(), [](unsigned char c) { return std::tolower(c); });
    if (language == "he") return "iw";
    if (language == "yi") return "ji";
    if (language == "id") return "in";
    return language;
}

// The first variable that is not empty decides, even if it names no locale: LC_ALL=C with
// LANG=pt_BR.UTF-8 gives an empty locale, not "pt".
Locale LocaleFromEnvironment() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value && *value) return ParseLocaleTag(value);
    }
    return {};
}

// A package that is not launchable can be found by name, but asking for its launch intent gives
// null, just as for one that is not installed.
struct Package {
    std::string name;
    bool launchable = true;
};

// The initial values here are also what Reset returns to, so a new field needs its starting value
// in this struct.
struct State {
    std::vector<Package> packages;
    std::string failingMember;
    Platform::BackgroundHandler backgroundHandler;
    int backgroundMoves = 0;
    std::vector<JournalEntry> journal;
    // Read whenever a State is built, which is at first use and on Reset; a change of the
    // environment in between goes unnoticed.
    Locale locale = LocaleFromEnvironment();
    int apiLevel = kDefaultApiLevel;
};

State& state() {
    static State s;
    return s;
}

// The pointer refers into the package list and holds only until that list next changes.
const Package* FindPackage(std::string_view name) {
    for (const Package& p : state().packages)
        if (p.name == name) return &p;
    return nullptr;
}

// One call across the bridge: journalled with its answer, or with what it raised.
class Record {
public:
    Record(JournalEntry::Call call, std::string_view target, std::string_view member, std::string argument) {
        entry_.call = call;
        entry_.target = target;
        entry_.member = member;
        entry_.argument = std::move(argument);
    }
    // Runs during unwinding too, which is how a call that raised still gets its entry. Entries are
    // in order of completion: bridge calls made inside the background handler come before the
    // entry of the moveTaskToBack that ran it.
    ~Record() { state().journal.push_back(std::move(entry_)); }
    Record(const Record&) = delete;
    Record& operator=(const Record&) = delete;

    void Answer(std::string_view result) { entry_.result = result; }
    // The result must be set before the throw, because the destructor journals the entry as it
    // stands. Being noreturn, it can end a function that has to return a value.
    [[noreturn]] void Raise(const std::string& message) {
        entry_.result = "raised: " + message;
        throw JavaException(message);
    }
    // A failure the tests asked for.
    void FailIfAsked() {
        // Only the member name is compared, so a failing "get" would fail on whichever class it is
        // called. An empty name means no failure is asked for.
        if (!state().failingMember.empty() && state().failingMember == entry_.member)
            Raise("java.lang.RuntimeException: " + entry_.member + " failed");
    }

private:
    JournalEntry entry_;
};

}  // namespace

// The views point at constants, so they stay valid after the object is gone.
std::string_view JavaObject::className() const {
    switch (kind_) {
        case Kind::Activity: return kActivityClass;
        case Kind::PackageManager: return kPackageManagerClass;
        case Kind::Intent: return kIntentClass;
        case Kind::Resources: return kResourcesClass;
        case Kind::Configuration: return kConfigurationClass;
        case Kind::LocaleList: return kLocaleListClass;
        case Kind::Locale: return kLocaleClass;
        case Kind::Null: break;
    }
    return "null";
}

JavaObject JavaObject::GetStaticObject(std::string_view className, std::string_view field) {
    Record record(JournalEntry::Call::GetStaticObject, className, field, {});
    // Comes before the class and field checks, so a requested failure wins over a missing class or
    // field.
    record.FailIfAsked();
    if (className != kPlayerActivityClass)
        record.Raise("java.lang.ClassNotFoundException: " + std::string(className));
    if (field != "currentActivity") record.Raise("java.lang.NoSuchFieldError: " + std::string(field));
    record.Answer(kActivityClass);
    return JavaObject(Kind::Activity);
}

JavaObject JavaObject::CallObject(std::string_view method) const {
    Record record(JournalEntry::Call::CallObject, className(), method, {});
    // A null reference is checked first: it raises the null-pointer error even if this method was
    // also asked to fail.
    if (isNull()) record.Raise("java.lang.NullPointerException");
    record.FailIfAsked();
    if (kind_ == Kind::Activity && method == "getPackageManager") {
        record.Answer(kPackageManagerClass);
        return JavaObject(Kind::PackageManager);
    }
    if (kind_ == Kind::Activity && method == "getResources") {
        record.Answer(kResourcesClass);
        return JavaObject(Kind::Resources);
    }
    if (kind_ == Kind::Resources && method == "getConfiguration") {
        record.Answer(kConfigurationClass);
        return JavaObject(Kind::Configuration);
    }
    if (kind_ == Kind::Configuration && method == "getLocales") {
        // The locale list exists from API level 24. At 23 this raises, while the static
        // "getDefault" has no such check and answers at any level.
        if (state().apiLevel < 24) record.Raise("java.lang.NoSuchMethodError: " + std::string(method));
        record.Answer(kLocaleListClass);
        return JavaObject(Kind::LocaleList);
    }
    record.Raise("java.lang.NoSuchMethodError: " + std::string(method));
}

JavaObject JavaObject::CallObject(std::string_view method, int argument) const {
    Record record(JournalEntry::Call::CallObject, className(), method, std::to_string(argument));
    if (isNull()) record.Raise("java.lang.NullPointerException");
    record.FailIfAsked();
    if (kind_ == Kind::LocaleList && method == "get") {
        // The list holds the device's one locale (the root locale, without a language, when it has none).
        if (argument != 0)
            record.Raise("java.lang.IndexOutOfBoundsException: " + std::to_string(argument));
        record.Answer(kLocaleClass);
        // The reference carries no locale of its own. Its strings are read from the state when
        // asked for, so a later SetLocale shows through a reference obtained earlier.
        return JavaObject(Kind::Locale);
    }
    record.Raise("java.lang.NoSuchMethodError: " + std::string(method));
}

std::string JavaObject::CallString(std::string_view method) const {
    Record record(JournalEntry::Call::CallString, className(), method, {});
    if (isNull()) record.Raise("java.lang.NullPointerException");
    record.FailIfAsked();
    if (kind_ == Kind::Locale && (method == "getLanguage" || method == "getCountry")) {
        // Only the language read across the bridge is turned into the old code. After
        // SetLocale("he", "IL"), "getLanguage" answers "iw" while Platform::language() still says
        // "he".
        std::string value = method == "getLanguage" ? LegacyLanguageCode(state().locale.language) : state().locale.country;
        record.Answer(value);
        return value;
    }
    record.Raise("java.lang.NoSuchMethodError: " + std::string(method));
}

JavaObject JavaObject::CallStaticObject(std::string_view className, std::string_view method) {
    Record record(JournalEntry::Call::CallStaticObject, className, method, {});
    record.FailIfAsked();
    if (className != kLocaleClass) record.Raise("java.lang.ClassNotFoundException: " + std::string(className));
    if (method != "getDefault") record.Raise("java.lang.NoSuchMethodError: " + std::string(method));
    // A device without a locale still has a default one; its language is then empty.
    record.Answer(kLocaleClass);
    return JavaObject(Kind::Locale);
}

JavaObject JavaObject::CallObject(std::string_view method, std::string_view argument) const {
    Record record(JournalEntry::Call::CallObject, className(), method, std::string(argument));
    if (isNull()) record.Raise("java.lang.NullPointerException");
    record.FailIfAsked();
    if (kind_ == Kind::PackageManager && method == "getLaunchIntentForPackage") {
        // Finding no launchable package is an ordinary answer, not an exception: the caller gets a
        // null reference and tells by isNull().
        const Package* package = FindPackage(argument);
        if (package && package->launchable) {
            record.Answer(kIntentClass);
            return JavaObject(Kind::Intent);
        }
        record.Answer("null");
        return JavaObject();
    }
    record.Raise("java.lang.NoSuchMethodError: " + std::string(method));
}

bool JavaObject::CallBool(std::string_view method, bool argument) const {
    Record record(JournalEntry::Call::CallBool, className(), method, argument ? "true" : "false");
    if (isNull()) record.Raise("java.lang.NullPointerException");
    record.FailIfAsked();
    if (kind_ == Kind::Activity && method == "moveTaskToBack") {
        // The game's activity is the root of its task, so the task moves whatever the argument says.
        ++state().backgroundMoves;
        // The move is counted and answered before the handler runs, so the handler sees a
        // backgroundMoves() that includes it, and the journal says "true" even if the handler
        // throws.
        record.Answer("true");
        // A copy: the handler may replace itself.
        const Platform::BackgroundHandler handler = state().backgroundHandler;
        // Calling an empty std::function would throw, so with no handler the move is just
        // recorded.
        if (handler) handler();
        return true;
    }
    record.Raise("java.lang.NoSuchMethodError: " + std::string(method));
}

// Removing the name first keeps one entry per package, so installing again can change whether it
// is launchable. The name is moved away only after that removal has used it.
void Platform::InstallPackage(std::string packageName, bool launchable) {
    UninstallPackage(packageName);
    state().packages.push_back(Package{std::move(packageName), launchable});
}

void Platform::UninstallPackage(std::string_view packageName) {
    std::erase_if(state().packages, [&](const Package& p) { return p.name == packageName; });
}

// Replaces the whole list, all launchable. A repeated name keeps its last place: "a", "b", "a"
// leaves "b", then "a".
void Platform::SetInstalledPackages(std::vector<std::string> launchablePackages) {
    state().packages.clear();
    for (std::string& name : launchablePackages) InstallPackage(std::move(name));
}

// The parts are stored as given, without the cutting that SetLocaleTag does.
void Platform::SetLocale(std::string language, std::string country) {
    state().locale = Locale{std::move(language), std::move(country)};
}

void Platform::SetLocaleTag(std::string_view tag) { state().locale = ParseLocaleTag(tag); }

std::string Platform::language() { return state().locale.language; }

std::string Platform::country() { return state().locale.country; }

void Platform::SetApiLevel(int level) {
    state().apiLevel = level;
    engine::Application::SetOperatingSystem("Android OS / API-" + std::to_string(level));
}

int Platform::apiLevel() { return state().apiLevel; }

void Platform::SetFailingMember(std::string member) { state().failingMember = std::move(member); }

void Platform::SetBackgroundHandler(BackgroundHandler handler) { state().backgroundHandler = std::move(handler); }

int Platform::backgroundMoves() { return state().backgroundMoves; }

// This is the live list: later bridge calls add to it, so copy entries that must outlast a
// ClearJournal or Reset.
const std::vector<JournalEntry>& Platform::journal() { return state().journal; }

void Platform::ClearJournal() { state().journal.clear(); }

void Platform::Reset() { state() = State{}; }

// The "?" is reached only by a value outside the enum.
std::string_view CallName(JournalEntry::Call call) {
    switch (call) {
        case JournalEntry::Call::GetStaticObject: return "GetStaticObject";
        case JournalEntry::Call::CallObject: return "CallObject";
        case JournalEntry::Call::CallBool: return "CallBool";
        case JournalEntry::Call::CallString: return "CallString";
        case JournalEntry::Call::CallStaticObject: return "CallStaticObject";
    }
    return "?";
}

}  // namespace android
