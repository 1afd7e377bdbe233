#include "monetization/TarnIAPListener.h"

#include "engine/Log.h"
#include "engine/Prefs.h"
#include "monetization/SDKManager.h"
#include "progress/ProfileManager.h"
#include "screens/CommonDialogueInfo.h"
#include "screens/UIController.h"
#include "screens/UIExtentions.h"

void TarnIAPListener::GrantAdFree() {
    StartCoroutine(DelayedSetAppAsAdFree());
    // What the info screen's restore status reads: without it, it would deny a purchase the player made.
    engine::Prefs::SetInt("NoAdsPurchased", 1);
    UIController::Instance()->ShowMessage(kSuccessMessage);
}

engine::Routine TarnIAPListener::DelayedSetAppAsAdFree() {
    co_await engine::NextFrame{};
    ProfileManager::Instance()->SetAppAsAdFree();
}

void TarnIAPListener::OnPurchaseComplete(const purchasing::Product& product) {
    GrantAdFree();
    // An invalid receipt only keeps the sale out of analytics; the player is ad-free all the same.
    SDKManager::Instance()->ReportIAPToGameAnalyticsWithValidation(product);
}

void TarnIAPListener::OnPurchaseFailed(const purchasing::Product& product, purchasing::PurchaseFailureReason reason) {
    if (reason == purchasing::PurchaseFailureReason::DuplicateTransaction) {
        OnPurchaseComplete(product);
        return;
    }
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

purchasing::PurchaseProcessingResult TarnIAPListener::ProcessPurchase(const purchasing::PurchaseEventArgs&) {
    GrantAdFree();
    return purchasing::PurchaseProcessingResult::Complete;
}

void TarnIAPListener::OnInitialized(purchasing::IStoreController*, purchasing::IExtensionProvider*) {
    // A store that started is no error: an error line at every start would bury the real ones.
    engine::Log::Info("IAP Initialized");
}

void TarnIAPListener::OnInitializeFailed(purchasing::InitializationFailureReason error, const std::string&) {
    engine::Log::Dev("IAP : OnInitializeFailed : " + std::string(purchasing::InitializationFailureName(error)));
}
