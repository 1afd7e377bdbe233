/*
 * Signs purchase data with a private key and gives out the matching public key, both as base64
 * text. A signer comes from a newly generated key, from PEM text, or from the shared development
 * key, which is itself read as PEM. Each way opens libcrypto first, so that a library that cannot
 * be opened is reported as an error; a forwarded OpenSSL call would abort the program instead.
 */
#include "platform/purchasing/ReceiptSigner.h"

#include <stdexcept>

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>

#include "platform/purchasing/Base64.h"
#include "platform/purchasing/CryptoLibrary.h"
#include "platform/purchasing/DevelopmentSigningKey.h"

namespace purchasing {

void ReceiptSigner::KeyFree::operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }

// Takes ownership of the key, which KeyFree releases.
ReceiptSigner::ReceiptSigner(EVP_PKEY* key) : key_(key, KeyFree{}) {}

ReceiptSigner ReceiptSigner::Generate(int bits) {
    if (const std::string& problem = OpenCryptoLibrary(); !problem.empty())
        throw std::runtime_error("could not make a signing key: " + problem);
    // What EVP_RSA_gen does, through calls that take no variable arguments.
    EVP_PKEY* key = nullptr;
    EVP_PKEY_CTX* context = EVP_PKEY_CTX_new_from_name(nullptr, "RSA", nullptr);
    // The chain stops at the first failure. The context must be initialised for key generation
    // before the size can be set.
    const bool made = context && EVP_PKEY_keygen_init(context) == 1 &&
                      EVP_PKEY_CTX_set_rsa_keygen_bits(context, bits) == 1 && EVP_PKEY_generate(context, &key) == 1;
    EVP_PKEY_CTX_free(context);
    if (!made || !key) {
        // Freeing a null key does nothing, so this covers every way of failing.
        EVP_PKEY_free(key);
        throw std::runtime_error("could not make a signing key");
    }
    return ReceiptSigner(key);
}

std::optional<ReceiptSigner> ReceiptSigner::FromPem(std::string_view pem, std::string* error) {
    if (const std::string& problem = OpenCryptoLibrary(); !problem.empty()) {
        if (error) *error = problem;
        return std::nullopt;
    }
    BIO* bio = BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size()));
    // The BIO reads the caller's bytes in place, so pem must stay valid until it is freed; the key
    // does not depend on it afterwards.
    EVP_PKEY* key = bio ? PEM_read_bio_PrivateKey(bio, nullptr, nullptr, nullptr) : nullptr;
    BIO_free(bio);
    if (!key) {
        if (error) *error = "holds no private key in PEM form";
        return std::nullopt;
    }
    return ReceiptSigner(key);
}

const ReceiptSigner* ReceiptSigner::Development(std::string* error) {
    // Declared before key, whose initialiser writes to it. The key is read once, and after a
    // failure every later call reports the same problem.
    static std::string problem;
    static const std::optional<ReceiptSigner> key = FromPem(DevelopmentSigningKeyPem(), &problem);
    if (!key && error) *error = "the development signing key: " + problem;
    return key ? &*key : nullptr;
}

std::string ReceiptSigner::Sign(std::string_view data) const {
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    std::string signature;
    std::size_t length = 0;
    const auto* bytes = reinterpret_cast<const unsigned char*>(data.data());
    // The first EVP_DigestSign has no output buffer and only asks for the largest possible size.
    // The second one signs and sets the real length, which can be shorter, hence the second
    // resize.
    if (context && EVP_DigestSignInit(context, nullptr, EVP_sha256(), nullptr, key_.get()) == 1 &&
        EVP_DigestSign(context, nullptr, &length, bytes, data.size()) == 1) {
        signature.resize(length);
        if (EVP_DigestSign(context, reinterpret_cast<unsigned char*>(signature.data()), &length, bytes,
                           data.size()) == 1)
            signature.resize(length);
        else
            signature.clear();
    }
    EVP_MD_CTX_free(context);
    // An empty signature stands for any failure above; the throw waits until the context is freed.
    if (signature.empty()) throw std::runtime_error("could not sign the purchase data");
    return Base64::Encode(signature);
}

std::string ReceiptSigner::LicenseKey() const {
    unsigned char* der = nullptr;
    // With der null, OpenSSL allocates the buffer itself, so it is copied and then released with
    // OPENSSL_free. Failure gives an empty text here, where Sign throws.
    const int length = i2d_PUBKEY(key_.get(), &der);
    if (length <= 0) return {};
    std::string bytes(reinterpret_cast<const char*>(der), static_cast<std::size_t>(length));
    OPENSSL_free(der);
    return Base64::Encode(bytes);
}

}  // namespace purchasing
