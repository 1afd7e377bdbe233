#pragma once

#include <string>

// Where the outbound links go: the publisher's social accounts. Read from the settings asset "LinkSettings".
struct LinkSettings {
    std::string instagramPackage;     // the Instagram app's Android package name
    std::string instagramScheme;      // the Instagram app's deep-link scheme
    std::string instagramHandle;      // the publisher's account handle
    std::string instagramProfileUrl;  // the profile's web page
    std::string tiktokProfileUrl;

    static constexpr const char* kResourcePath = "LinkSettings";

    // Loaded once; fields missing from the asset stay empty.
    static const LinkSettings& Get();
    static LinkSettings Parse(const std::string& resourcePath);
    // Forgets the loaded settings, so that the next Get reads the asset again (tests).
    static void Reload();

    // <scheme>://user?username=<handle>, the handle escaped for a query.
    std::string InstagramDeepLink() const;
};
