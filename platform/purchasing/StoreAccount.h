#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace purchasing {

// What one store account owns, kept by the store in its own file, apart from the game's data: a purchase
// of the account survives the game's data being wiped, and a restore finds it again. Nothing the file holds
// is ever dropped: an entry this cannot read, or a field of another kind, is written back as it was.
class StoreAccount {
public:
    struct Purchase {
        std::string productId;
        std::string orderId;
        std::int64_t purchaseTime = 0;  // milliseconds since 1970, UTC
        std::string purchaseJson;       // the signed purchase data
        std::string signature;
        // The game has finished it (turned it into what was bought). One that is not is handed back to the
        // game at its next start. An entry without the field is an old one, finished long ago.
        bool acknowledged = true;
        // The entry as read, so that what this does not know of, or reads as empty, is written back as it was.
        nlohmann::json original;
    };

    // Letters, digits and . _ - @ only, so that the name is always a plain file name.
    static bool IsValidName(const std::string& name);
    // The account's file in the store's directory; an empty account when it does not exist yet. A file that
    // is not JSON is damaged: it is moved aside (<file>.damaged-<date>-<time>) and the account starts empty.
    // A file that cannot be read at all (not a regular file, too large) is left as it is and the account is
    // not usable: nothing may be saved over it. Either is named in *error; so are fields of the wrong kind.
    static StoreAccount Load(const std::filesystem::path& file, std::string* error);
    // Written whole beside the file and renamed over it, owner-only, so that a crash leaves the old or the new
    // one. False, with the reason in *error, when it cannot be written or the account is not usable.
    bool Save(std::string* error) const;

    const Purchase* Owned(const std::string& productId) const;
    Purchase* FindOrder(const std::string& orderId);
    void AddOwned(Purchase purchase);
    bool IsPending(const std::string& productId) const;
    void SetPending(const std::string& productId, bool pending);

    std::vector<Purchase> owned;
    std::vector<std::string> pending;
    std::filesystem::path file;
    bool usable = true;

private:
    // What the file held that this does not read: other keys, entries it cannot make sense of.
    nlohmann::json rest_ = nlohmann::json::object();
    nlohmann::json unreadOwned_ = nlohmann::json::array();
    nlohmann::json unreadPending_ = nlohmann::json::array();
};

}  // namespace purchasing
