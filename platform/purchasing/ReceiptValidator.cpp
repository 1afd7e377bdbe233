/*
 * Checks a store receipt in layers, from the outer JSON down to the signed purchase data. Validate
 * unwraps the receipt with ParseObject and StringField, decodes the signature and public key from
 * base64, and has Verify compare them before it parses a field of the purchase. A malformed layer
 * or a failed check ends in an exception, so a caller that gets a result holds a purchase that
 * passed each step. FormatPurchaseDate stands apart and turns a time into UTC text.
 */
#include "platform/purchasing/ReceiptValidator.h"

#include <ctime>
#include <memory>

#include <nlohmann/json.hpp>
#include <openssl/evp.h>
#include <openssl/x509.h>

#include "engine/Json.h"
#include "platform/purchasing/Base64.h"
#include "platform/purchasing/IAPSecurityException.h"

namespace purchasing {
namespace {

using nlohmann::json;

// Text that does not parse becomes a null JSON value, so broken JSON and valid JSON of another
// kind, such as an array, end in the same exception.
json ParseObject(std::string_view text, const char* what) {
    json value = engine::Json::Parse(text).value_or(json());
    if (!value.is_object()) throw IAPSecurityException(std::string(what) + " is not a JSON object");
    return value;
}

// An empty string counts as missing, so callers can use the result without testing it again.
std::string StringField(const json& object, const char* key, const char* what) {
    auto it = object.find(key);
    if (it == object.end() || !it->is_string() || it->get_ref<const std::string&>().empty())
        throw IAPSecurityException(std::string(what) + " has no " + key);
    return it->get<std::string>();
}

bool Verify(const std::string& publicKeyDer, const std::string& data, const std::string& signature) {
    // d2i_PUBKEY moves the pointer it is given past the bytes it reads, so it gets this local
    // copy.
    const auto* cursor = reinterpret_cast<const unsigned char*>(publicKeyDer.data());
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(
        d2i_PUBKEY(nullptr, &cursor, static_cast<long>(publicKeyDer.size())), &EVP_PKEY_free);
    if (!key) throw IAPSecurityException("the store's public key is not usable");
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    if (!context || EVP_DigestVerifyInit(context.get(), nullptr, EVP_sha256(), nullptr, key.get()) != 1)
        throw IAPSecurityException("the store's public key is not usable");
    // Only 1 means a match; OpenSSL gives 0 for a mismatch and may give a negative value for other
    // errors, and both must come out as false.
    return EVP_DigestVerify(context.get(), reinterpret_cast<const unsigned char*>(signature.data()),
                            signature.size(), reinterpret_cast<const unsigned char*>(data.data()),
                            data.size()) == 1;
}

}  // namespace

// gmtime_r makes the text independent of the device's time zone: 1700000000 seconds after 1970
// gives 2023-11-14T22:13:20Z. Fractions of a second do not appear.
std::string FormatPurchaseDate(std::chrono::system_clock::time_point when) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(when);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

ReceiptValidator::ReceiptValidator(std::string googlePublicKey, std::string applicationIdentifier)
    : googlePublicKey_(std::move(googlePublicKey)), applicationIdentifier_(std::move(applicationIdentifier)) {}

std::vector<PurchaseReceipt> ReceiptValidator::Validate(std::string_view unifiedReceipt) const {
    const json receipt = ParseObject(unifiedReceipt, "the receipt");
    const std::string store = StringField(receipt, "Store", "the receipt");
    if (store != "GooglePlay") throw StoreNotSupportedException(store);
    const json payload = ParseObject(StringField(receipt, "Payload", "the receipt"), "the receipt's payload");
    // The purchase data is kept as the text it arrived in, because the signature covers those
    // exact bytes; parsing and writing it again could change them.
    const std::string data = StringField(payload, "json", "the receipt's payload");
    const std::optional<std::string> signature = Base64::Decode(StringField(payload, "signature", "the receipt's payload"));
    if (!signature) throw IAPSecurityException("the receipt's signature is not base64");
    const std::optional<std::string> key = Base64::Decode(googlePublicKey_);
    if (!key || key->empty()) throw IAPSecurityException("the store's public key is not base64");
    if (!Verify(*key, data, *signature)) throw IAPSecurityException("the receipt's signature does not match");

    // Only signed data is read from here on.
    const json purchase = ParseObject(data, "the purchase data");
    if (StringField(purchase, "packageName", "the purchase data") != applicationIdentifier_)
        throw IAPSecurityException("the receipt is for another application");
    PurchaseReceipt result;
    result.productID = StringField(purchase, "productId", "the purchase data");
    result.transactionID = StringField(purchase, "orderId", "the purchase data");
    auto time = purchase.find("purchaseTime");
    if (time == purchase.end() || !time->is_number_integer())
        throw IAPSecurityException("the purchase data has no purchaseTime");
    // The clock holds about 292 years either side of 1970 in its nanoseconds: a time beyond them is refused
    // rather than overflowing into some other date.
    using std::chrono::milliseconds;
    constexpr auto kLatest = std::chrono::duration_cast<milliseconds>(std::chrono::system_clock::duration::max()).count();
    constexpr auto kEarliest = std::chrono::duration_cast<milliseconds>(std::chrono::system_clock::duration::min()).count();
    // The JSON library keeps a non-negative parsed integer as unsigned, so it is compared as such:
    // read as signed, a value above the int64 range could turn negative and pass. With a
    // nanosecond clock kLatest is 9223372036854, so 9223372036855 is refused.
    const bool inRange = time->is_number_unsigned()
                                 ? time->get<std::uint64_t>() <= static_cast<std::uint64_t>(kLatest)
                                 : time->get<std::int64_t>() >= kEarliest && time->get<std::int64_t>() <= kLatest;
    if (!inRange) throw IAPSecurityException("the purchase data's purchaseTime is out of range");
    result.purchaseDate = std::chrono::system_clock::time_point(milliseconds(time->get<std::int64_t>()));
    return {result};
}

}  // namespace purchasing
