#pragma once

#include <string>

// The two Android platform operations the game needs, through the engine's bridge to the platform's classes.
class AndroidUtils {
public:
    // True when another application with this package name is installed and can be launched. Whatever
    // fails on the platform side answers false.
    static bool CheckIfAppInstalled(const std::string& packageName);
    // Moves the game's task to the background without closing it.
    static void SendAppToBackground();
};
