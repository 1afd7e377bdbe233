/*
 * Runs a simulated ad exchange inside the game: the static AdMediation calls go to one State per
 * running engine, which keeps a Unit for each identifier and format. A load marks the unit Loading
 * and posts Answer, which ends in Ready or Failed. A show takes a Ready unit to Showing, Display
 * opens the screen, and Close returns the unit to Idle, so each full-screen ad needs a load of its
 * own. showing_ lets one full-screen ad run at a time, while banners keep themselves supplied
 * through a refresh timer. The game hears results through the per-format events, raised from
 * posted callbacks and not from within its own call.
 */
#include "platform/admediation/AdMediation.h"

#include <memory>
#include <utility>

#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "platform/admediation/AdScreen.h"
#include "platform/admediation/BannerView.h"
#include "platform/admediation/MediationDebugger.h"
#include "platform/sdkcore/Callbacks.h"
#include "platform/sdkcore/Journal.h"

namespace admediation {

const char* FormatName(AdFormat format) {
    switch (format) {
        case AdFormat::Banner: return "banner";
        case AdFormat::Interstitial: return "interstitial";
        case AdFormat::Rewarded: return "rewarded";
    }
    return "unknown";
}

const char* UnitStatusName(UnitStatus status) {
    switch (status) {
        case UnitStatus::Idle: return "not loaded";
        case UnitStatus::Loading: return "loading";
        case UnitStatus::Ready: return "ready";
        case UnitStatus::Showing: return "showing";
        case UnitStatus::Failed: return "failed";
    }
    return "unknown";
}

namespace {

// Kept outside State, so the choice outlives an engine while everything in State starts afresh
// with the next one.
bool& PlayerClosesFlag() {
    static bool value = false;
    return value;
}

// Load failure codes come from the settings, so a number without a case here can arrive and gets
// the general text.
std::string ErrorMessage(int code) {
    switch (code) {
        case ErrorCode::NoFill: return "No fill";
        case ErrorCode::AdLoadFailed: return "Ad load failed";
        case ErrorCode::NoNetwork: return "No network";
        case ErrorCode::AdNotReady: return "Ad not ready";
        default: return "Ad failed";
    }
}

// Identified by id and format together: the same id used for two formats gives two units.
struct Unit {
    std::string id;
    AdFormat format = AdFormat::Interstitial;
    UnitStatus status = UnitStatus::Idle;
    // The latest load or display failure. A later success does not clear it, and a show refused
    // because no ad was ready does not set it.
    int lastErrorCode = 0;
    // Counts accepted requests, banner refreshes included; ignored ones are left out.
    int loads = 0;
    // Counted when Show accepts the ad, so a display that then fails is included.
    int shows = 0;
    AdInfo ad;  // the ready (or showing) ad
    // banner only
    bool bannerShown = false;
    bool bannerHidden = false;  // hidden on request: no refresh until shown again
    engine::Color background = engine::Color::Black();
};

// The SDK of one running engine.
class State : public engine::EngineSystem {
public:
    explicit State(engine::Engine& engine) : engine_(engine) { Apply(SimulationSettings::Load()); }

    // Replaces the settings and restarts the random sequence from the seed. The turn counters for
    // failure codes, networks and revenues carry on from where they were.
    void Apply(const SimulationSettings& s) {
        settings = s;
        // Draw only shifts and xors, so a state of 0 would stay 0 for good; a seed of 0 therefore
        // becomes 1.
        rng_ = s.seed ? s.seed : 1;
        if (!s.internet || s.offlineSeconds > 0)
            engine::Application::SetInternetReachability(engine::NetworkReachability::NotReachable);
        if (s.offlineSeconds > 0) {
            // An earlier outage's timer must not end the new outage too soon.
            if (internetBack_) sdk::Callbacks::Cancel(internetBack_);
            // Copied, so the timer acts on the settings it was posted for. With internet off, the
            // outage ends without bringing the connection back.
            const bool online = s.internet;
            internetBack_ = sdk::Callbacks::Post(s.offlineSeconds, [online] {
                if (online)
                    engine::Application::SetInternetReachability(engine::NetworkReachability::ReachableViaLocalArea);
            }, "ad simulation: internet back");
        }
    }

    // Asks the engine and not the settings, so a change of reachability made elsewhere counts for
    // loads too.
    bool Online() const {
        return engine::Application::internetReachability() != engine::NetworkReachability::NotReachable;
    }

    // Uniform in [0, 1): the simulation's own draws, so that a seed repeats a run.
    double Draw() {
        // A 32-bit xorshift step, which never turns a nonzero state into 0. From seed 1 the state
        // goes 1, 8193, 8193, 270369, so the first draw is 0.270369.
        rng_ ^= rng_ << 13;
        rng_ ^= rng_ >> 17;
        rng_ ^= rng_ << 5;
        // The largest result is 0.999999, so a fill rate of 1 always fills and a display failure
        // rate of 0 never fails.
        return static_cast<double>(rng_ % 1000000u) / 1000000.0;
    }

    // Creates the unit at its first mention, so even a background colour set for a new identifier
    // adds an idle unit to the list.
    Unit& UnitFor(const std::string& id, AdFormat format) {
        for (auto& unit : units)
            if (unit->id == id && unit->format == format) return *unit;
        // Each unit has its own allocation and none is erased, so the raw pointers in showing_ and
        // in posted callbacks stay valid when the vector grows.
        auto unit = std::make_unique<Unit>();
        unit->id = id;
        unit->format = format;
        units.push_back(std::move(unit));
        return *units.back();
    }
    // For questions only: unlike UnitFor it adds nothing, and an unknown unit gives null.
    Unit* Find(const std::string& id, AdFormat format) {
        for (auto& unit : units)
            if (unit->id == id && unit->format == format) return unit.get();
        return nullptr;
    }

    FormatCallbacks& CallbacksOf(AdFormat format) {
        switch (format) {
            case AdFormat::Banner: return banner;
            case AdFormat::Interstitial: return interstitial;
            case AdFormat::Rewarded: return rewarded;
        }
        // Reached only by a value outside the enum; a reference has to refer to something.
        return interstitial;
    }

    static nlohmann::json Fields(const Unit& unit) { return {{"format", FormatName(unit.format)}}; }

    // --- loads ---
    void Load(const std::string& id, AdFormat format, const char* call) {
        Unit& unit = UnitFor(id, format);
        nlohmann::json fields = Fields(unit);
        if (unit.status == UnitStatus::Loading || unit.status == UnitStatus::Ready ||
            unit.status == UnitStatus::Showing) {
            // One ad per unit: a request while one is on its way, ready or on screen changes nothing.
            fields["ignored"] = UnitStatusName(unit.status);
            // An ignored request raises no event of its own. If the unit is Ready, its
            // OnAdLoadedEvent has already gone out and does not come again.
            journal.Record(call, std::move(fields));
            return;
        }
        journal.Record(call, std::move(fields));
        // Set before the answer is posted, so a second request in the same frame is already
        // ignored.
        unit.status = UnitStatus::Loading;
        ++unit.loads;
        Unit* target = &unit;
        sdk::Callbacks::Post(settings.loadLatency, [this, target] { Answer(*target); }, "ad load answer");
    }

    void Answer(Unit& unit) {
        // Two answers can be under way when CreateBanner is called again during a load. The first
        // settles the unit, and the second finds it no longer Loading and is dropped.
        if (unit.status != UnitStatus::Loading) return;
        FormatCallbacks& callbacks = CallbacksOf(unit.format);
        int code = 0;
        // Being offline is checked first and uses up neither a draw nor a failure code. Online,
        // with a fill rate of 0.9, a draw of 0.95 fails with the next code in the list and a draw
        // of 0.4 fills.
        if (!Online()) code = ErrorCode::NoNetwork;
        else if (Draw() >= settings.fillRate) code = settings.failureCodes[failureTurn_++ % settings.failureCodes.size()];
        if (code != 0) {
            // Set before the event is raised, so a handler that asks for another load at once is
            // not ignored.
            unit.status = UnitStatus::Failed;
            unit.lastErrorCode = code;
            const ErrorInfo error{code, ErrorMessage(code)};
            journal.Record("OnAdLoadFailed", {{"format", FormatName(unit.format)}, {"code", code}});
            callbacks.OnAdLoadFailedEvent.Raise(unit.id, error);
            // A failed banner tries again by itself after the refresh time; a full-screen unit
            // stays Failed until the game loads it again.
            if (unit.format == AdFormat::Banner) ScheduleBannerRefresh(unit);
            return;
        }
        // Also set before the event, so a handler may show the ad straight away.
        unit.status = UnitStatus::Ready;
        // Networks and revenues are dealt out in turn, each list with its own counter shared by
        // all formats. With three networks and two revenues, successive ads take pairs 0/0, 1/1,
        // 2/0, 0/1. The placement stays empty until Show fills it in.
        unit.ad = AdInfo{unit.id, unit.format, settings.networkNames[networkTurn_++ % settings.networkNames.size()],
                         "", settings.revenues[revenueTurn_++ % settings.revenues.size()]};
        journal.Record("OnAdLoaded", {{"format", FormatName(unit.format)}, {"network", unit.ad.networkName}});
        if (unit.format == AdFormat::Banner) {
            // Read before the event, because a handler may call ShowBanner, which posts the
            // payment itself; reading it afterwards would pay for the same ad twice.
            const bool shownBefore = unit.bannerShown;
            if (bannerView_) bannerView_->ShowAd(unit.ad.networkName);
            callbacks.OnAdLoadedEvent.Raise(unit.id, unit.ad);
            // A banner impression pays once its ad is on the strip; ShowBanner pays the first one.
            if (shownBefore) PostRevenue(unit, unit.ad);
            ScheduleBannerRefresh(unit);
            return;
        }
        callbacks.OnAdLoadedEvent.Raise(unit.id, unit.ad);
    }

    void PostRevenue(Unit& unit, const AdInfo& ad) {
        Unit* target = &unit;
        // The ad is copied into the callback, so the payment names the ad it was posted for even
        // if the unit has loaded another since.
        sdk::Callbacks::Post(0, [this, target, ad] { PayRevenue(*target, ad); }, "ad revenue paid");
    }

    void PayRevenue(const Unit& unit, const AdInfo& ad) {
        journal.Record("OnAdRevenuePaid",
                       {{"format", FormatName(unit.format)}, {"network", ad.networkName}, {"revenue", ad.revenue}});
        CallbacksOf(unit.format).OnAdRevenuePaidEvent.Raise(unit.id, ad);
    }

    // --- banner ---
    void ScheduleBannerRefresh(Unit& unit) {
        // Keeps the banner going: the timer starts a load, and that load's answer schedules the
        // next timer, whether it filled or failed.
        Unit* target = &unit;
        sdk::Callbacks::Post(settings.bannerRefresh, [this, target] {
            // The load under way will schedule its own refresh when answered, so this timer can
            // end here.
            if (target->status == UnitStatus::Loading) return;
            // A hidden banner does not refresh; one that has shown nothing yet, its first load having failed,
            // asks again.
            if (target->bannerHidden) {
                // Only the timer goes on while the banner is hidden, so loading resumes at the
                // first tick after ShowBanner.
                ScheduleBannerRefresh(*target);
                return;
            }
            // Load ignores a Ready unit, so without this step the first ad would never be
            // replaced.
            target->status = UnitStatus::Idle;
            Load(target->id, AdFormat::Banner, "BannerRefresh");
        }, "banner refresh");
    }

    // Works the strip out afresh from all banner units. They share one view, so with several shown
    // the last in the list sets the background. bannerView_ must be null or live on entry, which
    // the callers see to.
    void UpdateBannerView() {
        bool shown = false;
        for (auto& unit : units)
            if (unit->format == AdFormat::Banner && unit->bannerShown) {
                shown = true;
                if (!bannerView_) bannerView_ = &BannerView::Create(unit->background, [this] { ClickBanner(); });
                bannerView_->SetBackground(unit->background);
                // While the next ad loads, the strip keeps the one it has.
                if (unit->status == UnitStatus::Ready) bannerView_->ShowAd(unit->ad.networkName);
            }
        // Hiding only deactivates the view, so a later ShowBanner can use it again.
        if (bannerView_) bannerView_->gameObject().SetActive(shown);
    }

    // --- full-screen ---
    void Show(const std::string& id, AdFormat format, const std::string& placement, const char* call) {
        Unit& unit = UnitFor(id, format);
        journal.Record(call, {{"format", FormatName(format)}, {"placement", placement}});
        Unit* target = &unit;
        FormatCallbacks& callbacks = CallbacksOf(format);
        // A refusal leaves the unit as it was: an ad that is ready but blocked by another on
        // screen stays Ready for a later try.
        if (unit.status != UnitStatus::Ready || showing_) {
            // No ad took part, so the event carries an empty network and no revenue, but still the
            // placement that was asked for.
            AdInfo none{id, format, "", placement, 0};
            sdk::Callbacks::Post(0, [this, target, &callbacks, none] {
                const ErrorInfo error{ErrorCode::AdNotReady, ErrorMessage(ErrorCode::AdNotReady)};
                journal.Record("OnAdDisplayFailed", {{"format", FormatName(target->format)}, {"code", error.code}});
                callbacks.OnAdDisplayFailedEvent.Raise(target->id, error, none);
            }, "ad display failed");
            return;
        }
        // The unit and showing_ are claimed now, ahead of the delayed Display, so a second Show in
        // between is refused.
        unit.status = UnitStatus::Showing;
        // Stored in the ad so that the later events of this show carry the placement.
        unit.ad.placement = placement;
        ++unit.shows;
        showing_ = target;
        sdk::Callbacks::Post(0.1, [this, target] { Display(*target); }, "ad displayed");
    }

    void Display(Unit& unit) {
        FormatCallbacks& callbacks = CallbacksOf(unit.format);
        // A copy, so what is reported from here on stays the ad of this show even if a handler
        // changes the unit.
        const AdInfo ad = unit.ad;
        if (Draw() < settings.displayFailureRate) {
            // A failed display uses up the ad. The slot and the unit are freed before the event,
            // so its handler may load again or show another unit at once.
            showing_ = nullptr;
            unit.status = UnitStatus::Idle;
            unit.lastErrorCode = settings.displayFailureCode;
            journal.Record("OnAdDisplayFailed",
                           {{"format", FormatName(unit.format)}, {"code", settings.displayFailureCode}});
            callbacks.OnAdDisplayFailedEvent.Raise(unit.id, ErrorInfo{settings.displayFailureCode, "Display failed"},
                                                   ad);
            return;
        }
        const bool isRewarded = unit.format == AdFormat::Rewarded;
        const double length = isRewarded ? settings.rewardedLength : settings.interstitialLength;
        AdScreen::Spec spec;
        spec.ad = ad;
        spec.rewarded = isRewarded;
        spec.length = length;
        // The close button never comes later than the end of the ad: a delay of 5 with a length of
        // 3 gives 3.
        spec.closeButtonDelay = std::min(settings.closeButtonDelay, length);
        spec.onClose = [this] { Close("player"); };
        spec.onClick = [this] { Click(); };
        screen_ = &AdScreen::Open(std::move(spec));
        // Left over from the previous ad otherwise, and Close writes it to the journal.
        watchedToEnd_ = false;
        journal.Record("OnAdDisplayed", {{"format", FormatName(unit.format)}, {"network", ad.networkName},
                                         {"placement", ad.placement}});
        callbacks.OnAdDisplayedEvent.Raise(unit.id, ad);
        Unit* target = &unit;
        // Comes after OnAdDisplayedEvent and is not cancelled by Close, so an ad closed early is
        // still paid for.
        sdk::Callbacks::Post(0.05, [this, target, ad] { PayRevenue(*target, ad); }, "ad revenue paid");
        // The id is kept so that Close can call off the end of an ad that is closed early.
        endId_ = sdk::Callbacks::Post(length, [this] { PlayedToEnd(); }, "ad played to its end");
    }

    void PlayedToEnd() {
        // This timer has fired, so Close has nothing left to cancel.
        endId_ = 0;
        if (!showing_) return;
        watchedToEnd_ = true;
        // The reward depends only on reaching this point, and it is raised before the ad is
        // closed, so it comes ahead of OnAdHiddenEvent.
        if (showing_->format == AdFormat::Rewarded) {
            journal.Record("OnAdReceivedReward", {{"format", "rewarded"}, {"label", "reward"}, {"amount", 1}});
            rewarded.OnAdReceivedRewardEvent.Raise(showing_->id, Reward{"reward", 1}, showing_->ad);
        }
        // When the player closes ads, nothing is posted here and the finished ad stays up until
        // Close is called.
        if (!PlayerClosesFlag()) closeId_ = sdk::Callbacks::Post(0, [this] { Close("ended"); }, "ad closed");
    }

    // The single way out for an ad on screen, whether by the player's button, CloseFullScreenAd or
    // its own end.
    void Close(const char* how) {
        if (!showing_) return;
        Unit& unit = *showing_;
        // Cleared first, so a second press finds nothing to close and the game hears of one
        // closing only.
        showing_ = nullptr;
        // This is what forfeits the reward: without the end timer, PlayedToEnd does not run for
        // this ad.
        if (endId_) sdk::Callbacks::Cancel(endId_);
        endId_ = 0;
        if (screen_) screen_->Remove();
        screen_ = nullptr;
        // The unit can be loaded again from here on, before OnAdHiddenEvent has been raised.
        unit.status = UnitStatus::Idle;
        // Copied, so the hidden callback names the closed ad even if a new load has replaced the
        // unit's ad by then.
        const AdInfo ad = unit.ad;
        journal.Record("CloseAd", {{"format", FormatName(unit.format)}, {"by", how}, {"watchedToEnd", watchedToEnd_}});
        // The hidden callback comes on a later frame than the press that closed the ad.
        Unit* target = &unit;
        sdk::Callbacks::Post(0, [this, target, ad] {
            journal.Record("OnAdHidden", {{"format", FormatName(target->format)}});
            CallbacksOf(target->format).OnAdHiddenEvent.Raise(target->id, ad);
        }, "ad hidden");
    }

    // A click leaves the ad open and its end timer running.
    void Click() {
        if (!showing_) return;
        Unit* target = showing_;
        const AdInfo ad = target->ad;
        journal.Record("ClickAd", {{"format", FormatName(target->format)}});
        sdk::Callbacks::Post(0, [this, target, ad] {
            journal.Record("OnAdClicked", {{"format", FormatName(target->format)}});
            CallbacksOf(target->format).OnAdClickedEvent.Raise(target->id, ad);
        }, "ad clicked");
    }

    // A tap on the strip: a click on the banner it shows, told on a later frame like every callback.
    void ClickBanner() {
        // Takes the last shown banner in the list, the same one whose background UpdateBannerView
        // leaves on the strip.
        Unit* shown = nullptr;
        for (auto& unit : units)
            if (unit->format == AdFormat::Banner && unit->bannerShown) shown = unit.get();
        if (!shown) return;
        // An empty strip (nothing served yet) is no ad to click; a served one stays on it while the next loads.
        const bool served = bannerView_ && !bannerView_->shownNetwork().empty();
        journal.Record("ClickAd", {{"format", "banner"}, {"served", served}});
        // The tap is in the journal with served false, but the game gets no click for it.
        if (!served) return;
        // The unit keeps its ad until another load succeeds, so a tap during a refresh still names
        // the ad on the strip.
        const AdInfo ad = shown->ad;
        sdk::Callbacks::Post(0, [this, shown, ad] {
            journal.Record("OnAdClicked", {{"format", "banner"}, {"network", ad.networkName}});
            banner.OnAdClickedEvent.Raise(shown->id, ad);
        }, "banner clicked");
    }

    engine::Engine& engine_;
    SimulationSettings settings;
    sdk::Journal journal{"admediation"};
    std::string sdkKey;
    // Set by the first InitializeSdk call, whereas initialized follows only once the start-up
    // delay is over. Loads and shows wait for neither.
    bool initRequested = false;
    bool initialized = false;
    // Only handed back by HasUserConsent; loads and shows do not depend on it.
    bool consent = false;
    std::vector<std::unique_ptr<Unit>> units;
    FormatCallbacks banner, interstitial, rewarded;
    Event<const SdkConfiguration&> onInitialized;
    MediationDebugger* debugger = nullptr;
    BannerView* bannerView_ = nullptr;
    AdScreen* screen_ = nullptr;
    // Null when no full-screen ad is up; otherwise points at one of the units above.
    Unit* showing_ = nullptr;
    bool watchedToEnd_ = false;
    sdk::Callbacks::Id endId_ = 0;
    sdk::Callbacks::Id closeId_ = 0;
    sdk::Callbacks::Id internetBack_ = 0;

private:
    // Must never be 0, see Apply.
    unsigned rng_ = 1;
    // This counter and the two below only grow; the modulo at each use turns them into a place in
    // the list.
    std::size_t failureTurn_ = 0;
    std::size_t networkTurn_ = 0;
    std::size_t revenueTurn_ = 0;
};

// Looked up on every call, so the static functions always act on the engine that is current now.
State& S() { return engine::Engine::current().System<State>(); }

// The views are scene objects: a test's new engine or a cleared scene takes them away.
template <class T>
bool Alive(T* view) {
    // The order matters: the view's object may be asked for only once the view is known to be
    // live.
    return T::IsLive(view) && !view->gameObject().isDestroyed();
}

std::string Describe(const std::string& id) { return sdk::Secret(id); }

}  // namespace

// --- start-up ---

void AdMediation::SetSdkKey(const std::string& sdkKey) {
    S().sdkKey = sdkKey;
    S().journal.Record("SetSdkKey", {{"sdkKey", sdk::Secret(sdkKey)}});
}

void AdMediation::InitializeSdk() {
    State& s = S();
    s.journal.Record("InitializeSdk", {{"sdkKey", sdk::Secret(s.sdkKey)}});
    // A repeated call is written to the journal but starts no second timer, so the event is raised
    // once per engine.
    if (s.initRequested) return;
    s.initRequested = true;
    State* state = &s;
    sdk::Callbacks::Post(s.settings.initDelay, [state] {
        // Must come before GetSdkConfiguration, which gives the country code only once this is
        // set.
        state->initialized = true;
        const SdkConfiguration config = GetSdkConfiguration();
        state->journal.Record("OnSdkInitialized", {{"countryCode", config.countryCode}});
        state->onInitialized.Raise(config);
    }, "ad sdk initialised");
}

bool AdMediation::IsInitialized() { return S().initialized; }

SdkConfiguration AdMediation::GetSdkConfiguration() {
    const State& s = S();
    return SdkConfiguration{s.initialized, s.initialized ? s.settings.countryCode : ""};
}

void AdMediation::SetHasUserConsent(bool hasUserConsent) {
    S().consent = hasUserConsent;
    S().journal.Record("SetHasUserConsent", {{"value", hasUserConsent}});
}

bool AdMediation::HasUserConsent() { return S().consent; }

// The value goes to the journal only and is not kept.
void AdMediation::SetIsAgeRestrictedUser(bool isAgeRestrictedUser) {
    S().journal.Record("SetIsAgeRestrictedUser", {{"value", isAgeRestrictedUser}});
}

Event<const SdkConfiguration&>& AdMediation::OnSdkInitializedEvent() { return S().onInitialized; }

void AdMediation::ShowMediationDebugger() {
    State& s = S();
    s.journal.Record("ShowMediationDebugger");
    // An open panel is left as it is; one that was closed or went away with its scene is replaced.
    if (Alive(s.debugger) && !s.debugger->closed()) return;
    s.debugger = &MediationDebugger::Open();
}

bool AdMediation::IsMediationDebuggerShown() {
    State& s = S();
    return Alive(s.debugger) && !s.debugger->closed();
}

// --- banner ---

void AdMediation::CreateBanner(const std::string& adUnitId, BannerAnchor anchor) {
    State& s = S();
    Unit& unit = s.UnitFor(adUnitId, AdFormat::Banner);
    s.journal.Record("CreateBanner", {{"format", "banner"}, {"bottomCentre", anchor == BannerAnchor::BottomCenter}});
    // Lets a banner that already has an ad load again, since Load would ignore it. The strip
    // itself appears only with ShowBanner, and the anchor is merely recorded.
    unit.status = UnitStatus::Idle;
    s.Load(adUnitId, AdFormat::Banner, "BannerLoad");
}

void AdMediation::SetBannerExtraParameter(const std::string& adUnitId, const std::string& key,
                                          const std::string& value) {
    // Called only to make sure the unit exists; the parameter itself goes no further than the
    // journal.
    S().UnitFor(adUnitId, AdFormat::Banner);
    S().journal.Record("SetBannerExtraParameter", {{"format", "banner"}, {"key", key}, {"value", value}});
}

void AdMediation::SetBannerBackgroundColor(const std::string& adUnitId, engine::Color color) {
    State& s = S();
    s.UnitFor(adUnitId, AdFormat::Banner).background = color;
    s.journal.Record("SetBannerBackgroundColor", {{"format", "banner"}, {"rgba", {color.r, color.g, color.b, color.a}}});
    // Without a live strip the colour waits in the unit and is used when the strip is created.
    if (Alive(s.bannerView_)) s.UpdateBannerView();
}

void AdMediation::ShowBanner(const std::string& adUnitId) {
    State& s = S();
    Unit& unit = s.UnitFor(adUnitId, AdFormat::Banner);
    s.journal.Record("ShowBanner", {{"format", "banner"}});
    // Read before the flag is set, so calling ShowBanner again on a shown banner pays nothing
    // more. If no ad is ready yet, Answer posts the payment when one loads.
    const bool wasShown = unit.bannerShown;
    unit.bannerShown = true;
    unit.bannerHidden = false;
    // Drops a view that went away with its scene, so that UpdateBannerView creates a new one
    // instead of using it.
    if (!Alive(s.bannerView_)) s.bannerView_ = nullptr;
    s.UpdateBannerView();
    if (!wasShown && unit.status == UnitStatus::Ready) s.PostRevenue(unit, unit.ad);
}

void AdMediation::HideBanner(const std::string& adUnitId) {
    State& s = S();
    Unit& unit = s.UnitFor(adUnitId, AdFormat::Banner);
    unit.bannerShown = false;
    // bannerShown alone cannot tell a hidden banner from one not shown yet, and only the hidden
    // one stops refreshing.
    unit.bannerHidden = true;
    s.journal.Record("HideBanner", {{"format", "banner"}});
    if (!Alive(s.bannerView_)) s.bannerView_ = nullptr;
    s.UpdateBannerView();
}

bool AdMediation::IsBannerShown(const std::string& adUnitId) {
    const Unit* unit = S().Find(adUnitId, AdFormat::Banner);
    // True from ShowBanner on, even while no ad has loaded yet.
    return unit && unit->bannerShown;
}

// --- full-screen formats ---

void AdMediation::LoadInterstitial(const std::string& adUnitId) {
    S().Load(adUnitId, AdFormat::Interstitial, "LoadInterstitial");
}

bool AdMediation::IsInterstitialReady(const std::string& adUnitId) {
    const Unit* unit = S().Find(adUnitId, AdFormat::Interstitial);
    // Looks at this unit alone: Show still refuses a ready ad while another is on screen.
    return unit && unit->status == UnitStatus::Ready;
}

void AdMediation::ShowInterstitial(const std::string& adUnitId, const std::string& placement,
                                   const std::string& /*customData*/) {
    S().Show(adUnitId, AdFormat::Interstitial, placement, "ShowInterstitial");
}

void AdMediation::LoadRewardedAd(const std::string& adUnitId) {
    S().Load(adUnitId, AdFormat::Rewarded, "LoadRewardedAd");
}

bool AdMediation::IsRewardedAdReady(const std::string& adUnitId) {
    const Unit* unit = S().Find(adUnitId, AdFormat::Rewarded);
    return unit && unit->status == UnitStatus::Ready;
}

void AdMediation::ShowRewardedAd(const std::string& adUnitId, const std::string& placement,
                                 const std::string& /*customData*/) {
    // The reward is told by OnAdReceivedRewardEvent; OnAdHiddenEvent comes whether or not the ad
    // was watched to its end.
    S().Show(adUnitId, AdFormat::Rewarded, placement, "ShowRewardedAd");
}

// The events belong to the current engine's State, so handlers have to be added again after a new
// engine starts.
FormatCallbacks& AdMediation::Banner() { return S().banner; }
FormatCallbacks& AdMediation::Interstitial() { return S().interstitial; }
FormatCallbacks& AdMediation::Rewarded() { return S().rewarded; }

// True as soon as Show accepts an ad, a moment before its screen opens.
bool AdMediation::IsFullScreenAdShown() { return S().showing_ != nullptr; }
// Takes effect at once, without waiting for the close button's delay.
void AdMediation::CloseFullScreenAd() { S().Close("player"); }
void AdMediation::ClickFullScreenAd() { S().Click(); }

// Most edits made through this reference count from the next use, but seed, internet and
// offlineSeconds act only through SetSettings.
SimulationSettings& AdMediation::settings() { return S().settings; }
void AdMediation::SetSettings(const SimulationSettings& settings) { S().Apply(settings); }
// Read when an ad has played to its end, so a change made during an ad still counts for it.
void AdMediation::SetPlayerCloses(bool playerCloses) { PlayerClosesFlag() = playerCloses; }
bool AdMediation::playerCloses() { return PlayerClosesFlag(); }

// A snapshot in order of creation; later changes to the units do not show in it.
std::vector<UnitReport> AdMediation::Units() {
    std::vector<UnitReport> reports;
    for (const auto& unit : S().units)
        reports.push_back({unit->format, Describe(unit->id), unit->status, unit->lastErrorCode, unit->loads,
                           unit->shows});
    return reports;
}

sdk::Journal& AdMediation::journal() { return S().journal; }

}  // namespace admediation
