#pragma once

#include <stdexcept>
#include <string>

namespace purchasing {

// A receipt the local validator refuses: not well formed, not signed by the store's key, or for another app.
class IAPSecurityException : public std::runtime_error {
public:
    explicit IAPSecurityException(const std::string& why) : std::runtime_error(why) {}
};

// A receipt of a store the validator has no key for. Not a security failure: the validator cannot judge it.
class StoreNotSupportedException : public std::runtime_error {
public:
    explicit StoreNotSupportedException(const std::string& store)
        : std::runtime_error("receipts of store '" + store + "' cannot be validated here") {}
};

}  // namespace purchasing
