#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

typedef struct evp_pkey_st EVP_PKEY;

namespace purchasing {

// The store's own signing key: it signs the purchase data of every receipt it gives out (RSA, SHA-256, the
// signature in base64). The private half stays in the store's key file; what the game is given is the
// licence key, the public half as base64 DER.
class ReceiptSigner {
public:
    // A fresh key (tests make their own; the store makes its own on first use).
    static ReceiptSigner Generate(int bits = 2048);
    // The private key in PEM form; nothing, with the reason in *error, when it holds none.
    static std::optional<ReceiptSigner> FromPem(std::string_view pem, std::string* error);
    // The store's development key (DevelopmentSigningKey), read once; nullptr, with the reason in *error,
    // when the crypto library cannot be had.
    static const ReceiptSigner* Development(std::string* error);

    std::string Sign(std::string_view data) const;
    std::string LicenseKey() const;

private:
    struct KeyFree {
        void operator()(EVP_PKEY* key) const;
    };
    // Takes ownership of the key.
    explicit ReceiptSigner(EVP_PKEY* key);
    std::shared_ptr<EVP_PKEY> key_;
};

}  // namespace purchasing
