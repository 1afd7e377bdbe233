#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace engine {

// Values of Application::sleepTimeout besides a number of seconds.
struct SleepTimeout {
    static constexpr int NeverSleep = -1;
    static constexpr int SystemSetting = -2;
};

enum class NetworkReachability { NotReachable, ReachableViaCarrier, ReachableViaLocalArea };

// Application control. Backends install what the platform offers (URL handler, reachability, language);
// everything else is plain state that the frame loop and the game read.
class Application {
public:
    using UrlOpener = std::function<void(const std::string& url)>;

    // Asks the frame loop to stop after the current frame.
    static void Quit();
    static bool isQuitting();

    // Hands the address to the installed opener. The default opener only logs "open url: <url>"; nothing
    // is ever passed to a shell.
    static void OpenURL(std::string_view url);
    // An empty function restores the default opener.
    static void SetUrlOpener(UrlOpener opener);
    // The last address given to OpenURL, whichever opener handled it.
    static const std::string& lastOpenedUrl();

    // The build's version, e.g. "1.0.0".
    static std::string version();
    // The package name, "com.brenvik.gyrelance" unless set.
    static const std::string& identifier();
    static void SetIdentifier(std::string identifier);

    // Frames per second the loop aims at; -1 leaves it to the backend.
    static int targetFrameRate();
    static void SetTargetFrameRate(int framesPerSecond);

    // Seconds without input before the display may dim, or a SleepTimeout value.
    static int sleepTimeout();
    static void SetSleepTimeout(int value);

    // Whether development-only diagnostics run. From the build, unless a test overrides it.
    static bool isDevelopmentBuild();
    static void SetDevelopmentBuild(bool value);

    // This build always plays as the Android build.
    static std::string_view platform() { return "Android"; }
    // The operating system's description as the platform reports it ("... / API-<level> ...").
    static const std::string& operatingSystem();
    static void SetOperatingSystem(std::string description);

    static NetworkReachability internetReachability();
    static void SetInternetReachability(NetworkReachability value);

    // The device language by name ("English", "German", ...; "Unknown" when not recognised).
    static const std::string& systemLanguage();
    static void SetSystemLanguage(std::string language);
    // Name of the language of a locale string such as "de_DE.UTF-8" or "pt-BR".
    static std::string LanguageFromLocale(std::string_view locale);

    // Back to the start-up state: no quit pending, default opener, settings from the build and environment.
    static void Reset();
};

}  // namespace engine
