/*
 * Copies the pod's per-build settings from a JSON asset into the fields of a RookGamePod. ApplyTo
 * reads each field on its own, gathers the names of those it could not read and reports them
 * together in one error line. The shape check on the SDK key only adds a log line and does not
 * affect the result.
 */
#include "pod/PodSettings.h"

#include "engine/Json.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "pod/RookGamePod.h"

namespace RookGamePod {

bool PodSettings::IsWellFormedSdkKey(std::string_view key) {
    // The length is checked first, so an empty key is refused here and the loop sees only keys of
    // the right size.
    if (key.size() != 86) return false;
    for (const unsigned char c : key)
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_'))
            return false;
    return true;
}

bool PodSettings::ApplyTo(RookGamePod& pod, std::string_view resourcePath) {
    const engine::JsonAsset asset = engine::Resources::LoadJson(resourcePath);
    if (!asset) return false;  // Resources has named the asset
    const engine::Json::Value& record = *asset;
    // The path serves only to make the log lines point at the actual file; when none is found, the
    // resource name stands in.
    const auto file = engine::Resources::Find(resourcePath);
    const std::string where = "pod settings " + (file ? file->string() : std::string(resourcePath)) + ": ";
    std::string missing;
    // Carries on after a failure, so one run names every missing field. The full dotted name is
    // passed separately because the key alone, such as "banner", would not tell which object it
    // belongs to.
    auto read = [&](const engine::Json::Value& from, std::string_view key, std::string& field, const std::string& name) {
        if (!engine::Json::Read(from, key, field)) missing += (missing.empty() ? "" : ", ") + name;
    };
    read(record, "maxSDKKey", pod.maxSDKKey, "maxSDKKey");
    read(record, "devKey", pod.devKey, "devKey");
    read(record, "appID", pod.appID, "appID");
    const engine::Json::Value& android = engine::Json::GetObject(record, "adUnitIdsAndroid");
    read(android, "banner", pod.adUnitIdsAndroid.banner, "adUnitIdsAndroid.banner");
    read(android, "interstitial", pod.adUnitIdsAndroid.interstitial, "adUnitIdsAndroid.interstitial");
    read(android, "rewarded", pod.adUnitIdsAndroid.rewarded, "adUnitIdsAndroid.rewarded");
    // An iOS build's identifiers: kept with the settings, not read by this build.
    const engine::Json::Value& ios = engine::Json::GetObject(record, "adUnitIdsIos");
    // The results are ignored on purpose: a missing iOS identifier neither appears in the error
    // line nor turns the return value false.
    engine::Json::Read(ios, "banner", pod.adUnitIdsIos.banner);
    engine::Json::Read(ios, "interstitial", pod.adUnitIdsIos.interstitial);
    engine::Json::Read(ios, "rewarded", pod.adUnitIdsIos.rewarded);
    if (!missing.empty()) engine::Log::Error(where + "missing or not text: " + missing);
    // An empty key gets no complaint about its shape. The message describes the expected form
    // without showing the key itself.
    if (!pod.maxSDKKey.empty() && !IsWellFormedSdkKey(pod.maxSDKKey))
        engine::Log::Error(where + "maxSDKKey is not an 86-character key of letters, digits, '-' and '_'");
    return missing.empty();
}

}  // namespace RookGamePod
