#pragma once

#include <optional>
#include <string>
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
    std::vector<std::string> command;  // a subcommand and its words ("levels validate ...")
};

// Reads argv; on an error answers its text (naming the argument).
std::optional<std::string> ParseOptions(int argc, char** argv, Options& out);
std::string UsageText();
