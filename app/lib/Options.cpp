/*
 * Turns the words of the command line into an Options record and refuses bad ones with a one-line
 * message. ParseOptions walks argv once, and the other readers here check single values for it:
 * decimals, directories, times, sizes and language tags. Errors travel as an optional string,
 * where an empty optional means success, so a caller tests the result and prints it if it is set.
 * The first plain word switches the walk into subcommand mode, which makes the order of arguments
 * matter.
 */
#include "app/lib/Options.h"

#include <algorithm>

#include <charconv>
#include <cmath>
#include <filesystem>
#include <system_error>

#include "platform/admediation/SimulationSettings.h"

std::optional<double> ReadDecimal(std::string_view text, double low, double high) {
    // from_chars reads no hex in this format and no leading '+' or space, but does read "inf" and "nan".
    double value = 0;
    // The end pointer is what makes the whole text count: "5s" parses as 5 but stops at the 's',
    // so it is refused below.
    const char* end = text.data() + text.size();
    const auto [p, ec] = std::from_chars(text.data(), end, value, std::chars_format::general);
    // NaN has to be dropped here, because both range comparisons below are false for it and would
    // let it through.
    if (text.empty() || ec != std::errc() || p != end || !std::isfinite(value)) return std::nullopt;
    if (value < low || value > high) return std::nullopt;
    return value;
}

// Only looks at the disk and creates nothing. A path that does not exist yet passes as long as the
// nearest existing part above it is a directory.
std::optional<std::string> CheckDirectoryOption(std::string_view option, const std::string& value) {
    const std::string name(option);
    if (value.empty()) return name + " needs a directory, not an empty name";
    // The nearest part of the path that exists must be a directory for the rest to be made in it.
    std::filesystem::path part = value;
    std::error_code error;
    // Climbs from the full path towards its root until something exists. A relative "a/b" with
    // neither part present shrinks to "a" and then to an empty path, which ends the loop and
    // passes.
    while (!part.empty() && !std::filesystem::exists(std::filesystem::symlink_status(part, error))) {
        const std::filesystem::path up = part.parent_path();
        // A root is its own parent, so without this a root that does not exist would keep the loop
        // going forever.
        if (up == part) break;
        part = up;
    }
    if (!part.empty() && std::filesystem::exists(part, error) && !std::filesystem::is_directory(part, error)) {
        // The longer message is for a blocked parent: for "/tmp/f/x" where "/tmp/f" is a plain
        // file, it names both the value and "/tmp/f".
        return part == std::filesystem::path(value) ? name + " '" + value + "' is not a directory"
                                                    : name + " '" + value + "': '" + part.string() +
                                                          "' is not a directory";
    }
    return std::nullopt;
}

namespace {
// Seconds of a time option, checked; the error names the option and the value.
std::optional<std::string> ReadSeconds(const char* option, const std::optional<std::string>& text, double& out) {
    // A missing value and an unreadable one take the same path; the missing one shows as '' in the
    // message. `out` changes only on success.
    const auto value = text ? ReadDecimal(*text, 0, kLongestRunSeconds) : std::nullopt;
    if (!value)
        return std::string(option) + " needs a number of seconds from 0 to " +
               std::to_string(static_cast<long long>(kLongestRunSeconds)) + ", not '" + text.value_or("") + "'";
    out = *value;
    return std::nullopt;
}

// "540x960": two whole numbers, each from 1 to 16384.
bool ReadSize(const std::string& text, int& width, int& height) {
    // Splits at the first 'x'. In "540x960x2" the second number stops at the next 'x' short of the
    // end, so the size is refused; "x960" fails on its empty first number.
    const std::size_t x = text.find('x');
    if (x == std::string::npos) return false;
    auto read = [](const char* begin, const char* end, int& out) {
        auto [p, ec] = std::from_chars(begin, end, out);
        return ec == std::errc() && p == end && out >= 1 && out <= 16384;
    };
    int w = 0, h = 0;
    if (!read(text.data(), text.data() + x, w) || !read(text.data() + x + 1, text.data() + text.size(), h)) return false;
    // Written only once both halves are good, so a refused size leaves the caller's width and
    // height as they were.
    width = w;
    height = h;
    return true;
}
// "pt-BR", "de", "zh_Hant_TW": letters and digits in parts of 1 to 8, joined by '-' or '_', the first of
// letters only.
bool ReadLanguageTag(const std::string& text) {
    if (text.empty() || text.size() > 35) return false;
    std::size_t part = 0, length = 0;
    for (char c : text) {
        if (c == '-' || c == '_') {
            // An empty part is refused, as in "pt--BR" or "-BR".
            if (length == 0) return false;
            ++part;
            length = 0;
            continue;
        }
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        const bool digit = c >= '0' && c <= '9';
        // Digits count only after the first separator: "es-419" passes and "4es" does not.
        if (!letter && !(digit && part > 0)) return false;
        if (++length > 8) return false;
    }
    // Zero here means the tag ended in a separator, as in "pt-".
    return length > 0;
}
}  // namespace

// Fills `out` as it goes, so after an error the options read before it are already set. A repeated
// option keeps its last value, while command words accumulate.
std::optional<std::string> ParseOptions(int argc, char** argv, Options& out) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Takes the next word and moves the loop's own index past it, so call it once per option.
        // The word is taken whatever it looks like: "--trace --headless" names a trace file
        // "--headless".
        auto value = [&](const char* name) -> std::optional<std::string> {
            if (i + 1 >= argc) return std::nullopt;
            (void)name;
            return std::string(argv[++i]);
        };
        // Options of the program itself must come before the subcommand. In "levels show 3 --seed
        // 7" the last two words join the command and `seed` stays unset.
        if (!out.command.empty()) {
            // Everything after a subcommand belongs to it, except the data directory.
            if (arg == "--data-dir") {
                auto v = value("--data-dir");
                if (!v) return "--data-dir needs a directory";
                if (auto error = CheckDirectoryOption(arg, *v)) return error;
                out.dataDir = *v;
            } else {
                out.command.push_back(arg);
            }
            continue;
        }
        if (arg == "-h" || arg == "--help") {
            // Reading goes on after this flag, so a bad argument later on still answers an error.
            out.help = true;
        } else if (arg == "--version") {
            out.version = true;
        } else if (arg == "--headless") {
            out.headless = true;
        } else if (arg == "--data-dir") {
            auto v = value(arg.c_str());
            if (!v) return "--data-dir needs a directory";
            if (auto error = CheckDirectoryOption(arg, *v)) return error;
            out.dataDir = *v;
        } else if (arg == "--store-dir") {
            auto v = value(arg.c_str());
            if (!v) return "--store-dir needs a directory";
            if (auto error = CheckDirectoryOption(arg, *v)) return error;
            out.storeDir = *v;
        } else if (arg == "--script") {
            auto v = value(arg.c_str());
            if (!v || v->empty()) return "--script needs a file";
            std::error_code error;
            // A file that does not exist passes here, since only a directory is refused.
            if (std::filesystem::is_directory(*v, error)) return "--script '" + *v + "' is a directory, not a file";
            out.script = *v;
        } else if (arg == "--seconds") {
            if (auto error = ReadSeconds("--seconds", value(arg.c_str()), out.seconds)) return error;
        } else if (arg == "--seed") {
            auto v = value(arg.c_str());
            unsigned long long s = 0;
            if (!v) return "--seed needs a whole number";
            auto [p, ec] = std::from_chars(v->data(), v->data() + v->size(), s);
            // Reading into an unsigned type accepts no minus sign, and a number too large for the
            // type sets `ec`, so neither wraps round to another seed.
            if (ec != std::errc() || p != v->data() + v->size()) return "--seed needs a whole number, not '" + *v + "'";
            out.seed = s;
        } else if (arg == "--trace") {
            auto v = value(arg.c_str());
            if (!v || v->empty()) return "--trace needs a file name";
            out.trace = *v;
        } else if (arg == "--screenshot") {
            auto v = value(arg.c_str());
            if (!v) return "--screenshot needs a file name";
            out.screenshot = *v;
        } else if (arg == "--after") {
            if (auto error = ReadSeconds("--after", value(arg.c_str()), out.screenshotAfter)) return error;
        } else if (arg == "--window") {
            auto v = value(arg.c_str());
            if (!v || !ReadSize(*v, out.windowWidth, out.windowHeight))
                return "--window needs a size such as 540x960, not '" + v.value_or("") + "'";
        } else if (arg == "--lang") {
            auto v = value(arg.c_str());
            if (!v || !ReadLanguageTag(*v)) return "--lang needs a language tag such as pt-BR, not '" + v.value_or("") + "'";
            out.lang = *v;
        } else if (arg == "--consent-flow") {
            auto v = value(arg.c_str());
            if (!v || (*v != "gdpr" && *v != "cmp")) return "--consent-flow needs gdpr or cmp, not '" + v.value_or("") + "'";
            out.consentService = *v == "cmp";
        } else if (arg == "--ads") {
            auto v = value(arg.c_str());
            // The accepted names come from the simulation itself, so this check and its message
            // follow any profile added there.
            const std::vector<std::string> profiles = admediation::SimulationSettings::ProfileNames();
            if (!v || std::find(profiles.begin(), profiles.end(), *v) == profiles.end()) {
                std::string names;
                for (const std::string& name : profiles) names += (names.empty() ? "" : ", ") + name;
                return "--ads needs one of " + names + ", not '" + v.value_or("") + "'";
            }
            out.adsProfile = *v;
        } else if (!arg.empty() && arg[0] == '-') {
            return "unknown option '" + arg + "' (see --help)";
        } else {
            // The first plain word lands here and starts the subcommand; from the next argument
            // on, the branch at the top of the loop takes over.
            out.command.push_back(arg);
        }
    }
    return std::nullopt;
}

// The profile names and defaults are typed into this text by hand, so a change to them elsewhere
// has to be repeated here.
std::string UsageText() {
    return R"(usage: gyrelance [options]
       gyrelance levels show N [--player-seed S]
       gyrelance levels validate [--pack PATH] [--chart FILE.svg]
       gyrelance levels play N --taps T1,T2,...
       gyrelance prefs list|get KEY|set KEY int|float|string VALUE|delete KEY

options:
  --headless             run without a window (input from --script, stop after --seconds)
  --script FILE          input script; a scripted run has no window, except to take a --screenshot
  --seconds N            stop after N seconds (a headless run stops after 5 without a script)
  --seed N               seed of the game's random source
  --data-dir DIR         where the player's data is kept (default $XDG_DATA_HOME/gyrelance)
  --store-dir DIR        where the purchase store keeps its key and what each account owns (default
                         DATA-DIR/store); share it between data directories to restore a purchase
  --screenshot FILE.png  write what the window shows after --after SECONDS of the run, then quit
  --trace FILE           write one JSON line per game moment (screens, level start, throw, hit, strike,
                         complete, fail, rescue offer, ads, analytics records, preference saves)
  --window WxH           size of the window (default 540x960)
  --lang TAG             the device language, e.g. pt-BR (default: from LC_ALL, LC_MESSAGES or LANG)
  --consent-flow FLOW    gdpr (default): the consent window alone; cmp: the consent service, with the
                         consent-management platform's form where it is needed
  --ads PROFILE          the ad network's simulation: fill (default), nofill, offline, slow or flaky
  --version              print the version
)";
}
