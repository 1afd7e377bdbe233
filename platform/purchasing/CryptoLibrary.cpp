#include "platform/purchasing/CryptoLibrary.h"

#if defined(__EMSCRIPTEN__)
// The page links libcrypto (built from Debian's sources) into itself: nothing to open.
const std::string& purchasing::OpenCryptoLibrary() {
    static const std::string ready;
    return ready;
}
#else

#include <openssl/bio.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>

#include <cstdio>
#include <cstdlib>

#include "engine/SharedLibrary.h"

// Every function of libcrypto that the store (and its tests) call. A call of one not listed here fails to link.
#define GYRELANCE_CRYPTO_FUNCTIONS(X) \
    X(BIO_free) \
    X(BIO_new_mem_buf) \
    X(CRYPTO_free) \
    X(EVP_DecodeBlock) \
    X(EVP_DigestSign) \
    X(EVP_DigestSignInit) \
    X(EVP_DigestVerify) \
    X(EVP_DigestVerifyInit) \
    X(EVP_EncodeBlock) \
    X(EVP_MD_CTX_free) \
    X(EVP_MD_CTX_new) \
    X(EVP_PKEY_CTX_free) \
    X(EVP_PKEY_CTX_new_from_name) \
    X(EVP_PKEY_CTX_set_rsa_keygen_bits) \
    X(EVP_PKEY_free) \
    X(EVP_PKEY_generate) \
    X(EVP_PKEY_keygen_init) \
    X(EVP_sha256) \
    X(PEM_read_bio_PrivateKey) \
    X(PEM_write_PrivateKey) \
    X(d2i_PUBKEY) \
    X(i2d_PUBKEY)

namespace purchasing {
namespace {

enum class Fn : int {
#define GYRELANCE_CRYPTO_ENUM(name) name,
    GYRELANCE_CRYPTO_FUNCTIONS(GYRELANCE_CRYPTO_ENUM)
#undef GYRELANCE_CRYPTO_ENUM
    Count
};

constexpr const char* kNames[] = {
#define GYRELANCE_CRYPTO_NAME(name) #name,
    GYRELANCE_CRYPTO_FUNCTIONS(GYRELANCE_CRYPTO_NAME)
#undef GYRELANCE_CRYPTO_NAME
};
constexpr int kCount = static_cast<int>(Fn::Count);
static_assert(sizeof kNames / sizeof kNames[0] == kCount);

// The soname of Debian's runtime package of the headers we build with (libssl3).
constexpr const char* kLibrary = "libcrypto.so.3";

// Written only while the library is opened, inside the static that holds its answer (see OpenCryptoLibrary),
// so a thread that has read that answer sees the pointers too.
void* gFunctions[kCount] = {};

std::string Load() {
    return engine::OpenSharedLibrary(kLibrary, kNames, kCount, gFunctions);
}

// The library's function, opening the library if nothing has yet. The store opens it where it can say what
// went wrong; a failure here is a call outside those checks.
template <typename Function>
Function Find(Fn fn) {
    const std::string& problem = OpenCryptoLibrary();
    if (!problem.empty()) {
        std::fprintf(stderr, "gyrelance: %s\n", problem.c_str());
        std::abort();
    }
    return reinterpret_cast<Function>(gFunctions[static_cast<int>(fn)]);
}

}  // namespace

const std::string& OpenCryptoLibrary() {
    static const std::string problem = Load();
    return problem;
}

}  // namespace purchasing

// libcrypto's functions, each with its declaration in OpenSSL's headers (which gives it C linkage; a parameter
// list that differs from the header's does not compile), passing its arguments on to the library's own.
#define CRYPTO_FORWARD(name) purchasing::Find<decltype(&name)>(purchasing::Fn::name)

int BIO_free(BIO* a) {
    return CRYPTO_FORWARD(BIO_free)(a);
}
BIO* BIO_new_mem_buf(const void* buf, int len) {
    return CRYPTO_FORWARD(BIO_new_mem_buf)(buf, len);
}
void CRYPTO_free(void* ptr, const char* file, int line) {
    return CRYPTO_FORWARD(CRYPTO_free)(ptr, file, line);
}
int EVP_DecodeBlock(unsigned char* t, const unsigned char* f, int n) {
    return CRYPTO_FORWARD(EVP_DecodeBlock)(t, f, n);
}
int EVP_DigestSign(EVP_MD_CTX* ctx, unsigned char* sigret, size_t* siglen, const unsigned char* tbs, size_t tbslen) {
    return CRYPTO_FORWARD(EVP_DigestSign)(ctx, sigret, siglen, tbs, tbslen);
}
int EVP_DigestSignInit(EVP_MD_CTX* ctx, EVP_PKEY_CTX** pctx, const EVP_MD* type, ENGINE* e, EVP_PKEY* pkey) {
    return CRYPTO_FORWARD(EVP_DigestSignInit)(ctx, pctx, type, e, pkey);
}
int EVP_DigestVerify(EVP_MD_CTX* ctx, const unsigned char* sigret, size_t siglen, const unsigned char* tbs, size_t tbslen) {
    return CRYPTO_FORWARD(EVP_DigestVerify)(ctx, sigret, siglen, tbs, tbslen);
}
int EVP_DigestVerifyInit(EVP_MD_CTX* ctx, EVP_PKEY_CTX** pctx, const EVP_MD* type, ENGINE* e, EVP_PKEY* pkey) {
    return CRYPTO_FORWARD(EVP_DigestVerifyInit)(ctx, pctx, type, e, pkey);
}
int EVP_EncodeBlock(unsigned char* t, const unsigned char* f, int n) {
    return CRYPTO_FORWARD(EVP_EncodeBlock)(t, f, n);
}
void EVP_MD_CTX_free(EVP_MD_CTX* ctx) {
    return CRYPTO_FORWARD(EVP_MD_CTX_free)(ctx);
}
EVP_MD_CTX* EVP_MD_CTX_new() {
    return CRYPTO_FORWARD(EVP_MD_CTX_new)();
}
void EVP_PKEY_CTX_free(EVP_PKEY_CTX* ctx) {
    return CRYPTO_FORWARD(EVP_PKEY_CTX_free)(ctx);
}
EVP_PKEY_CTX* EVP_PKEY_CTX_new_from_name(OSSL_LIB_CTX* libctx, const char* name, const char* propquery) {
    return CRYPTO_FORWARD(EVP_PKEY_CTX_new_from_name)(libctx, name, propquery);
}
int EVP_PKEY_CTX_set_rsa_keygen_bits(EVP_PKEY_CTX* ctx, int bits) {
    return CRYPTO_FORWARD(EVP_PKEY_CTX_set_rsa_keygen_bits)(ctx, bits);
}
void EVP_PKEY_free(EVP_PKEY* pkey) {
    return CRYPTO_FORWARD(EVP_PKEY_free)(pkey);
}
int EVP_PKEY_generate(EVP_PKEY_CTX* ctx, EVP_PKEY** ppkey) {
    return CRYPTO_FORWARD(EVP_PKEY_generate)(ctx, ppkey);
}
int EVP_PKEY_keygen_init(EVP_PKEY_CTX* ctx) {
    return CRYPTO_FORWARD(EVP_PKEY_keygen_init)(ctx);
}
const EVP_MD* EVP_sha256() {
    return CRYPTO_FORWARD(EVP_sha256)();
}
EVP_PKEY* PEM_read_bio_PrivateKey(BIO* out, EVP_PKEY** x, pem_password_cb* cb, void* u) {
    return CRYPTO_FORWARD(PEM_read_bio_PrivateKey)(out, x, cb, u);
}
int PEM_write_PrivateKey(FILE* out, const EVP_PKEY* x, const EVP_CIPHER* enc, const unsigned char* kstr, int klen, pem_password_cb* cb, void* u) {
    return CRYPTO_FORWARD(PEM_write_PrivateKey)(out, x, enc, kstr, klen, cb, u);
}
EVP_PKEY* d2i_PUBKEY(EVP_PKEY** a, const unsigned char** in, long len) {
    return CRYPTO_FORWARD(d2i_PUBKEY)(a, in, len);
}
int i2d_PUBKEY(const EVP_PKEY* a, unsigned char** out) {
    return CRYPTO_FORWARD(i2d_PUBKEY)(a, out);
}

#endif  // !__EMSCRIPTEN__
