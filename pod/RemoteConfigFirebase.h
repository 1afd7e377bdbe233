#pragma once

#include <memory>

#include "engine/Routine.h"
#include "pod/IConfigReader.h"
#include "pod/IRemoteConfig.h"

namespace RookGamePod {

// The remote configuration on Firebase's default instance: defaults, then a fetch that reuses values younger
// than an hour, activates what it brought and hands itself back as the reader; a null reader means nothing
// new was activated.
class RemoteConfigFirebase : public IRemoteConfig,
                             public IConfigReader,
                             public std::enable_shared_from_this<RemoteConfigFirebase> {
  public:
    static constexpr double kCacheExpirationSeconds = 3600;

    engine::Task<> _setDefaultsTask = engine::Task<>::CompletedTask();

    RemoteConfigFirebase();

    // Returns at once; a Fetch after it waits until the defaults are in place.
    void SetDefaults(const Defaults& defaults) override;
    // Returns at once; the callback comes on a later frame. An error in the sequence (a null callback
    // included) goes to the log, and the callback is not called.
    void Fetch(FetchCallback onFetchComplete) override;

    std::vector<std::string> keys() const override;
    // The value read as 64 bits, of which the low 32 are kept: 2^32 + 10 reads 10. 0 for an unknown key.
    std::int32_t GetInt(const std::string& key) const override;

  private:
    static engine::Task<> FetchSequence(std::shared_ptr<RemoteConfigFirebase> self, engine::Task<> defaults,
                                        FetchCallback onFetchComplete);
};

}  // namespace RookGamePod
