#pragma once

// Stand-in for the engine's bridge to the Android platform's classes. This build plays as Android on a
// desktop, so the platform side lives in memory: the engine's player activity, its package manager with a
// list of installed packages that tests set, the device's locale (its resource configuration's locale list
// and the default locale, both taken from the process's locale environment unless set) with the platform's
// API level, and moving the task to the background, which is handed to a handler the application may
// install. What the platform side raises (a missing class, field or method, a
// call on null, a failure a test asks for) comes out as a JavaException, as the bridge turns a Java
// exception into one. Every call across the bridge is kept in a journal in memory, for tests.

#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace android {

// The engine's player activity class; its static field "currentActivity" is the running activity.
inline constexpr std::string_view kPlayerActivityClass = "com.brenvik.engine.PlayerActivity";
// The platform's locale class; its static method "getDefault" answers the default locale.
inline constexpr std::string_view kLocaleClass = "java.util.Locale";

class JavaException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A reference to an object on the platform side. A method that answers nothing gives a null reference;
// calling a method on one raises, as it would there.
class JavaObject {
public:
    JavaObject() = default;

    bool isNull() const { return kind_ == Kind::Null; }
    // The platform class of the object; "null" for a null reference.
    std::string_view className() const;

    // Instance methods answering an object, without an argument and with a string argument.
    JavaObject CallObject(std::string_view method) const;
    JavaObject CallObject(std::string_view method, std::string_view argument) const;
    // Instance methods answering an object, with an int argument (a list's "get").
    JavaObject CallObject(std::string_view method, int argument) const;
    // Instance methods answering a boolean, with a boolean argument.
    bool CallBool(std::string_view method, bool argument) const;
    // Instance methods answering a string, without an argument.
    std::string CallString(std::string_view method) const;

    // A static field of a platform class that holds an object.
    static JavaObject GetStaticObject(std::string_view className, std::string_view field);
    // A static method of a platform class answering an object, without an argument.
    static JavaObject CallStaticObject(std::string_view className, std::string_view method);

private:
    enum class Kind { Null, Activity, PackageManager, Intent, Resources, Configuration, LocaleList, Locale };
    explicit JavaObject(Kind kind) : kind_(kind) {}
    Kind kind_ = Kind::Null;
};

struct JournalEntry {
    enum class Call { GetStaticObject, CallObject, CallBool, CallString, CallStaticObject };
    Call call = Call::CallObject;
    std::string target;    // the class of the static field, or the class of the object called
    std::string member;    // field or method name
    std::string argument;  // the argument as text ("true"/"false" for a boolean); empty without one
    std::string result;    // class of the answer, "null", "true"/"false", or "raised: " + the message
};

// The simulated device behind the bridge.
class Platform {
public:
    using BackgroundHandler = std::function<void()>;

    // Packages installed besides the game. A launchable one has a launch intent (an app the player can
    // open); one that is not launchable is installed without one.
    static void InstallPackage(std::string packageName, bool launchable = true);
    static void UninstallPackage(std::string_view packageName);
    static void SetInstalledPackages(std::vector<std::string> launchablePackages);

    // The device's locale, as language and country ("pt", "BR"); both empty when the device has none. Until
    // set, it comes from the first of LC_ALL, LC_MESSAGES and LANG that is set ("pt_BR.UTF-8" is "pt",
    // "BR"; "C" and "POSIX" are no locale). A country part of its own may hold more than one subtag.
    static void SetLocale(std::string language, std::string country);
    // A tag such as "pt-BR", "pt_BR.UTF-8" or "de": the language before the first '-' or '_', the country
    // after it (without an encoding or modifier).
    static void SetLocaleTag(std::string_view tag);
    static std::string language();
    static std::string country();
    // The platform's API level, 33 until set; setting it makes the engine's operating-system description
    // say "API-<level>", where the engine reads it.
    static void SetApiLevel(int level);
    static int apiLevel();

    // From now on every call of this method or field raises (tests of the failure path); empty for none.
    static void SetFailingMember(std::string member);

    // What moving the task to the background does on this desktop build (the application may, say,
    // minimise its window). Without one the move is only recorded. An empty function removes it.
    static void SetBackgroundHandler(BackgroundHandler handler);
    // How many times the task was moved to the background.
    static int backgroundMoves();

    static const std::vector<JournalEntry>& journal();
    static void ClearJournal();
    // Back to the start: nothing installed, no failure, no handler, empty journal, the locale of the
    // environment, API level 33.
    static void Reset();
};

std::string_view CallName(JournalEntry::Call call);

}  // namespace android
