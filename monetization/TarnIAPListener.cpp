#include "monetization/TarnIAPListener.h"

#include "engine/Log.h"
#include "engine/Prefs.h"
#include "monetization/SDKManager.h"
#include "platform/purchasing/Store.h"
#include "progress/ProfileManager.h"
#include "screens/CommonDialogueInfo.h"
#include "screens/UIController.h"
#include "screens/UIExtentions.h"

void TarnIAPListener::GrantAdFree(const purchasing::Product& product) {
    StartCoroutine(DelayedSetAppAsAdFree(product));
    // What the info screen's restore status reads: without it, it would deny a purchase the player made.
    engine::Prefs::SetInt("NoAdsPurchased", 1);
    pending_ = false;
    if (restoring_) {
        // The restore's own answer says it, once.
        ++restored_;
        return;
    }
    UIController::Instance()->ShowMessage(kSuccessMessage);
}

bool TarnIAPListener::RestorePurchases(std::function<void(RestoreResult)> answered) {
    if (restoring_) return false;
    restoring_ = true;
    restored_ = 0;
    restoreAnswered_ = std::move(answered);
    purchasing::Store::RestoreTransactions([this, alive = std::weak_ptr<bool>(alive_)](bool success, const std::string&) {
        if (!alive.expired()) OnRestoreAnswered(success);
    });
    return true;
}

void TarnIAPListener::OnRestoreAnswered(bool success) {
    if (!restoring_) return;
    restoring_ = false;
    RestoreResult result = RestoreResult::Failed;
    if (restored_ > 0) result = RestoreResult::Restored;
    else if (success) result = pending_ ? RestoreResult::Pending : RestoreResult::NothingToRestore;
    std::function<void(RestoreResult)> answered = std::move(restoreAnswered_);
    restoreAnswered_ = nullptr;
    if (answered) answered(result);
}

void TarnIAPListener::OnPurchasePending(const purchasing::Product&) {
    // A purchase already made good while the store was still saying this needs no second word.
    if (ProfileManager::Instance()->isUserAdFree) return;
    pending_ = true;
    UIController::Instance()->ShowMessage(kPendingMessage);
}

engine::Routine TarnIAPListener::DelayedSetAppAsAdFree(purchasing::Product product) {
    co_await engine::NextFrame{};
    ProfileManager::Instance()->SetAppAsAdFree();
    // On disk before the store forgets the purchase: a stop in between hands it back, never loses it.
    engine::Prefs::Save();
    purchasing::Store::ConfirmPendingPurchase(product);
}

void TarnIAPListener::OnPurchaseComplete(const purchasing::Product& product) {
    GrantAdFree(product);
    // An invalid receipt only keeps the sale out of analytics; the player is ad-free all the same.
    SDKManager::Instance()->ReportIAPToGameAnalyticsWithValidation(product);
}

void TarnIAPListener::OnPurchaseFailed(const purchasing::Product& product, purchasing::PurchaseFailureReason reason) {
    if (reason == purchasing::PurchaseFailureReason::DuplicateTransaction) {
        OnPurchaseComplete(product);
        return;
    }
    if (reason == purchasing::PurchaseFailureReason::ExistingPurchasePending) {
        // Nothing failed: the purchase the player made is still on its way.
        UIController::Instance()->ShowMessage(kPendingMessage);
        return;
    }
    // A pending purchase whose payment was declined ends here too.
    pending_ = false;
    ShowFailure();
}

void TarnIAPListener::OnPurchaseFailedDescription(const purchasing::Product& product,
                                                  const purchasing::PurchaseFailureDescription& description) {
    OnPurchaseFailed(product, description.reason);
}

void TarnIAPListener::ShowFailure() {
    CommonDialogueInfo info;
    info.SetMessage(kFailureMessage);
    info.SetMessageType(CommonDialogueMessageType::Info);
    info.SetConfirmButtonText(CommonDialogueInfo::kOkText);
    info.SetOnConfirmButtonClickListener([] {
        UIController* ui = UIController::Instance();
        UIExtentions::Deactivate(ui->commonMessageScreen, true);
    });
    info.Show();
}

purchasing::PurchaseProcessingResult TarnIAPListener::ProcessPurchase(const purchasing::PurchaseEventArgs& purchaseEvent) {
    if (!purchaseEvent.purchasedProduct) return purchasing::PurchaseProcessingResult::Complete;
    GrantAdFree(*purchaseEvent.purchasedProduct);
    return purchasing::PurchaseProcessingResult::Pending;
}

void TarnIAPListener::OnInitialized(purchasing::IStoreController*, purchasing::IExtensionProvider*) {
    // A store that started is no error: an error line at every start would bury the real ones.
    engine::Log::Info("IAP Initialized");
}

void TarnIAPListener::OnInitializeFailed(purchasing::InitializationFailureReason error, const std::string&) {
    engine::Log::Dev("IAP : OnInitializeFailed : " + std::string(purchasing::InitializationFailureName(error)));
}
