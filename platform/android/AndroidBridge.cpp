#include "platform/android/AndroidBridge.h"

#include <algorithm>
#include <utility>

namespace android {

namespace {

constexpr std::string_view kActivityClass = "android.app.Activity";
constexpr std::string_view kPackageManagerClass = "android.content.pm.PackageManager";
constexpr std::string_view kIntentClass = "android.content.Intent";

struct Package {
    std::string name;
    bool launchable = true;
};

struct State {
    std::vector<Package> packages;
    std::string failingMember;
    Platform::BackgroundHandler backgroundHandler;
    int backgroundMoves = 0;
    std::vector<JournalEntry> journal;
};

State& state() {
    static State s;
    return s;
}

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
    ~Record() { state().journal.push_back(std::move(entry_)); }
    Record(const Record&) = delete;
    Record& operator=(const Record&) = delete;

    void Answer(std::string_view result) { entry_.result = result; }
    [[noreturn]] void Raise(const std::string& message) {
        entry_.result = "raised: " + message;
        throw JavaException(message);
    }
    // A failure the tests asked for.
    void FailIfAsked() {
        if (!state().failingMember.empty() && state().failingMember == entry_.member)
            Raise("java.lang.RuntimeException: " + entry_.member + " failed");
    }

private:
    JournalEntry entry_;
};

}  // namespace

std::string_view JavaObject::className() const {
    switch (kind_) {
        case Kind::Activity: return kActivityClass;
        case Kind::PackageManager: return kPackageManagerClass;
        case Kind::Intent: return kIntentClass;
        case Kind::Null: break;
    }
    return "null";
}

JavaObject JavaObject::GetStaticObject(std::string_view className, std::string_view field) {
    Record record(JournalEntry::Call::GetStaticObject, className, field, {});
    record.FailIfAsked();
    if (className != kPlayerActivityClass)
        record.Raise("java.lang.ClassNotFoundException: " + std::string(className));
    if (field != "currentActivity") record.Raise("java.lang.NoSuchFieldError: " + std::string(field));
    record.Answer(kActivityClass);
    return JavaObject(Kind::Activity);
}

JavaObject JavaObject::CallObject(std::string_view method) const {
    Record record(JournalEntry::Call::CallObject, className(), method, {});
    if (isNull()) record.Raise("java.lang.NullPointerException");
    record.FailIfAsked();
    if (kind_ == Kind::Activity && method == "getPackageManager") {
        record.Answer(kPackageManagerClass);
        return JavaObject(Kind::PackageManager);
    }
    record.Raise("java.lang.NoSuchMethodError: " + std::string(method));
}

JavaObject JavaObject::CallObject(std::string_view method, std::string_view argument) const {
    Record record(JournalEntry::Call::CallObject, className(), method, std::string(argument));
    if (isNull()) record.Raise("java.lang.NullPointerException");
    record.FailIfAsked();
    if (kind_ == Kind::PackageManager && method == "getLaunchIntentForPackage") {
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
        record.Answer("true");
        // A copy: the handler may replace itself.
        const Platform::BackgroundHandler handler = state().backgroundHandler;
        if (handler) handler();
        return true;
    }
    record.Raise("java.lang.NoSuchMethodError: " + std::string(method));
}

void Platform::InstallPackage(std::string packageName, bool launchable) {
    UninstallPackage(packageName);
    state().packages.push_back(Package{std::move(packageName), launchable});
}

void Platform::UninstallPackage(std::string_view packageName) {
    std::erase_if(state().packages, [&](const Package& p) { return p.name == packageName; });
}

void Platform::SetInstalledPackages(std::vector<std::string> launchablePackages) {
    state().packages.clear();
    for (std::string& name : launchablePackages) InstallPackage(std::move(name));
}

void Platform::SetFailingMember(std::string member) { state().failingMember = std::move(member); }

void Platform::SetBackgroundHandler(BackgroundHandler handler) { state().backgroundHandler = std::move(handler); }

int Platform::backgroundMoves() { return state().backgroundMoves; }

const std::vector<JournalEntry>& Platform::journal() { return state().journal; }

void Platform::ClearJournal() { state().journal.clear(); }

void Platform::Reset() { state() = State{}; }

std::string_view CallName(JournalEntry::Call call) {
    switch (call) {
        case JournalEntry::Call::GetStaticObject: return "GetStaticObject";
        case JournalEntry::Call::CallObject: return "CallObject";
        case JournalEntry::Call::CallBool: return "CallBool";
    }
    return "?";
}

}  // namespace android
