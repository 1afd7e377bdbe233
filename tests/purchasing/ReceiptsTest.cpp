/*
 * Follows a purchase from signed data to an accepted or refused receipt. The helpers build the two
 * nested JSON layers of a store receipt, a ReceiptSigner signs the inner one, and a
 * ReceiptValidator made from a licence key and an application id must either return the purchase
 * or throw. Two generated keys play the right store and a wrong one. The last test ties the
 * development key to the public key among the game's assets.
 */
#include <gtest/gtest.h>

#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/Paths.h"
#include "platform/purchasing/Base64.h"
#include "platform/purchasing/IAPSecurityException.h"
#include "platform/purchasing/ReceiptSigner.h"
#include "platform/purchasing/ReceiptValidator.h"
#include "tests/engine_io/TempDir.h"

using purchasing::Base64;
using purchasing::IAPSecurityException;
using purchasing::ReceiptSigner;
using purchasing::ReceiptValidator;

namespace {

constexpr const char* kApp = "com.brenvik.gyrelance";

// Generated at the first call and then shared, so that a signature and the licence key it is
// checked against come from the same pair.
const ReceiptSigner& StoreKey() {
    static const ReceiptSigner key = ReceiptSigner::Generate();
    return key;
}
const ReceiptSigner& OtherKey() {
    static const ReceiptSigner key = ReceiptSigner::Generate();
    return key;
}

// The time is a JSON value rather than an integer, so a test can also pass a string or a number
// too large for a signed 64-bit integer. The default is in milliseconds and stands for
// 2025-12-25T13:30:54Z.
std::string PurchaseData(const std::string& app = kApp, const nlohmann::json& purchaseTime = 1766669454000) {
    return nlohmann::json{{"orderId", "GPA.1234-5678-9012-34567"},
                          {"packageName", app},
                          {"productId", "gyrelance_remove_ads"},
                          {"purchaseTime", purchaseTime},
                          {"purchaseState", 0}}
        .dump();
}

// The payload is dumped to text before it goes into the outer object, so a reader has to parse
// twice. The signature covers the exact bytes of data, so the caller must pass the same string
// that was signed.
std::string Unified(const std::string& data, const std::string& signature, const std::string& store = "GooglePlay") {
    const nlohmann::json payload = {{"json", data}, {"signature", signature}};
    return nlohmann::json{{"Store", store}, {"TransactionID", "GPA.1234-5678-9012-34567"}, {"Payload", payload.dump()}}
        .dump();
}

TEST(Base64Test, RoundTripsAndRefusesWhatIsNotWholePaddedBase64) {
    // Lengths 0 to 3 cover no output, two padding signs, one and none. The last string is given
    // its length because its first byte is a NUL, where a plain literal would end.
    for (const std::string& bytes : {std::string(), std::string("a"), std::string("ab"), std::string("abc"),
                                    std::string("\0\xff\x10", 3)})
        EXPECT_EQ(Base64::Decode(Base64::Encode(bytes)), bytes);
    EXPECT_EQ(Base64::Encode("2.99"), "Mi45OQ==");
    // In turn: seven characters, padding in the middle, a space, nine characters, and a sign
    // outside the alphabet.
    for (const char* bad : {"Mi45OQ=", "Mi4=OQ==", "Mi45O Q=", "Mi45OQ===", "M!45OQ=="})
        EXPECT_FALSE(Base64::Decode(bad)) << bad;
}

TEST(ReceiptValidatorTest, AcceptsAReceiptSignedByTheStoreForThisApplication) {
    const std::string data = PurchaseData();
    const ReceiptValidator validator(StoreKey().LicenseKey(), kApp);
    const auto receipts = validator.Validate(Unified(data, StoreKey().Sign(data)));
    ASSERT_EQ(receipts.size(), 1u);
    EXPECT_EQ(receipts[0].productID, "gyrelance_remove_ads");
    EXPECT_EQ(receipts[0].transactionID, "GPA.1234-5678-9012-34567");
    EXPECT_EQ(purchasing::FormatPurchaseDate(receipts[0].purchaseDate), "2025-12-25T13:30:54Z");
}

TEST(ReceiptValidatorTest, RefusesForgedAlteredForeignAndMalformedReceipts) {
    const std::string data = PurchaseData();
    const std::string signature = StoreKey().Sign(data);
    std::string altered = data;
    // Both words have nine letters, so the result is still valid JSON of the same length and only
    // the signature can give the change away.
    altered.replace(altered.find("gyrelance_remove_ads"), 9, "something");
    const std::string foreign = PurchaseData("com.other.game");
    struct Case {
        const char* what;
        std::string receipt;
        std::string key;
    };
    std::vector<Case> cases = {
        {"purchase data altered after signing", Unified(altered, signature), StoreKey().LicenseKey()},
        {"signed by another key", Unified(data, OtherKey().Sign(data)), StoreKey().LicenseKey()},
        {"checked against another key", Unified(data, signature), OtherKey().LicenseKey()},
        {"for another application", Unified(foreign, StoreKey().Sign(foreign)), StoreKey().LicenseKey()},
        {"receipt not JSON", "GooglePlay:" + data, StoreKey().LicenseKey()},
        {"payload not JSON", nlohmann::json{{"Store", "GooglePlay"}, {"Payload", "plain text"}}.dump(),
         StoreKey().LicenseKey()},
        {"no signature", Unified(data, ""), StoreKey().LicenseKey()},
        {"signature not base64", Unified(data, "not base64!"), StoreKey().LicenseKey()},
        {"empty receipt", "", StoreKey().LicenseKey()},
        {"no key in the settings", Unified(data, signature), ""},
        {"key not a key", Unified(data, signature), Base64::Encode("not a key")},
    };
    // Signed, but with a time the clock cannot hold (the year 2530, before -290, beyond 64 bits) or none.
    for (const nlohmann::json& time : {nlohmann::json(17666640000020), nlohmann::json(-9300000000000000),
                                       nlohmann::json(18446744073709551615u), nlohmann::json("yesterday")}) {
        // The odd time goes in before signing, so the signature holds and the time alone is left
        // to refuse.
        const std::string signedData = PurchaseData(kApp, time);
        cases.push_back({"purchase time out of range", Unified(signedData, StoreKey().Sign(signedData)),
                         StoreKey().LicenseKey()});
    }
    for (const Case& c : cases) {
        // Built outside EXPECT_THROW: even an empty or unreadable key must not throw here, but
        // only when a receipt is validated.
        const ReceiptValidator validator(c.key, kApp);
        EXPECT_THROW(validator.Validate(c.receipt), IAPSecurityException) << c.what;
    }
}

TEST(ReceiptValidatorTest, AReceiptOfAnotherStoreIsNotJudged) {
    const std::string data = PurchaseData();
    const ReceiptValidator validator(StoreKey().LicenseKey(), kApp);
    // The signature and application are right and only the store's name differs, so the caller
    // gets an exception type that tells this case from a forgery.
    EXPECT_THROW(validator.Validate(Unified(data, StoreKey().Sign(data), "AppleAppStore")),
                 purchasing::StoreNotSupportedException);
}

TEST(ReceiptSignerTest, TheDevelopmentKeySignsWhatTheGamesOwnPublicKeyAccepts) {
    std::string error;
    const ReceiptSigner* key = ReceiptSigner::Development(&error);
    ASSERT_NE(key, nullptr) << error;
    std::ifstream in(engine::AssetsDirectory() / "Resources" / "PurchaseSettings.json");
    const std::string carried = nlohmann::json::parse(in).value("googlePlayPublicKey", "");
    // If the two drifted apart, the game would refuse receipts signed with the development key.
    EXPECT_EQ(key->LicenseKey(), carried);
    // The licence key is the public half only.
    EXPECT_EQ(Base64::Decode(carried)->find("PRIVATE"), std::string::npos);
    const std::string data = PurchaseData();
    EXPECT_NO_THROW(ReceiptValidator(carried, kApp).Validate(Unified(data, key->Sign(data))));

    EXPECT_FALSE(ReceiptSigner::FromPem("not a key", &error));
    EXPECT_EQ(error, "holds no private key in PEM form");
}

}  // namespace
