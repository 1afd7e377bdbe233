/*
 * Connects a UI button to the store: Awake registers it and hooks its click to Press, which starts
 * a purchase or a restore, and OnDestroy takes it off the store's list.
 */
#include "platform/purchasing/IAPButton.h"

#include "engine/Button.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "platform/purchasing/Store.h"

namespace purchasing {

void IAPButton::Awake() {
    Store::RegisterButton(this);
    if (auto* button = gameObject().GetComponent<engine::Button>())
        button->onClick.AddPersistentListener([this] { Press(); });
    else
        engine::Log::Error("IAPButton on '" + gameObject().name() + "' has no button to press");
}

void IAPButton::OnDestroy() { Store::UnregisterButton(this); }

void IAPButton::Press() {
    if (buttonType == ButtonType::Restore) {
        // The weak pointer is tested first, because touching the handler through a destroyed
        // button would be invalid.
        Store::RestoreTransactions([this, alive = std::weak_ptr<bool>(alive_)](bool success, const std::string&) {
            if (!alive.expired() && onRestoreCompleted) onRestoreCompleted(success);
        });
        return;
    }
    Store::InitiatePurchase(productId, this);
}

}  // namespace purchasing
