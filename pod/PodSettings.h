#pragma once

#include <string>
#include <string_view>

namespace RookGamePod {

class RookGamePod;

// The pod's per-build settings, supplied with the build as the asset "PodSettings" rather than in code: the
// ad SDK key, the ad unit identifiers and the attribution keys. None of them is ever logged.
class PodSettings {
public:
    static constexpr const char* kResourcePath = "PodSettings";

    // Sets the pod's settings fields from the asset. A missing asset or field leaves the field as it was
    // and says which in one error line; a malformed SDK key is named (never shown) and used as given.
    static bool ApplyTo(RookGamePod& pod, std::string_view resourcePath = kResourcePath);
    // 86 characters of letters, digits, '-' and '_'.
    static bool IsWellFormedSdkKey(std::string_view key);
};

}  // namespace RookGamePod
