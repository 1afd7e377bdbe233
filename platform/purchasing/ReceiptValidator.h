#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/purchasing/PurchaseReceipt.h"

namespace purchasing {

// Checks a product's unified receipt on the device: for Google Play, that the purchase data is signed by the
// key the store gave this application (its licence key, base64 DER) and names this application.
class ReceiptValidator {
public:
    ReceiptValidator(std::string googlePublicKey, std::string applicationIdentifier);

    // The purchases in the receipt. Throws IAPSecurityException for a receipt that is not well formed, whose
    // signature does not match the purchase data and key, or that names another application (or when the key
    // itself is unusable); StoreNotSupportedException for a store without a key here.
    std::vector<PurchaseReceipt> Validate(std::string_view unifiedReceipt) const;

private:
    std::string googlePublicKey_;
    std::string applicationIdentifier_;
};

}  // namespace purchasing
