#include "platform/purchasing/ReceiptSigner.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <system_error>

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>

#include "platform/purchasing/Base64.h"
#include "platform/purchasing/CryptoLibrary.h"
#include "platform/purchasing/TextFile.h"

namespace purchasing {

void ReceiptSigner::KeyFree::operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }

ReceiptSigner::ReceiptSigner(EVP_PKEY* key) : key_(key, KeyFree{}) {}

ReceiptSigner ReceiptSigner::Generate(int bits) {
    if (const std::string& problem = OpenCryptoLibrary(); !problem.empty())
        throw std::runtime_error("could not make a signing key: " + problem);
    // What EVP_RSA_gen does, through calls that take no variable arguments.
    EVP_PKEY* key = nullptr;
    EVP_PKEY_CTX* context = EVP_PKEY_CTX_new_from_name(nullptr, "RSA", nullptr);
    const bool made = context && EVP_PKEY_keygen_init(context) == 1 &&
                      EVP_PKEY_CTX_set_rsa_keygen_bits(context, bits) == 1 && EVP_PKEY_generate(context, &key) == 1;
    EVP_PKEY_CTX_free(context);
    if (!made || !key) {
        EVP_PKEY_free(key);
        throw std::runtime_error("could not make a signing key");
    }
    return ReceiptSigner(key);
}

std::optional<ReceiptSigner> ReceiptSigner::LoadOrCreate(const std::filesystem::path& file, std::string* error) {
    auto fail = [&](std::string why) -> std::optional<ReceiptSigner> {
        if (error) *error = file.string() + ": " + why;
        return std::nullopt;
    };
    if (const std::string& problem = OpenCryptoLibrary(); !problem.empty()) return fail(problem);
    std::error_code ec;
    if (std::filesystem::exists(file, ec)) {
        const std::optional<std::string> text = TextFile::Read(file);
        if (!text) return fail("cannot be read");
        const std::string& pem = *text;
        BIO* bio = BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size()));
        EVP_PKEY* key = bio ? PEM_read_bio_PrivateKey(bio, nullptr, nullptr, nullptr) : nullptr;
        BIO_free(bio);
        if (!key) return fail("holds no private key in PEM form");
        return ReceiptSigner(key);
    }
    ReceiptSigner signer = Generate();
    std::filesystem::create_directories(file.parent_path(), ec);
    // Written whole beside the file and renamed over it, readable by its owner only.
    const std::filesystem::path partial = file.string() + ".partial";
    const int fd = ::open(partial.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0) return fail("cannot be written");
    std::FILE* out = ::fdopen(fd, "w");
    const bool written = out && PEM_write_PrivateKey(out, signer.key_.get(), nullptr, nullptr, 0, nullptr, nullptr);
    const bool closed = out ? std::fclose(out) == 0 : ::close(fd) == 0;
    if (!written || !closed) {
        std::filesystem::remove(partial, ec);
        return fail("cannot be written");
    }
    std::filesystem::rename(partial, file, ec);
    if (ec) return fail("cannot be written: " + ec.message());
    return signer;
}

std::string ReceiptSigner::Sign(std::string_view data) const {
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    std::string signature;
    std::size_t length = 0;
    const auto* bytes = reinterpret_cast<const unsigned char*>(data.data());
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
    if (signature.empty()) throw std::runtime_error("could not sign the purchase data");
    return Base64::Encode(signature);
}

std::string ReceiptSigner::LicenseKey() const {
    unsigned char* der = nullptr;
    const int length = i2d_PUBKEY(key_.get(), &der);
    if (length <= 0) return {};
    std::string bytes(reinterpret_cast<const char*>(der), static_cast<std::size_t>(length));
    OPENSSL_free(der);
    return Base64::Encode(bytes);
}

}  // namespace purchasing
