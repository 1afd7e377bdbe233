#pragma once

#include <optional>
#include <string>
#include <string_view>

// The consent window's per-build settings, a read-only asset in resources under "UserConsentSettings".
// Images are sprite names the backend paints; the window template is a registered template's load path.
class UserConsentSettings {
public:
    static constexpr const char* GDPRSettingsFileName = "UserConsentSettings";

    bool isCmpEnabled = false;
    bool ignoreCMPDate = false;
    std::string termsLink;
    std::string privacyLink;
    std::string companyName;
    std::string companyLogo;
    std::string brandLogo;  // empty: no brand logo
    std::string popupTemplate;
    // Where the connectivity check sends its request.
    std::string connectionCheckLink;

    bool IsCmpEnabled() const { return isCmpEnabled; }
    // Set, or a development build.
    bool IgnoreCmpDate() const;
    bool IsUnderAgeOfConsent() const { return false; }
    const std::string& TermsLink() const { return termsLink; }
    const std::string& PrivacyLink() const { return privacyLink; }
    const std::string& CompanyName() const { return companyName; }
    const std::string& CompanyLogo() const { return companyLogo; }
    const std::string& BrandLogo() const { return brandLogo; }
    const std::string& PopupTemplate() const { return popupTemplate; }
    const std::string& ConnectionCheckLink() const { return connectionCheckLink; }

    // The record in this JSON text; nothing, with the reason in *error, when it is not an object or a field
    // has the wrong kind of value.
    static std::optional<UserConsentSettings> Parse(std::string_view json, std::string* error = nullptr);
    // From resources; nothing when the asset is missing or unreadable (the resource loader names it).
    static std::optional<UserConsentSettings> Load();

    // Only http and https addresses are opened or fetched.
    static bool IsWebAddress(std::string_view address);
};
