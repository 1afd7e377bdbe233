#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace purchasing {

// What one store account owns, kept by the store in its own file, apart from the game's data: a purchase
// of the account survives the game's data being wiped, and a restore finds it again.
class StoreAccount {
public:
    struct Purchase {
        std::string productId;
        std::string orderId;
        std::int64_t purchaseTime = 0;  // milliseconds since 1970, UTC
        std::string purchaseJson;       // the signed purchase data
        std::string signature;
    };

    // Letters, digits and . _ - @ only, so that the name is always a plain file name.
    static bool IsValidName(const std::string& name);
    // The account's file in the store's directory; an empty account when it does not exist yet. An unreadable
    // file is named in *error and the account is empty (the file is left as it is).
    static StoreAccount Load(const std::filesystem::path& file, std::string* error);
    // Written whole beside the file and renamed over it, so that a crash leaves the old or the new one.
    bool Save(std::string* error) const;

    const Purchase* Owned(const std::string& productId) const;
    void AddOwned(Purchase purchase);
    bool IsPending(const std::string& productId) const;
    void SetPending(const std::string& productId, bool pending);

    std::vector<Purchase> owned;
    std::vector<std::string> pending;
    std::filesystem::path file;
};

}  // namespace purchasing
