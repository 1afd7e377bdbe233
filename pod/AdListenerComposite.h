/*
 * Because the class is both a container of IAdListener and an IAdListener itself, code that
 * reports to one listener can be given a composite and reach many without a change.
 */
#pragma once

#include "pod/IAdListener.h"
#include "pod/ListenersContainer.h"

namespace RookGamePod {

// Hands every lifecycle moment to each listener in order.
class AdListenerComposite : public ListenersContainer<IAdListener>, public IAdListener {
public:
    void AdRequested(const AdInfo& adInfo) override;
    void AdLoaded(const AdInfo& adInfo) override;
    void AdFailedShow(const AdInfo& adInfo, AdFailedReason failedReason) override;
    void AdShow(const AdInfo& adInfo) override;
    void AdClicked(const AdInfo& adInfo) override;
    void AdRewardReceived(const AdInfo& adInfo) override;
};

}  // namespace RookGamePod
