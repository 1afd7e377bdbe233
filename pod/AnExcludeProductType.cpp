/*
 * Wraps one analytics service and drops a BusinessEvent whose itemType is in the exclude list.
 * Other purchases go on, as do records of another kind and a null pointer, for which the cast
 * gives null.
 */
#include "pod/AnExcludeProductType.h"

#include <algorithm>

namespace RookGamePod {

AnExcludeProductType::AnExcludeProductType(std::shared_ptr<IAnalytics> analytics,
                                           std::vector<BusinessEvent::ProductType> exclude)
    : _analytics(std::move(analytics)), _exclude(std::move(exclude)) {}

void AnExcludeProductType::SendEvent(const AnalyticsEvent* event) {
    if (const auto* purchase = dynamic_cast<const BusinessEvent*>(event)) {
        if (std::find(_exclude.begin(), _exclude.end(), purchase->itemType) != _exclude.end()) return;
    }
    _analytics->SendEvent(event);
}

}  // namespace RookGamePod
