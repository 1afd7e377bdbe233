#include <string>

#include <nlohmann/json.hpp>

#include "engine/Application.h"
#include "engine/Log.h"
#include "platform/purchasing/Base64.h"
#include "platform/purchasing/IAPSecurityException.h"
#include "platform/purchasing/ProductCatalog.h"
#include "platform/purchasing/ReceiptSigner.h"
#include "platform/purchasing/ReceiptValidator.h"
#include "tests/fuzz/FuzzTarget.h"

namespace {

// A receipt is either accepted or refused with the store's security error; nothing else may come out.
void Check(const purchasing::ReceiptValidator& validator, const std::string& receipt) {
    try {
        for (const auto& purchase : validator.Validate(receipt))
            if (purchase.productID.empty() || purchase.transactionID.empty())
                fuzz::Fail("an accepted receipt without a product or an order", receipt);
    } catch (const purchasing::IAPSecurityException&) {
    } catch (const purchasing::StoreNotSupportedException&) {
    }
}

}  // namespace

// The purchase path's outside texts: a unified receipt as the game is handed it, the signed purchase data
// inside a well-formed receipt (signed here, so that the checks past the signature are reached), base64 and
// the store's product catalogue.
GYRELANCE_FUZZ_TARGET(receipt) {
    engine::Log::SetQuiet(true);
    // A short key: signing is most of the harness's cost, and the checks past the signature do not depend on
    // the key's length.
    static const purchasing::ReceiptSigner signer = purchasing::ReceiptSigner::Generate(512);
    static const purchasing::ReceiptValidator validator(signer.LicenseKey(), engine::Application::identifier());
    const std::string text(fuzz::Text(data, size));

    Check(validator, text);
    // Purchase data that is no JSON object is refused right after the signature: only short texts of that
    // kind are signed, the rest go to the checks past it.
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    if ((first != std::string::npos && text[first] == '{') || text.size() < 16) {
        try {
            const nlohmann::json payload = {{"json", text}, {"signature", signer.Sign(text)}};
            const nlohmann::json receipt = {
                {"Store", "GooglePlay"}, {"TransactionID", "GPA.1"}, {"Payload", payload.dump()}};
            Check(validator, receipt.dump());
        } catch (const nlohmann::json::type_error&) {
            // Not UTF-8: no store signs such purchase data.
        }
    }

    if (const auto decoded = purchasing::Base64::Decode(text)) {
        if (purchasing::Base64::Decode(purchasing::Base64::Encode(*decoded)) != *decoded)
            fuzz::Fail("base64 does not survive a round trip", text);
    }
    (void)purchasing::ProductCatalog::Parse(text, "fuzz");
    return 0;
}
