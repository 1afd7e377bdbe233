#pragma once

#include <functional>
#include <map>
#include <string>

#include "engine/Json.h"
#include "pod/IConfigReader.h"

namespace RookGamePod {

// Remote configuration: defaults, then a fetch that answers later.
class IRemoteConfig {
public:
    using Defaults = std::map<std::string, engine::Json::Value>;
    // The reader is null when no fresh values were activated.
    using FetchCallback = std::function<void(IConfigReader* reader)>;

    virtual ~IRemoteConfig() = default;
    virtual void SetDefaults(const Defaults& defaults) = 0;
    virtual void Fetch(FetchCallback onFetchComplete) = 0;
};

}  // namespace RookGamePod
