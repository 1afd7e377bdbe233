/*
 * Builds the consent settings from a JSON asset, and judges whether a text is a web address. Load
 * fetches the asset's text and passes it to Parse, which fills a fresh record through the two
 * ReadField overloads, picked by the field's type. A key that is absent keeps the record's
 * default, while a value of the wrong kind rejects the whole record.
 */
#include "consent/UserConsentSettings.h"

#include <algorithm>
#include <cctype>

#include "engine/Application.h"
#include "engine/Json.h"
#include "engine/Log.h"
#include "engine/Resources.h"

namespace {

// True means carry on, also when the key is absent. Unlike the string overload it makes no
// allowance for null, which is refused as not a boolean.
bool ReadField(const engine::Json::Value& record, const char* key, bool& field, std::string* error) {
    const engine::Json::Value* value = engine::Json::Field(record, key);
    if (!value) return true;
    if (!value->is_boolean()) {
        if (error) *error = std::string("\"") + key + "\" must be true or false";
        return false;
    }
    field = value->get<bool>();
    return true;
}

bool ReadField(const engine::Json::Value& record, const char* key, std::string& field, std::string* error) {
    const engine::Json::Value* value = engine::Json::Field(record, key);
    if (!value || value->is_null()) return true;
    if (!value->is_string()) {
        if (error) *error = std::string("\"") + key + "\" must be a string";
        return false;
    }
    field = value->get<std::string>();
    return true;
}

}  // namespace

bool UserConsentSettings::IgnoreCmpDate() const { return ignoreCMPDate || engine::Application::isDevelopmentBuild(); }

std::optional<UserConsentSettings> UserConsentSettings::Parse(std::string_view json, std::string* error) {
    std::string reason;
    const auto parsed = engine::Json::Parse(json, &reason);
    if (!parsed) {
        if (error) *error = reason;
        return std::nullopt;
    }
    if (!parsed->is_object()) {
        if (error) *error = "the settings must be a JSON object";
        return std::nullopt;
    }
    UserConsentSettings s;
    // The chain stops at the first field that fails, so *error names that one and no later field
    // overwrites it.
    const bool ok = ReadField(*parsed, "isCmpEnabled", s.isCmpEnabled, error) &&
                    ReadField(*parsed, "ignoreCMPDate", s.ignoreCMPDate, error) &&
                    ReadField(*parsed, "termsLink", s.termsLink, error) &&
                    ReadField(*parsed, "privacyLink", s.privacyLink, error) &&
                    ReadField(*parsed, "companyName", s.companyName, error) &&
                    ReadField(*parsed, "companyLogo", s.companyLogo, error) &&
                    ReadField(*parsed, "brandLogo", s.brandLogo, error) &&
                    ReadField(*parsed, "popupTemplate", s.popupTemplate, error) &&
                    ReadField(*parsed, "connectionCheckLink", s.connectionCheckLink, error);
    if (!ok) return std::nullopt;
    return s;
}

std::optional<UserConsentSettings> UserConsentSettings::Load() {
    // A missing asset ends here without an error line from this method; text that fails to parse
    // is logged below.
    if (!engine::Resources::Exists(GDPRSettingsFileName)) return std::nullopt;
    const auto text = engine::Resources::LoadText(GDPRSettingsFileName);
    if (!text) return std::nullopt;
    std::string error;
    auto settings = Parse(*text, &error);
    if (!settings) engine::Log::Error(std::string("resource '") + GDPRSettingsFileName + "': " + error);
    return settings;
}

bool UserConsentSettings::IsWebAddress(std::string_view address) {
    std::string lower(address.substr(0, std::min<std::size_t>(address.size(), 8)));
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    const bool scheme = lower.starts_with("https://") || lower.starts_with("http://");
    if (!scheme) return false;
    const std::size_t host = address.find("//") + 2;
    if (host >= address.size() || address[host] == '/') return false;
    // No spaces or control characters: the address goes to a browser or a request as it stands.
    return std::none_of(address.begin(), address.end(), [](char c) { return static_cast<unsigned char>(c) <= ' '; });
}
