/*
 * Serves remote configuration from Firebase's default instance, both as the fetcher and as the
 * reader handed to the callback. SetDefaults stores its pending task, and Fetch passes that task
 * to a coroutine which awaits it, fetches, activates on success and then calls back. Values are
 * read straight from Firebase, so no copy of them is held here.
 */
#include "pod/RemoteConfigFirebase.h"

#include "engine/Log.h"
#include "platform/firebase/FirebaseRemoteConfig.h"

namespace RookGamePod {

using firebase::FirebaseRemoteConfig;

RemoteConfigFirebase::RemoteConfigFirebase() {
    engine::Log::Info("Firebase Remote Config Started");
}

void RemoteConfigFirebase::SetDefaults(const Defaults& defaults) {
    FirebaseRemoteConfig::Values values(defaults.begin(), defaults.end());
    _setDefaultsTask = FirebaseRemoteConfig::SetDefaultsAsync(values);
}

void RemoteConfigFirebase::Fetch(FetchCallback onFetchComplete) {
    std::shared_ptr<RemoteConfigFirebase> self = weak_from_this().lock();
    // Without a shared owner, lock() gives null, and this pointer owns nothing: the object must
    // then outlive the sequence. With an owner, the sequence itself keeps the object alive.
    if (!self)
        self = std::shared_ptr<RemoteConfigFirebase>(std::shared_ptr<RemoteConfigFirebase>(), this);
    FetchSequence(std::move(self), _setDefaultsTask, std::move(onFetchComplete));
}

// The parameters are taken by value because the coroutine outlives the Fetch call that started it;
// references would dangle after the first wait.
engine::Task<> RemoteConfigFirebase::FetchSequence(std::shared_ptr<RemoteConfigFirebase> self, engine::Task<> defaults,
                                                   FetchCallback onFetchComplete) {
    // Already complete when SetDefaults was never called, so a fetch without defaults goes
    // straight on.
    co_await defaults;
    co_await FirebaseRemoteConfig::FetchAsync(kCacheExpirationSeconds);
    const firebase::ConfigInfo& info = FirebaseRemoteConfig::info();
    switch (info.lastFetchStatus) {
        case firebase::LastFetchStatus::Success:
            // Activation ends before the callback, so the reader already answers with the fetched
            // values.
            co_await FirebaseRemoteConfig::ActivateAsync();
            onFetchComplete(self.get());
            break;
        case firebase::LastFetchStatus::Failure: {
            [[maybe_unused]] const firebase::FetchFailureReason reason = info.lastFetchFailureReason;
            onFetchComplete(nullptr);
            break;
        }
        default:
            onFetchComplete(nullptr);
            break;
    }
}

std::vector<std::string> RemoteConfigFirebase::keys() const {
    return FirebaseRemoteConfig::Keys();
}

std::int32_t RemoteConfigFirebase::GetInt(const std::string& key) const {
    const std::int64_t value = FirebaseRemoteConfig::GetValue(key).LongValue();
    // Going through unsigned types drops the high bits without a range check: 2^31 comes out as
    // -2147483648, and -1 stays -1.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(value)));
}

}  // namespace RookGamePod
