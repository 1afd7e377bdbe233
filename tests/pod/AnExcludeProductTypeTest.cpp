/*
 * Checks the filter that stands in front of an analytics service and holds back purchases of
 * listed product types. Each case sends one record through a new filter into a recording service
 * and looks at what arrives. Records that are not purchases, and null, go through whatever the
 * list says.
 */
#include <gtest/gtest.h>

#include "pod/AnExcludeProductType.h"
#include "tests/pod/PodFakes.h"

using namespace podtest;
using ProductType = BusinessEvent::ProductType;

namespace {

struct ReceiptCheckedPurchase : BusinessEvent {};  // a kind derived from a purchase still counts as one

std::shared_ptr<AnalyticsEvent> Purchase(ProductType type) {
    auto record = std::make_shared<BusinessEvent>();
    record->itemType = type;
    record->itemId = "remove_ads";
    return record;
}

struct ExcludeCase {
    const char* what;
    std::vector<ProductType> exclude;
    std::shared_ptr<AnalyticsEvent> record;  // null: a null record
    bool passedOn;
};

TEST(AnExcludeProductTypeTest, DropsOnlyPurchasesOfExcludedTypes) {
    // With these two types excluded, a non-consumable is the only purchase that still gets
    // through.
    const std::vector<ProductType> podRoute = {ProductType::Consumable, ProductType::Subscription};
    // A filter that compared the exact class would miss this record and let the subscription pass.
    auto derived = std::make_shared<ReceiptCheckedPurchase>();
    derived->itemType = ProductType::Subscription;
    const std::vector<ExcludeCase> cases = {
        {"non-consumable through the pod's route", podRoute, Purchase(ProductType::NonConsumable), true},
        {"subscription through the pod's route", podRoute, Purchase(ProductType::Subscription), false},
        {"consumable through the pod's route", podRoute, Purchase(ProductType::Consumable), false},
        {"derived purchase kind of an excluded type", podRoute, derived, false},
        {"design record", podRoute, std::make_shared<DesignEvent>(), true},
        {"ad revenue record", podRoute, std::make_shared<AnalyticAdRevenueEvent>(), true},
        {"null record", podRoute, nullptr, true},
        {"empty exclude list, consumable", {}, Purchase(ProductType::Consumable), true},
        {"empty exclude list, subscription", {}, Purchase(ProductType::Subscription), true},
    };
    for (const ExcludeCase& c : cases) {
        // A new recorder for each case keeps the count at 0 or 1, with nothing left from the case
        // before.
        auto inner = std::make_shared<RecordingAnalytics>();
        AnExcludeProductType filter(inner, c.exclude);
        filter.SendEvent(c.record.get());
        ASSERT_EQ(inner->sent.size(), c.passedOn ? 1u : 0u) << c.what;
        if (c.passedOn) {
            // Comparing addresses proves that the same object was forwarded, not a copy. For the
            // null record both sides are null: the call still reaches the inner service, with
            // nothing in it.
            EXPECT_EQ(inner->sent[0].pointer, c.record.get()) << c.what << ": passed unchanged";
        }
    }
}

}  // namespace
