/*
 * Loads the store's public key from the bundled settings resource, giving either settings with a
 * non-empty key or a reason for the failure.
 */
#include "monetization/PurchaseSettings.h"

#include "engine/Json.h"
#include "engine/Resources.h"

std::optional<PurchaseSettings> PurchaseSettings::Load(std::string* error) {
    // Each failure leaves through here, so the reason names the resource every time; callers that
    // do not want it may pass null.
    auto fail = [&](const std::string& why) -> std::optional<PurchaseSettings> {
        if (error) *error = "resource " + std::string(kResource) + ": " + why;
        return std::nullopt;
    };
    const engine::JsonAsset asset = engine::Resources::LoadJson(kResource);
    if (!asset) return fail("cannot be read");
    if (!asset->is_object()) return fail("not a JSON object");
    PurchaseSettings settings;
    settings.googlePlayPublicKey = engine::Json::Get(*asset, "googlePlayPublicKey", "");
    if (settings.googlePlayPublicKey.empty()) return fail("has no \"googlePlayPublicKey\"");
    return settings;
}
