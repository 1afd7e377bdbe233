#pragma once

#include <string>

namespace RookGamePod {

// One ad at the moment of a report. Made fresh for every report and complete before it is handed on, so
// it travels by value. An empty id or adSdkName means the SDK did not say.
struct AdInfo {
    std::string id;                   // the format's ad unit identifier
    std::string networkName = "N/A";  // the network that served the ad
    std::string adSdkName;            // the mediation SDK's short name
    std::string location = "N/A";     // the user's country code as the ad SDK reports it
};

}  // namespace RookGamePod
