/*
 * Loads the receipt-checking settings from a JSON file under the data directory, giving either a
 * complete pair of values or nothing.
 */
#include "monetization/PurchaseSettings.h"

#include <fstream>
#include <sstream>

#include "engine/Json.h"
#include "engine/Paths.h"

std::filesystem::path PurchaseSettings::File() { return engine::DataDirectory() / "settings" / "purchasing.json"; }

std::optional<PurchaseSettings> PurchaseSettings::Load(std::string* error) {
    const std::filesystem::path file = File();
    // Each failure leaves through here, so the reason starts with the file's path. The caller may
    // pass a null error pointer to ignore it.
    auto fail = [&](const std::string& why) -> std::optional<PurchaseSettings> {
        if (error) *error = file.string() + ": " + why;
        return std::nullopt;
    };
    std::ifstream in(file, std::ios::binary);
    if (!in) return fail("cannot be read");
    std::stringstream text;
    text << in.rdbuf();
    std::string why;
    const std::optional<engine::Json::Value> value = engine::Json::Parse(text.str(), &why);
    if (!value || !value->is_object()) return fail(value ? "not a JSON object" : "not JSON (" + why + ")");
    PurchaseSettings settings;
    // A missing key becomes an empty string, so the tests below reject absent and empty values
    // alike.
    settings.googlePlayPublicKey = engine::Json::Get(*value, "googlePlayPublicKey", "");
    settings.applicationIdentifier = engine::Json::Get(*value, "applicationIdentifier", "");
    if (settings.googlePlayPublicKey.empty()) return fail("has no \"googlePlayPublicKey\"");
    if (settings.applicationIdentifier.empty()) return fail("has no \"applicationIdentifier\"");
    return settings;
}
