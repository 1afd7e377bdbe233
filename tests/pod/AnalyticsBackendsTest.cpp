#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "engine/Log.h"
#include "platform/appsflyer/AppsFlyer.h"
#include "platform/firebase/FirebaseApp.h"
#include "platform/gameanalytics/GameAnalytics.h"
#include "pod/AnalyticAdActionEvent.h"
#include "pod/AnalyticAdFailedEvent.h"
#include "pod/AnalyticAdRevenueEvent.h"
#include "pod/AnalyticsFirebase.h"
#include "pod/BusinessEvent.h"
#include "pod/DesignEvent.h"
#include "pod/ProgressionEvent.h"
#include "pod/UserPropertyEvent.h"
#include "pod/custom/AnalyticsAppsflyer.h"
#include "pod/custom/AnalyticsGA.h"
#include "pod/custom/AppsflyerAdExt.h"
#include "pod/custom/AppsflyerPurchaseExt.h"
#include "tests/pod/StandInFixture.h"

using namespace RookGamePod;
using namespace RookGamePod::Custom;
using nlohmann::json;

namespace {

// The price comes in as text so that the adapters get an exact decimal, with no binary rounding on
// the way. The parse result is dereferenced unchecked, so the text must be a valid decimal. The
// other fields are fixed because the purchase test compares them word for word.
BusinessEvent Purchase(const char* price, BusinessEvent::ProductType type = BusinessEvent::ProductType::NonConsumable) {
    BusinessEvent e;
    e.currency = "EUR";
    e.revenue = *Decimal::Parse(price);
    e.itemType = type;
    e.itemId = "remove_ads";
    e.cartType = "RemoveAds";
    e.receipt = "{\"orderId\":\"1\"}";
    e.signature = "c2ln";
    return e;
}

// The third progression field stays unset; the check that GameAnalytics receives no progression03
// rests on that.
ProgressionEvent Progression(ProgressionEventStatus status) {
    ProgressionEvent e;
    e.status = status;
    e.progression01 = "Level";
    e.progression02 = "0012";
    return e;
}

// The two names differ so that a mix-up shows: GameAnalytics takes paramName as its event id,
// while Firebase takes name as the event and paramName as the key of its parameter.
DesignEvent Design() {
    DesignEvent e;
    e.name = "custom_design_event";
    e.paramName = "display:lobby";
    e.eventValue = 1;
    return e;
}

AdInfo Ad() {
    AdInfo ad;
    ad.id = "unit-12345";  // ten characters, journaled only by length
    ad.networkName = "Crestline";
    ad.adSdkName = "max";
    ad.location = "DE";
    return ad;
}

// Looks for the newest entry of that call. The empty case is caught because back() on an empty
// list is undefined; the null value it gives instead matches no expected text or number.
json Last(const sdk::Journal& journal, const char* call) {
    auto calls = journal.Calls(call);
    return calls.empty() ? json() : calls.back();
}

class AnalyticsBackendsTest : public podtest::StandInFixture {
  protected:
    sdk::Journal& ga = gameanalytics::GameAnalytics::journal();
    sdk::Journal& fb = firebase::FirebaseApp::journal();
    sdk::Journal& af = appsflyer::AppsFlyer::journal();
};

// One event object goes to both adapters, which shows that the services differ in naming and form,
// not in what they are given.
TEST_F(AnalyticsBackendsTest, DesignAndProgressionReachBothServicesAsTheirSdksNameThem) {
    AnalyticsGA gaService(false);
    AnalyticsFirebase fbService;
    const DesignEvent design = Design();
    gaService.SendEvent(&design);
    fbService.SendEvent(&design);
    EXPECT_EQ(Last(ga, "design_event")["event_id"], "display:lobby");
    EXPECT_EQ(Last(ga, "design_event")["value"], 1.0);
    EXPECT_EQ(Last(fb, "log_event")["name"], "custom_design_event");
    EXPECT_EQ(Last(fb, "log_event")["parameters"], json::parse(R"([["display:lobby", 1.0]])"));

    struct Case {
        ProgressionEventStatus status;
        const char* gaStatus;
        json firebase;  // null: nothing sent
    };
    // Firebase has no separate event for a failure: Complete and Fail both become level_end, told
    // apart by a success parameter that is text, not a boolean. The level name is built from the
    // second progression field, so "0012" becomes "Level-0012". Undefined still reaches
    // GameAnalytics under that name but sends Firebase nothing.
    const Case cases[] = {
            {ProgressionEventStatus::Start,
             "Start",
             {{"name", "level_start"}, {"parameters", json::parse(R"([["level_name","Level-0012"]])")}}},
            {ProgressionEventStatus::Complete,
             "Complete",
             {{"name", "level_end"},
              {"parameters", json::parse(R"([["level_name","Level-0012"],["success","true"]])")}}},
            {ProgressionEventStatus::Fail,
             "Fail",
             {{"name", "level_end"},
              {"parameters", json::parse(R"([["level_name","Level-0012"],["success","false"]])")}}},
            {ProgressionEventStatus::Undefined, "Undefined", json()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gaStatus);
        // Without clearing, the Undefined case would find the level events of the three cases
        // before it, and its count of zero would fail.
        ga.Clear();
        fb.Clear();
        const ProgressionEvent e = Progression(c.status);
        gaService.SendEvent(&e);
        fbService.SendEvent(&e);
        const json sent = Last(ga, "progression_event");
        EXPECT_EQ(sent["status"], c.gaStatus);
        EXPECT_EQ(sent["progression01"], "Level");
        EXPECT_EQ(sent["progression02"], "0012");
        EXPECT_FALSE(sent.contains("progression03"));
        EXPECT_EQ(sent["merge_fields"], false);
        if (c.firebase.is_null()) {
            EXPECT_EQ(fb.Count("log_event"), 0);
        } else {
            const json logged = Last(fb, "log_event");
            EXPECT_EQ(logged["name"], c.firebase["name"]);
            EXPECT_EQ(logged["parameters"], c.firebase["parameters"]);
        }
    }
}

TEST_F(AnalyticsBackendsTest, AProgressionStatusOutsideTheFourIsAnErrorForFirebase) {
    AnalyticsFirebase fbService;
    // The cast makes a value that no enumerator has. Unlike Undefined, which Firebase skips
    // quietly, it must throw, and before anything is logged.
    const ProgressionEvent e = Progression(static_cast<ProgressionEventStatus>(7));
    EXPECT_THROW(fbService.SendEvent(&e), std::out_of_range);
    EXPECT_EQ(fb.Count("log_event"), 0);
}

// GameAnalytics takes the amount as a 32-bit whole number of hundredths, cut toward zero, while
// AppsFlyer gets the price as its original decimal text.
TEST_F(AnalyticsBackendsTest, PurchaseAmountsAreExactMinorUnitsAndOverflowIsAnError) {
    AnalyticsGA gaService(false);
    auto core = std::make_shared<AnalyticsAppsflyer>(nullptr, "key", "app", false);
    struct Case {
        const char* price;
        int gaAmount;
    };
    // Worked through: 0.999 is 99.9 hundredths and is cut to 99, not rounded to 100. The two
    // eight-digit prices land exactly on the largest and smallest int; the smallest is written as
    // a subtraction because 2147483648 is no int literal. The last price would become 3 as a
    // double and give 300, so 299 proves that the arithmetic stays decimal.
    for (const Case& c : {Case{"2.99", 299}, Case{"0.999", 99}, Case{"19.99", 1999}, Case{"-1.5", -150},
                          Case{"21474836.47", 2147483647}, Case{"-21474836.48", -2147483647 - 1},
                          Case{"2.999999999999999999", 299}}) {
        SCOPED_TRACE(c.price);
        const BusinessEvent e = Purchase(c.price);
        gaService.SendEvent(&e);
        core->SendEvent(&e);
        const json sent = Last(ga, "business_event");
        EXPECT_EQ(sent["amount"], c.gaAmount);
        EXPECT_EQ(sent["currency"], "EUR");
        EXPECT_EQ(sent["item_type"], "NonConsumable");
        EXPECT_EQ(sent["item_id"], "remove_ads");
        EXPECT_EQ(sent["cart_type"], "RemoveAds");
        EXPECT_EQ(sent["receipt"], "{\"orderId\":\"1\"}");
        EXPECT_EQ(sent["signature"], "c2ln");
        // The values are a list of pairs, so their order counts in the comparison, and af_revenue
        // must repeat the digits of the price unchanged.
        const json values = Last(af, "send_event")["values"];
        EXPECT_EQ(Last(af, "send_event")["name"], "af_purchase");
        EXPECT_EQ(values, json::array({json::array({"af_currency", "EUR"}), json::array({"af_revenue", c.price}),
                                       json::array({"af_content_type", "RemoveAds"}),
                                       json::array({"af_content_id", "remove_ads"})}));
    }
    // The earlier purchases are still in the journal, so the refused ones are measured against
    // this count.
    const int before = ga.Count("business_event");
    // The first two are one hundredth past either end of int. The third gives 9223372036854775807,
    // which fits 64 bits but would turn into -1 if it were simply narrowed to 32, so the range has
    // to be tested before the conversion.
    for (const char* tooLarge : {"21474836.48", "-21474836.49", "92233720368547758.07"}) {
        SCOPED_TRACE(tooLarge);
        const BusinessEvent e = Purchase(tooLarge);
        EXPECT_THROW(gaService.SendEvent(&e), std::overflow_error);
    }
    EXPECT_EQ(ga.Count("business_event"), before);
}

TEST_F(AnalyticsBackendsTest, AdRecordsGoToGameAnalyticsWithTheirMappedValues) {
    AnalyticsGA gaService(false);
    AnalyticsFirebase fbService;
    struct ActionCase {
        AnalyticAdAction action;
        AnalyticAdType type;
        const char* gaAction;
        const char* gaType;
    };
    // The names carry over unchanged except for the ad type Unknown, which GameAnalytics calls
    // Undefined. The placement sent is the ad's id, which the journal masks.
    for (const ActionCase& c :
         {ActionCase{AnalyticAdAction::Request, AnalyticAdType::Banner, "Request", "Banner"},
          ActionCase{AnalyticAdAction::Loaded, AnalyticAdType::Interstitial, "Loaded", "Interstitial"},
          ActionCase{AnalyticAdAction::Show, AnalyticAdType::RewardedVideo, "Show", "RewardedVideo"},
          ActionCase{AnalyticAdAction::Clicked, AnalyticAdType::Unknown, "Clicked", "Undefined"},
          ActionCase{AnalyticAdAction::RewardReceived, AnalyticAdType::RewardedVideo, "RewardReceived",
                     "RewardedVideo"}}) {
        SCOPED_TRACE(c.gaAction);
        AnalyticAdActionEvent e;
        e.adAction = c.action;
        e.adType = c.type;
        e.adInfo = Ad();
        gaService.SendEvent(&e);
        fbService.SendEvent(&e);
        const json sent = Last(ga, "ad_event");
        EXPECT_EQ(sent["action"], c.gaAction);
        EXPECT_EQ(sent["ad_type"], c.gaType);
        EXPECT_EQ(sent["ad_sdk_name"], "max");
        EXPECT_EQ(sent["placement"], "(set, 10 characters)");
    }
    struct FailCase {
        AdFailedReason reason;
        const char* gaReason;
    };
    // The reason alone varies here; the action stays FailedShow even when it was the load that
    // failed. LoadFailed and Unspecified are the two reasons whose names change on the way.
    for (const FailCase& c : {FailCase{AdFailedReason::Offline, "Offline"}, FailCase{AdFailedReason::NoFill, "NoFill"},
                              FailCase{AdFailedReason::LoadFailed, "UnableToPrecache"},
                              FailCase{AdFailedReason::Unspecified, "Undefined"}}) {
        SCOPED_TRACE(c.gaReason);
        AnalyticAdFailedEvent e;
        e.adType = AnalyticAdType::Interstitial;
        e.adFailedReason = c.reason;
        e.adInfo = Ad();
        gaService.SendEvent(&e);
        fbService.SendEvent(&e);
        EXPECT_EQ(Last(ga, "ad_event")["action"], "FailedShow");
        EXPECT_EQ(Last(ga, "ad_event")["no_ad_reason"], c.gaReason);
    }
    EXPECT_EQ(fb.Count("log_event"), 0);  // Firebase takes no ad moments
}

TEST_F(AnalyticsBackendsTest, AdRevenueGoesToEachServiceInItsOwnForm) {
    AnalyticsGA gaService(false);
    AnalyticsFirebase fbService;
    // The same amount ends up as a resource gained in GameAnalytics, with a lower-case currency,
    // and as a purchase in Firebase, with an upper-case one.
    AnalyticAdRevenueEvent e;
    e.adType = AnalyticAdType::RewardedVideo;
    e.adInfo = Ad();
    e.revenue = 0.0125;
    gaService.SendEvent(&e);
    fbService.SendEvent(&e);
    const json resource = Last(ga, "resource_event");
    EXPECT_EQ(resource["flow_type"], "Source");
    EXPECT_EQ(resource["currency"], "usd");
    // The expected value takes the same detour through float: widened back to double it is no
    // longer equal to 0.0125, so a comparison with the plain number would fail.
    EXPECT_EQ(resource["amount"], static_cast<double>(0.0125f));  // narrowed to 32 bits on the way
    EXPECT_EQ(resource["item_type"], "RewardedVideo");
    EXPECT_EQ(resource["item_id"], "(set, 10 characters)");
    EXPECT_EQ(Last(fb, "log_event")["name"], "purchase");
    EXPECT_EQ(Last(fb, "log_event")["parameters"],
              json::parse(R"J([["value",0.0125],["currency","USD"],["location","DE"],["networkName","Crestline"],
                               ["adUnitIdentifier","(set, 10 characters)"]])J"));
}

TEST_F(AnalyticsBackendsTest, UserPropertiesGoToFirebaseAloneAndOtherKindsAreIgnored) {
    AnalyticsGA gaService(false);
    AnalyticsFirebase fbService;
    UserPropertyEvent property;
    property.name = "first_installed_version";
    property.property = "1.0.0";
    const BusinessEvent purchase = Purchase("2.99");
    // The casts give the list one element type, which the loop needs to deduce it. Firebase must
    // act on the property and let the purchase and the null pointer pass without an error.
    for (const AnalyticsEvent* e :
         {static_cast<const AnalyticsEvent*>(&property), static_cast<const AnalyticsEvent*>(&purchase),
          static_cast<const AnalyticsEvent*>(nullptr)}) {
        fbService.SendEvent(e);
    }
    gaService.SendEvent(&property);
    gaService.SendEvent(nullptr);
    EXPECT_EQ(Last(fb, "set_user_property")["name"], "first_installed_version");
    EXPECT_EQ(Last(fb, "set_user_property")["property"], "1.0.0");
    EXPECT_EQ(fb.Count("log_event"), 0);
    // GameAnalytics saw only its initialisation.
    for (const json& entry : ga.entries())
        EXPECT_EQ(entry["call"], "initialize");
}

TEST_F(AnalyticsBackendsTest, TheAppsflyerChainSetsUpInOrderAndRoutesRevenueToTheModuleAlone) {
    engine::LogCapture log;
    auto core = std::make_shared<AnalyticsAppsflyer>(nullptr, "dev-key-secret", "app.id.secret", true);
    // The wrapping runs from the inside out: core, ad revenue, purchase connector. Calls on the
    // chain enter at the outermost layer.
    auto chain = AppsflyerPurchaseExt::WithSubscription(AppsflyerAdExt::WithAdRevenue(core, true), nullptr, true);
    chain->Start();
    std::vector<std::string> calls;
    for (const json& entry : af.entries())
        calls.push_back(entry["call"]);
    // The whole list is compared, so an extra, missing or moved call fails. The point of the order
    // is that init_sdk comes first and start_sdk last, with both modules configured in between.
    EXPECT_EQ(calls, (std::vector<std::string>{
                             "init_sdk", "set_is_debug", "ad_revenue.start", "ad_revenue.set_is_debug",
                             "purchase_connector.init", "purchase_connector.set_is_sandbox",
                             "purchase_connector.set_auto_log_purchase_revenue",
                             "purchase_connector.set_purchase_revenue_validation_listeners", "purchase_connector.build",
                             "purchase_connector.start_observing_transactions", "start_sdk"}));
    EXPECT_EQ(Last(af, "purchase_connector.set_auto_log_purchase_revenue")["kinds"],
              json::parse(R"(["auto_renewable_subscriptions","in_app_purchases"])"));
    EXPECT_EQ(Last(af, "purchase_connector.set_is_sandbox")["sandbox"], true);
    EXPECT_EQ(Last(af, "init_sdk")["dev_key"], "(set, 14 characters)");
    // The file is read as well, since masking the entries in memory would not prove that the
    // secrets stayed off the disk.
    const std::string journalText = TempDir::Read(af.file());
    EXPECT_EQ(journalText.find("dev-key-secret"), std::string::npos);
    EXPECT_EQ(journalText.find("app.id.secret"), std::string::npos);
    std::vector<std::string> lines;
    for (const auto& line : log.lines())
        lines.push_back(line.text);
    EXPECT_EQ(lines,
              (std::vector<std::string>{"[Appsflyer 4.1.0] Init start", "[AppsFlyerAdRevenue 2.3.0] Init start",
                                        "[AppsFlyerPurchaseConnector 1.2.0] Init start", "[Appsflyer] Init complete"}));

    // Drops the four set-up lines, so that the single line expected below is the one for the
    // revenue event.
    log.Clear();
    AnalyticAdRevenueEvent revenue;
    revenue.adInfo = Ad();
    revenue.revenue = 0.0015;
    chain->SendEvent(&revenue);
    const json logged = Last(af, "ad_revenue.log");
    EXPECT_EQ(logged["monetization_network"], "Crestline");
    EXPECT_EQ(logged["mediation_network"], "applovinmax");
    EXPECT_EQ(logged["revenue"], 0.0015);
    EXPECT_EQ(logged["currency"], "USD");
    EXPECT_EQ(logged["additional_parameters"],
              json::parse(R"J([["adUnitIdentifier","(set, 10 characters)"],["location","DE"]])J"));
    EXPECT_EQ(af.Count("send_event"), 0);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].text,
              "af_ad_revenue: monetization_network: Crestline, adUnitIdentifier: (set, 10 characters), "
              "event_revenue_currency: USD, Mediation_network: applovinmax, event_revenue : 0.0015, location: DE\n");

    const BusinessEvent purchase = Purchase("2.99");
    // A purchase takes the other way: it passes the ad revenue module, whose count stays at one,
    // and reaches the core as af_purchase.
    chain->SendEvent(&purchase);
    EXPECT_EQ(af.Count("ad_revenue.log"), 1);
    EXPECT_EQ(Last(af, "send_event")["name"], "af_purchase");

    chain->Dispose();
    chain->Dispose();  // each composite that holds it disposes it once
    // Disposal is not guarded against repetition: the second call reaches the SDK again, and the
    // SDK remains stopped.
    EXPECT_EQ(af.Count("stop_sdk"), 2);
    EXPECT_TRUE(appsflyer::AppsFlyer::isStopped());
}

// The constructor flag decides whether Dispose ends the session. The adapter that keeps it goes
// first, so that its count of zero is not hidden by the other's entry; both constructors
// initialise the SDK, hence two initialisations.
TEST_F(AnalyticsBackendsTest, GameAnalyticsEndsItsSessionOnlyWhenAsked) {
    AnalyticsGA keep(false);
    keep.Dispose();
    EXPECT_EQ(ga.Count("end_session"), 0);
    AnalyticsGA end(true);
    end.Dispose();
    EXPECT_EQ(ga.Count("end_session"), 1);
    EXPECT_EQ(ga.Count("initialize"), 2);
}

}  // namespace
