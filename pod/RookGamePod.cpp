/*
 * Takes the pod from the player's consent answer to running analytics and ads. Start asks the
 * consent handler, and its answer starts the Setup routine, which disposes the old services,
 * prepares Firebase, builds the analytics, starts the ads and finally raises remoteConfigReady.
 * Records sent by the game enter composite routes that InitAnalytics fills with services. A later
 * consent change is passed to the existing services without a new set-up, and SetAdFree repeats
 * only the ad step. These routines spread over many frames, so public calls can arrive while
 * routes and network are still null.
 */
#include "pod/RookGamePod.h"

#include "engine/Log.h"
#include "engine/Time.h"
#include "pod/AdDisplayPause.h"
#include "pod/AnExcludeProductType.h"
#include "pod/AnalyticsComposite.h"
#include "pod/FirebasePlatform.h"
#include "pod/adlisteners/AnalyticsAdListener.h"
#include "pod/adlisteners/AnalyticsAdRevenueListener.h"
#include "pod/custom/AdNetworkApplovin.h"
#include "pod/custom/AnAppsflyerAdRevenue.h"
#include "pod/custom/AnAppsflyerPurchase.h"
#include "pod/custom/AnalyticsAppsflyer.h"
#include "pod/custom/AnalyticsGA.h"
#include "pod/custom/FacebookHandler.h"
#include "pod/custom/SelkCmpConsentManagement.h"
#include "pod/custom/SelkGdprConsentManagement.h"

namespace RookGamePod {

RookGamePod::RookGamePod() : _adDisplayReaction(std::make_shared<AdDisplayListenerComposite>()) {
    // The consent flow is read once, here; changing consentFlow afterwards does not swap the
    // object made from it.
    if (consentFlow == ConsentFlow::ConsentService)
        _consentManagement = std::make_shared<Custom::SelkCmpConsentManagement>();
    else
        _consentManagement = std::make_shared<Custom::SelkGdprConsentManagement>();
    _adDisplayReaction->AddListener(std::make_shared<AdDisplayPause>());
    // The callback holds a bare this, so it must not be called once the pod is destroyed.
    _consentManagement->SetConsentChangedListener([this](bool consent) { ConsentChanged(consent); });
}

RookGamePod::~RookGamePod() {
    // Another pod may have taken over _instance in its own Awake; destroying the older one must
    // not clear that.
    if (_instance == this) _instance = nullptr;
}

void RookGamePod::Awake() {
    // The engine keeps one scene for the whole run, so surviving scene changes needs nothing here.
    _instance = this;
}

// Answers false rather than failing while no pod is awake, no network is stored yet or the
// rewarded format was not set up.
bool RookGamePod::isRewardedAdAvailable() {
    if (!_instance || !_instance->_adNetwork) return false;
    IAdRewarded* rewarded = _instance->_adNetwork->rewarded();
    return rewarded && rewarded->isRewardedAvailable();
}

void RookGamePod::SendProgression(const ProgressionEvent& progressionEvent) {
    // The route is null until InitAnalytics has made it; a record sent before that is dropped, not
    // queued. The other Send methods do the same.
    if (_progressionAnalytics) _progressionAnalytics->SendEvent(&progressionEvent);
}

void RookGamePod::SendIap(const BusinessEvent& businessEvent) {
    if (_revenueAnalytics) _revenueAnalytics->SendEvent(&businessEvent);
}

void RookGamePod::SendDesign(const DesignEvent& designEvent) {
    if (_designAnalytics) _designAnalytics->SendEvent(&designEvent);
}

void RookGamePod::SendProperty(const UserPropertyEvent& userProperty) {
    // User properties share the design route, since AnalyticsFirebase, which handles them, is a
    // member of it.
    if (_designAnalytics) _designAnalytics->SendEvent(&userProperty);
}

void RookGamePod::ShowPrivacySettings() {
    if (_consentManagement) _consentManagement->ShowPrivacySettings();
}

void RookGamePod::ShowConsentSettings() {
    if (_consentManagement) _consentManagement->ShowConsentSettings();
}

void RookGamePod::ShowDataSettings() {
    if (!_consentManagement) return;
    // Without a privacy form of its own, the consent window is the place where the player can
    // change the answer.
    if (_consentManagement->HasPrivacyOptions())
        _consentManagement->ShowPrivacySettings();
    else
        _consentManagement->ShowConsentSettings();
}

void RookGamePod::ShowMediationDebugger() { AdNetworkApplovin::ShowMediationDebugger(); }

void RookGamePod::Start() {
    IConsentHandler* handler = _consentManagement ? _consentManagement->GetHandler() : nullptr;
    // Set-up begins only with the handler's answer, so without a handler nothing is started from
    // here.
    if (handler) handler->HandleConsent([this](bool consent) { HandleConsent(consent); });
}

void RookGamePod::HandleConsent(bool consent) {
    // Stored before the routine starts, because SetAdFree later reads it to rebuild the ads with
    // the current answer.
    _hasConsent = consent;
    engine::Log::Info(std::string("[RookGamePod] consent answer: ") + (consent ? "True" : "False"));
    // Each answer starts a new set-up; the previous one's services are disposed by it.
    StartCoroutine(Setup(consent));
}

void RookGamePod::ConsentChanged(bool consent) {
    engine::Log::Info(std::string("[RookGamePod] consent changed: ") + (consent ? "True" : "False"));
    _hasConsent = consent;
    // The cast gives null both when no network is stored and when it is of another kind; either
    // way only the analytics services are told.
    if (auto* network = dynamic_cast<AdNetworkApplovin*>(_adNetwork.get())) network->SetUserConsent(consent);
    for (const std::shared_ptr<IAnalytics>& service : _consentServices) service->SetConsent(consent);
}

void RookGamePod::SetAdFree(bool adFree) {
    // Repeating the current value must not tear down and rebuild a working ad network.
    if (adFree == _isAdFree) return;
    _isAdFree = adFree;
    // Before the ad step has stored a network the flag is all: that step reads it.
    if (_adNetwork) StartCoroutine(InitAds(_hasConsent, _adAnalytics, _adRevenueAnalytics));
}

void RookGamePod::DisposeAdNetwork() {
    // The cast on a null network gives null, so the first set-up passes through here without
    // effect.
    if (auto* disposable = dynamic_cast<IDisposable*>(_adNetwork.get())) disposable->Dispose();
}

void RookGamePod::Clear() {
    DisposeAdNetwork();
    // With the field null, SetAdFree merely records its flag until the ad step stores the next
    // network.
    _adNetwork = nullptr;
    _consentServices.clear();
    _disposeContainer.DisposeAndClear();
}

engine::Routine RookGamePod::Setup(bool adsConsent) {
    engine::Log::Info(std::string("Setup(adsConsent: ") + (adsConsent ? "True" : "False") + ")");
    Clear();
    _firebase = Reg(std::make_shared<FirebasePlatform>());
    co_await _firebase->Init(this, IsDebug);
    _remoteConfig = _firebase->InitRemoteConfig();
    co_await engine::WaitForSeconds{1};
    co_await InitAnalytics(true);
    // InitAnalytics has been awaited in full, so the list is complete and every service in it
    // receives the answer.
    for (const std::shared_ptr<IAnalytics>& service : _consentServices) service->SetConsent(adsConsent);
    co_await engine::WaitForSeconds{1};
    // The ad network's start waits for internet and the social SDK may never say it has started: set-up
    // waits a while for each, then goes on, so that the remote settings are not lost for the session. The
    // ad step keeps going and the ads start once it ends.
    const engine::Coroutine ads = StartCoroutine(InitAds(adsConsent, _adAnalytics, _adRevenueAnalytics));
    if (ads.running()) {
        const double from = engine::Time::time();
        // Ends when the ad step finishes or the time is up, whichever comes first. The 1e-9
        // absorbs rounding in the subtraction: an elapsed time a hair under the limit counts as
        // reached instead of costing another frame.
        co_await engine::WaitWhile{
                [ads, from] { return ads.running() && engine::Time::time() - from < kServiceWaitSeconds - 1e-9; }};
        // The wait does not say why it ended; a routine still running means that the time ran out.
        if (ads.running())
            engine::Log::Warning("[RookGamePod] the ad network has not started after " +
                                 std::to_string(static_cast<int>(kServiceWaitSeconds)) +
                                 " s (no internet?); set-up goes on, and the ads start when it has");
    }
    if (std::shared_ptr<Custom::FacebookHandler::WaitInstruction> facebook = Custom::FacebookHandler::Init()) {
        // The clock starts afresh, so in the worst case the two waits add up to twice
        // kServiceWaitSeconds.
        const double from = engine::Time::time();
        // The routine's frame holds the wait object; the condition only looks at it.
        const Custom::FacebookHandler::WaitInstruction* waiting = facebook.get();
        co_await engine::WaitWhile{[waiting, from] {
            return waiting->keepWaiting() && engine::Time::time() - from < kServiceWaitSeconds - 1e-9;
        }};
        if (facebook->keepWaiting())
            engine::Log::Warning("[RookGamePod] the Facebook SDK has not started after " +
                                 std::to_string(static_cast<int>(kServiceWaitSeconds)) + " s; set-up goes on");
    } else {
        // A null result means there is nothing to wait for, and a single frame passes instead.
        co_await engine::NextFrame{};
    }
    // The last step, reached even when either wait ran out. It tells listeners that _remoteConfig
    // exists; Setup itself has neither set defaults nor started a fetch.
    if (remoteConfigReady.count() > 0) remoteConfigReady.Raise();
}

engine::Routine RookGamePod::InitAnalytics(bool enableAnalytics) {
    engine::Log::Info("Init Analytics");
    // All five routes are made before the early return and the first wait, so with analytics
    // disabled they exist as composites to which nothing has been added.
    _adAnalytics = Reg(std::make_shared<AnalyticsComposite>());
    _adRevenueAnalytics = Reg(std::make_shared<AnalyticsComposite>());
    _revenueAnalytics = Reg(std::make_shared<AnalyticsComposite>());
    _progressionAnalytics = Reg(std::make_shared<AnalyticsComposite>());
    _designAnalytics = Reg(std::make_shared<AnalyticsComposite>());
    if (!enableAnalytics) co_return;
    co_await engine::WaitForSeconds{0.1};

    // AppsFlyer: the core inside the ad-revenue extension inside the purchase connector, started from outside.
    std::shared_ptr<Custom::IAppsflyerAnalytics> appsflyer =
        std::make_shared<Custom::AnalyticsAppsflyer>(this, devKey, appID, IsDebug);
    // Each wrapper takes the previous object and replaces it in the variable. Start, consent and
    // records therefore all enter at the outermost layer, and the order of these lines decides the
    // nesting.
    appsflyer = std::make_shared<Custom::AnAppsflyerAdRevenue>(appsflyer, IsDebug);
    appsflyer = std::make_shared<Custom::AnAppsflyerPurchase>(appsflyer, this, IsDebug);
    appsflyer->Start();
    _consentServices.push_back(appsflyer);
    Composite(_adRevenueAnalytics).AddService(appsflyer);
    // On this route AppsFlyer sits behind a wrapper given the consumable and subscription types;
    // on the ad-revenue route it was added directly.
    Composite(_revenueAnalytics)
        .AddService(std::make_shared<AnExcludeProductType>(
            appsflyer, std::vector<BusinessEvent::ProductType>{BusinessEvent::ProductType::Consumable,
                                                               BusinessEvent::ProductType::Subscription}));
    co_await engine::WaitForSeconds{0.1};

    std::shared_ptr<IAnalytics> firebase = _firebase->InitAnalytics();
    if (firebase) _consentServices.push_back(firebase);
    // Firebase is not put on the purchase route: its SendEvent has no branch for BusinessEvent and
    // would ignore the record.
    Composite(_adRevenueAnalytics).AddService(firebase);
    Composite(_progressionAnalytics).AddService(firebase);
    Composite(_designAnalytics).AddService(firebase);
    co_await engine::WaitForSeconds{0.1};

    auto gameAnalytics = std::make_shared<Custom::AnalyticsGA>(false);
    _consentServices.push_back(gameAnalytics);
    // GameAnalytics is the only service on the _adAnalytics route, the one that the ad listeners
    // of all three formats report to.
    Composite(_adAnalytics).AddService(gameAnalytics);
    Composite(_revenueAnalytics).AddService(gameAnalytics);
    Composite(_progressionAnalytics).AddService(gameAnalytics);
    Composite(_designAnalytics).AddService(gameAnalytics);
}

AnalyticsComposite& RookGamePod::Composite(const std::shared_ptr<IAnalytics>& route) {
    // Every route is made as a composite by the step above.
    return static_cast<AnalyticsComposite&>(*route);
}

// The routes are taken by value, so the routine's frame holds its own references across the waits
// even if a new set-up replaces the fields.
engine::Routine RookGamePod::InitAds(bool adsConsent, std::shared_ptr<IAnalytics> adAnalytics,
                                     std::shared_ptr<IAnalytics> adRevenueAnalytics) {
    engine::Log::Info("Init ads");
    // The field keeps the disposed network until the new one is stored.
    DisposeAdNetwork();
    // One revenue listener serves all three formats, hence the Unknown type; the listeners below
    // are made one per format and carry its type.
    auto revenueListener = std::make_shared<AdListeners::AnalyticsAdRevenueListener>(adRevenueAnalytics,
                                                                                     AnalyticAdType::Unknown);
    auto bannerListener = std::make_shared<AdListeners::AnalyticsAdListener>(adAnalytics, AnalyticAdType::Banner);
    auto interstitialListener =
        std::make_shared<AdListeners::AnalyticsAdListener>(adAnalytics, AnalyticAdType::Interstitial);
    auto rewardedListener =
        std::make_shared<AdListeners::AnalyticsAdListener>(adAnalytics, AnalyticAdType::RewardedVideo);

    auto network = std::make_shared<AdNetworkApplovin>(maxSDKKey, adUnitIdsAndroid.banner,
                                                       adUnitIdsAndroid.interstitial, adUnitIdsAndroid.rewarded);
    // The pod's callback is looked up at the moment of the event, so it may be assigned or
    // replaced after the network was made, and an empty one is skipped.
    network->rewardedDismissed = [this] {
        if (onRewardedAdDismissed) onRewardedAdDismissed();
    };
    network->rewardedDisplayFailed = [this] {
        if (onRewardedAdDisplayFailed) onRewardedAdDisplayFailed();
    };
    co_await network->Init(*this, IsDebug);
    network->SetUserConsent(adsConsent);
    // Stored only once Init has finished. From here on ConsentChanged reaches this network and
    // SetAdFree rebuilds the ads instead of only setting its flag.
    _adNetwork = network;
    // Read after the wait for Init, so a purchase of ad-free play made while the network was
    // starting still counts. Rewarded ads are set up either way, since the player asks for them.
    if (!_isAdFree) {
        network->InitBanner(bannerListener, revenueListener);
        network->InitInterstitial(interstitialListener, revenueListener, _adDisplayReaction);
    }
    network->InitRewarded(rewardedListener, revenueListener, _adDisplayReaction);

    // Spreads the first requests out: the banner after about 1 s, the interstitial after 1.1 s and
    // the rewarded ad after 1.2 s. A format that was not set up is null and skipped, as the first
    // two are in ad-free play. Setup's wait for the ad step covers these pauses too.
    co_await engine::WaitForSeconds{1};
    if (IAdBanner* banner = network->banner()) banner->LoadBanner();
    co_await engine::WaitForSeconds{0.1};
    if (IAdInterstitial* interstitial = network->interstitial()) interstitial->LoadInterstitial();
    co_await engine::WaitForSeconds{0.1};
    if (IAdRewarded* rewarded = network->rewarded()) rewarded->LoadRewarded();
    engine::Log::Info("Ad network inited");
}

void RookGamePod::AddAdDisplayListener(std::shared_ptr<IAdDisplayListener> displayListener) {
    _adDisplayReaction->AddListener(std::move(displayListener));
}

void RookGamePod::AddAdDisplayListener(IAdDisplayListener* sceneListener) {
    // Not owned: the scene owns the component. A null one stays null, so the composite refuses it.
    std::shared_ptr<IAdDisplayListener> borrowed;
    // This shared pointer has an empty owner, so it points at the listener but never deletes it or
    // keeps it alive. The component must be removed with RemoveAdDisplayListener before the scene
    // destroys it, or the composite is left with a dangling pointer.
    if (sceneListener) borrowed = std::shared_ptr<IAdDisplayListener>(std::shared_ptr<void>(), sceneListener);
    _adDisplayReaction->AddListener(std::move(borrowed));
}

void RookGamePod::RemoveAdDisplayListener(const IAdDisplayListener* displayListener) {
    _adDisplayReaction->RemoveListener(displayListener);
}

}  // namespace RookGamePod
