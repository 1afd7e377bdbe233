/*
 * Forwards each paid-revenue report, ad and amount unchanged, to the listeners through FanOut.
 */
#include "pod/AdRevenueListenerComposite.h"

namespace RookGamePod {

void AdRevenueListenerComposite::AdRevenuePaid(const AdInfo& adInfo, double revenue) {
    FanOut([&](IAdRevenueListener& l) { l.AdRevenuePaid(adInfo, revenue); });
}

}  // namespace RookGamePod
