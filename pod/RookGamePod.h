#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/StaticEvent.h"
#include "engine/Component.h"
#include "engine/Routine.h"
#include "pod/AdDisplayListenerComposite.h"
#include "pod/BusinessEvent.h"
#include "pod/DesignEvent.h"
#include "pod/DisposeContainer.h"
#include "pod/IAdDisplayListener.h"
#include "pod/IAdNetwork.h"
#include "pod/IAnalytics.h"
#include "pod/IConsentManagement.h"
#include "pod/IRemoteConfig.h"
#include "pod/ProgressionEvent.h"
#include "pod/UserPropertyEvent.h"

namespace RookGamePod {

class AnalyticsComposite;
class FirebasePlatform;

// The one object through which the game reaches ads, analytics, remote configuration and consent. Until
// its set-up has built them, records are dropped, no ad network exists and there is no remote
// configuration; callers need not test for that themselves.
class RookGamePod : public engine::Component {
public:
    struct AdUnitIds {
        std::string banner;
        std::string interstitial;
        std::string rewarded;
    };

    // Which consent adapter a new pod makes: the consent window alone, or the consent service with the
    // consent-management platform.
    enum class ConsentFlow { Gdpr, ConsentService };

    // --- settings, set in the scene ---
    static inline bool IsDebug = false;
    static inline ConsentFlow consentFlow = ConsentFlow::Gdpr;
    std::string maxSDKKey;
    AdUnitIds adUnitIdsAndroid;
    AdUnitIds adUnitIdsIos;  // not read by this build
    std::string devKey;
    std::string appID;
    // How the game hears that a rewarded ad has closed, paid out or not; set by the scene, so that the pod
    // knows nothing of the game.
    std::function<void()> onRewardedAdDismissed;
    // And that a rewarded ad asked for could not be shown.
    std::function<void()> onRewardedAdDisplayFailed;

    // --- state ---
    DisposeContainer _disposeContainer;  // what one set-up made, disposed before the next
    std::shared_ptr<IRemoteConfig> _remoteConfig;
    std::shared_ptr<IAdNetwork> _adNetwork;
    std::shared_ptr<IConsentManagement> _consentManagement;
    bool _hasConsent = false;
    std::shared_ptr<FirebasePlatform> _firebase;
    std::shared_ptr<IAnalytics> _adAnalytics;           // ad moments
    std::shared_ptr<IAnalytics> _adRevenueAnalytics;    // ad revenue
    std::shared_ptr<IAnalytics> _revenueAnalytics;      // purchases
    std::shared_ptr<IAnalytics> _progressionAnalytics;  // progression
    std::shared_ptr<IAnalytics> _designAnalytics;       // design records and user properties
    // The analytics services themselves (each once), told the consent answer.
    std::vector<std::shared_ptr<IAnalytics>> _consentServices;
    bool _isAdFree = false;
    // What happens when a full-screen ad takes or releases the screen: the game clock stops first, then
    // the game's own listeners hear of it.
    std::shared_ptr<AdDisplayListenerComposite> _adDisplayReaction;
    static inline RookGamePod* _instance = nullptr;
    // Raised at the end of set-up; subscribers are bound by the scene.
    StaticEvent<> remoteConfigReady;

    RookGamePod();
    ~RookGamePod() override;

    static RookGamePod* instance() { return _instance; }
    // False without an instance, an ad network or a rewarded format.
    static bool isRewardedAdAvailable();

    IAdNetwork* adNetwork() const { return _adNetwork.get(); }
    IRemoteConfig* remoteConfig() const { return _remoteConfig.get(); }

    // Each record goes to its route; before the analytics are set up it is dropped without a word.
    void SendProgression(const ProgressionEvent& progressionEvent);
    void SendIap(const BusinessEvent& businessEvent);
    void SendDesign(const DesignEvent& designEvent);
    void SendProperty(const UserPropertyEvent& userProperty);

    void ShowPrivacySettings();
    void ShowConsentSettings();
    // Where the player manages the use of their data: the platform's privacy options where the consent adapter
    // has them, else the consent window from the settings.
    void ShowDataSettings();
    // The ad SDK's mediation debugger: the ad units, their formats and states.
    void ShowMediationDebugger();

    // Stores the ad-free standing; once an ad network exists, rebuilds it in a routine of its own (without
    // banner and interstitial when ad-free). The same value again changes nothing.
    void SetAdFree(bool adFree);

    // The consent answer, kept for the set-up (Setup) and for a later rebuild of the ad network.
    void HandleConsent(bool consent);
    // An answer changed from the settings (withdrawn, given again, chosen anew in the platform's privacy
    // options): the ad network and the analytics services are told at once, without a new set-up.
    void ConsentChanged(bool consent);
    // Remote configuration, analytics, the ad network, the social SDK, then remoteConfigReady; each step
    // after the previous one has ended, except that the ad network's start and the social SDK are waited
    // for at most kServiceWaitSeconds of game time each (the ad step then ends by itself later).
    engine::Routine Setup(bool adsConsent);
    static constexpr double kServiceWaitSeconds = 10;
    // Five analytics composites, filled with the services when enableAnalytics.
    engine::Routine InitAnalytics(bool enableAnalytics);
    // Disposes the current ad network and builds a new one with its formats, then requests the first ads.
    engine::Routine InitAds(bool adsConsent, std::shared_ptr<IAnalytics> adAnalytics,
                            std::shared_ptr<IAnalytics> adRevenueAnalytics);
    // Disposes the ad network and everything the last set-up registered.
    void Clear();

    // Heard after the clock stop, in the order added.
    void AddAdDisplayListener(std::shared_ptr<IAdDisplayListener> displayListener);
    // A scene component that lives as long as the scene; it must take itself out before it goes.
    void AddAdDisplayListener(IAdDisplayListener* sceneListener);
    void RemoveAdDisplayListener(const IAdDisplayListener* displayListener);

    // Registers what a set-up made for disposal before the next one; answers the same object.
    template <class T>
    std::shared_ptr<T> Reg(std::shared_ptr<T> disposable) {
        _disposeContainer.Add(disposable);
        return disposable;
    }

    void Awake() override;
    // Asks for consent, once.
    void Start() override;

private:
    void DisposeAdNetwork();
    static AnalyticsComposite& Composite(const std::shared_ptr<IAnalytics>& route);
};

}  // namespace RookGamePod
