#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The command line of the gyrelance executable.
struct Options {
    bool help = false;
    bool version = false;
    bool headless = false;          // no window, even where one could be opened
    std::string dataDir;            // --data-dir
    std::string storeDir;           // --store-dir: the store stand-in's own files (key, accounts)
    std::string script;             // --script: input script for the headless run or the screenshot
    double seconds = -1;            // --seconds: stop the headless run after this many real seconds
    std::optional<unsigned long long> seed;  // --seed: the engine's random source
    std::string trace;              // --trace FILE: one JSON line per game moment
    std::string screenshot;         // --screenshot FILE.png
    double screenshotAfter = 1.0;   // --after SECONDS (game time)
    int windowWidth = 0;            // --window WxH: the window's size (0: the backend's own)
    int windowHeight = 0;
    std::string lang;               // --lang TAG: the device language, instead of the environment's
    bool consentService = false;    // --consent-flow cmp: the pod asks through the consent service
    std::string adsProfile;         // --ads PROFILE: the ad simulation's profile (fill, nofill, offline, slow, flaky)
    std::vector<std::string> command;  // a subcommand and its words ("levels validate ...")
};

// The longest run a time option may ask for: a day. Larger values would make runs that never end.
constexpr double kLongestRunSeconds = 86400;

// The checked reading of every numeric option: a plain decimal number (an exponent allowed; no hex, no inf
// or nan, no sign other than a leading minus, nothing around it) from `low` to `high`, or nothing.
std::optional<double> ReadDecimal(std::string_view text, double low, double high);
// A directory option's value: not empty, and neither it nor the nearest part of it that exists is anything
// but a directory. On an error answers its text, naming the option.
std::optional<std::string> CheckDirectoryOption(std::string_view option, const std::string& value);

// Reads argv; on an error answers its text (naming the argument).
std::optional<std::string> ParseOptions(int argc, char** argv, Options& out);
std::string UsageText();
