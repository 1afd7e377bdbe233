/*
 * Runs one `gyrelance prefs` command against the preference store in the data directory. The
 * arguments are checked in full before the store is opened, so a malformed command answers 2 and
 * changes nothing. Then follow, in an order the later steps rely on, the check that a store
 * exists, the data directory lock, the redirected log and the store itself. Results go to `out`
 * and complaints to `err`; the two editing commands end in Saved, which turns the outcome of the
 * write into the exit status.
 */
#include "app/lib/PrefsCommand.h"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <iostream>
#include <limits>
#include <optional>
#include <sstream>
#include <string_view>
#include <variant>

#include "engine/DataDirectoryLock.h"
#include "engine/Log.h"
#include "engine/Paths.h"
#include "engine/Prefs.h"
#include "progress/EncryptionHandler.h"

namespace {

constexpr const char* kUsage =
    "usage: gyrelance prefs list [--data-dir D]\n"
    "       gyrelance prefs get KEY [--data-dir D]\n"
    "       gyrelance prefs set KEY int|float|string VALUE [--data-dir D]\n"
    "       gyrelance prefs delete KEY [--data-dir D]\n";

// Keys whose strings hold the scrambled progress.
bool IsProgressKey(std::string_view key) { return key == "LEVELS-CROSSED-NEW" || key == "LEVELS-CROSSED"; }

// The names are the words that set accepts as a kind. Whatever is neither int nor float counts as
// a string, here and in Show, so a further alternative in Value would be mislabelled here and make
// std::get throw there.
const char* KindOf(const engine::MemoryPrefs::Value& value) {
    if (std::holds_alternative<int>(value)) return "int";
    if (std::holds_alternative<float>(value)) return "float";
    return "string";
}

std::string Show(std::string_view key, const engine::MemoryPrefs::Value& value) {
    std::ostringstream text;
    if (const int* i = std::get_if<int>(&value)) {
        text << *i;
    } else if (const float* f = std::get_if<float>(&value)) {
        // Enough digits to read back the same float.
        text.precision(std::numeric_limits<float>::max_digits10);
        // At nine significant digits 0.1f shows as 0.100000001, while 0.5f stays 0.5 because the
        // default format drops trailing zeros.
        text << *f;
    } else {
        const std::string& s = std::get<std::string>(value);
        text << s;
        // The stored text stays first and unchanged; the decoded form follows after a tab.
        if (IsProgressKey(key)) text << "\t(progress " << EncryptionHandler::Decrypt(s) << ")";
    }
    return text.str();
}

// The whole text must be the number: "12abc" leaves p short of the end, "99999999999" sets ec as
// out of range, and from_chars takes neither a leading plus nor leading spaces.
std::optional<int> ReadInt(const std::string& text) {
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [p, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc() || p != end) return std::nullopt;
    return value;
}

std::optional<float> ReadFloat(const std::string& text) {
    float value = 0;
    const char* end = text.data() + text.size();
    // General format only: no hex floats, and no infinities or NaN, which a store of settings never holds.
    const auto [p, ec] = std::from_chars(text.data(), end, value, std::chars_format::general);
    // from_chars reads "inf" and "nan" even in the general format, so only isfinite refuses them.
    // "1e50" overflows a float and fails through ec; "0x10" fails because reading stops at the x.
    if (text.empty() || ec != std::errc() || p != end || !std::isfinite(value)) return std::nullopt;
    return value;
}

// The store of the data directory, or nothing (said on err) when a command that reads finds none.
bool StoreExists(std::ostream& err) {
    const std::filesystem::path file = engine::DataDirectory() / engine::SqlitePrefs::kFileName;
    // With an error code the test does not throw: a path that cannot be examined counts as no
    // store.
    std::error_code error;
    if (std::filesystem::is_regular_file(file, error)) return true;
    err << "gyrelance prefs: no preference store at " << file.string() << '\n';
    return false;
}

// Lines the store itself logs (a damaged file moved aside, a failed save) go to err, so that the tester sees them.
class LogToStream {
public:
    explicit LogToStream(std::ostream& err) {
        engine::Log::SetOutput([&err](engine::LogLevel, std::string_view text) { err << text << '\n'; });
    }
    ~LogToStream() { engine::Log::SetOutput({}); }
    LogToStream(const LogToStream&) = delete;
    LogToStream& operator=(const LogToStream&) = delete;
};

// Success is read from the store's state after Save: one that is still dirty, or not persistent,
// counts as unwritten and answers 1.
int Saved(engine::SqlitePrefs& store, std::ostream& err) {
    store.Save();
    if (store.dirty() || !store.persistent()) {
        err << "gyrelance prefs: could not write " << store.file().string() << '\n';
        return 1;
    }
    return 0;
}

}  // namespace

int RunPrefsCommand(const std::vector<std::string>& args) { return RunPrefsCommand(args, std::cout, std::cerr); }

int RunPrefsCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (args.empty()) {
        err << "gyrelance prefs: needs a command: list, get, set or delete\n" << kUsage;
        return 2;
    }
    const std::string& command = args[0];
    if (command == "--help" || command == "-h" || command == "help") {
        out << kUsage;
        return 0;
    }
    // The count includes the command word itself: "get KEY" is 2 words, "set KEY int 5" is 4.
    const auto needs = [&](std::size_t words, const char* form) -> bool {
        if (args.size() == words) return true;
        err << "gyrelance prefs " << command << ": needs " << form << '\n' << kUsage;
        return false;
    };
    if (command != "list" && command != "get" && command != "set" && command != "delete") {
        err << "gyrelance prefs: unknown command '" << command << "' (list, get, set or delete)\n";
        return 2;
    }
    if (command == "list" && !needs(1, "no arguments")) return 2;
    if ((command == "get" || command == "delete") && !needs(2, "one key")) return 2;
    if (command == "set" && !needs(4, "a key, a kind (int, float or string) and a value")) return 2;
    // The game names every key it stores; an empty one is no key of its, and no person could ask for it again.
    if (command != "list" && args[1].empty()) {
        err << "gyrelance prefs " << command << ": the key must not be empty\n";
        return 2;
    }

    // Filled only for set, and before the store is opened, so that a value that does not parse
    // leaves the store alone.
    std::optional<engine::MemoryPrefs::Value> newValue;
    if (command == "set") {
        const std::string& kind = args[2];
        const std::string& text = args[3];
        if (kind == "int") {
            if (auto v = ReadInt(text)) newValue = *v;
            else {
                err << "gyrelance prefs set: an int value must be a whole number from " << std::numeric_limits<int>::min()
                    << " to " << std::numeric_limits<int>::max() << ", not '" << text << "'\n";
                return 2;
            }
        } else if (kind == "float") {
            if (auto v = ReadFloat(text)) newValue = *v;
            else {
                err << "gyrelance prefs set: a float value must be a finite decimal number, not '" << text << "'\n";
                return 2;
            }
        } else if (kind == "string") {
            newValue = text;
        } else {
            err << "gyrelance prefs set: the kind must be int, float or string, not '" << kind << "'\n";
            return 2;
        }
    }
    // Only set may go on without a store, since it can write the first value.
    if (command != "set" && !StoreExists(err)) return 1;
    // A running game holds its store in memory and writes it back: an edit now would be lost or would undo
    // the game's own, and what list shows would be stale.
    engine::DataDirectoryLock lock;
    if (std::string problem; !lock.Acquire(engine::DataDirectory(), problem)) {
        err << "gyrelance prefs: " << problem << '\n';
        return 1;
    }

    // Made after the lock and before the store: on return the store is destroyed first, while its
    // messages still reach err, and the lock last.
    LogToStream log(err);
    engine::SqlitePrefs store(engine::DataDirectory());
    if (command == "list") {
        for (const auto& [key, value] : store.values()) out << key << '\t' << KindOf(value) << '\t' << Show(key, value) << '\n';
        return 0;
    }
    const std::string& key = args[1];
    const auto& values = store.values();
    const auto found = values.find(key);
    if (command == "set") {
        // Each set whose value did not parse has returned 2 by now, so newValue holds one; its
        // alternative picks the setter.
        if (const int* i = std::get_if<int>(&*newValue)) store.SetInt(key, *i);
        else if (const float* f = std::get_if<float>(&*newValue)) store.SetFloat(key, *f);
        else store.SetString(key, std::get<std::string>(*newValue));
        return Saved(store, err);
    }
    // Only get and delete need the key to exist, so deleting the same key twice answers 1 the
    // second time.
    if (found == values.end()) {
        err << "gyrelance prefs " << command << ": no key '" << key << "' in " << store.file().string() << '\n';
        return 1;
    }
    if (command == "get") {
        out << Show(key, found->second) << '\n';
        return 0;
    }
    store.DeleteKey(key);
    return Saved(store, err);
}
