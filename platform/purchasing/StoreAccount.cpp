#include "platform/purchasing/StoreAccount.h"

#include <algorithm>
#include <cctype>

#include <nlohmann/json.hpp>

#include "platform/purchasing/TextFile.h"

namespace purchasing {

using nlohmann::json;

bool StoreAccount::IsValidName(const std::string& name) {
    if (name.empty() || name.size() > 64 || name == "." || name == "..") return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '_' || c == '-' || c == '@';
    });
}

StoreAccount StoreAccount::Load(const std::filesystem::path& file, std::string* error) {
    StoreAccount account;
    account.file = file;
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) return account;
    const std::optional<std::string> text = TextFile::Read(file);
    const json root = text ? json::parse(*text, nullptr, false) : json();
    if (!text || root.is_discarded() || !root.is_object()) {
        if (error) *error = file.string() + ": not a store account file; it is left as it is";
        return account;
    }
    // A field of another kind than its own is named and read as empty: the rest of the account still counts.
    std::string wrong;
    std::size_t index = 0;
    const auto name = [&](const char* key) {
        wrong += (wrong.empty() ? "" : ", ") + std::string("owned[") + std::to_string(index) + "]." + key;
    };
    const auto textField = [&](const json& item, const char* key) {
        const auto it = item.find(key);
        if (it == item.end()) return std::string();
        if (it->is_string()) return it->get<std::string>();
        name(key);
        return std::string();
    };
    if (auto list = root.find("owned"); list != root.end() && list->is_array()) {
        for (index = 0; index < list->size(); ++index) {
            const json& item = (*list)[index];
            if (!item.is_object()) continue;
            Purchase purchase;
            purchase.productId = textField(item, "productId");
            purchase.orderId = textField(item, "orderId");
            if (const auto time = item.find("purchaseTime"); time != item.end()) {
                if (time->is_number_integer())
                    purchase.purchaseTime = time->get<std::int64_t>();
                else
                    name("purchaseTime");
            }
            purchase.purchaseJson = textField(item, "purchaseJson");
            purchase.signature = textField(item, "signature");
            if (!purchase.productId.empty()) account.owned.push_back(std::move(purchase));
        }
    }
    if (!wrong.empty() && error)
        *error = file.string() + ": fields of the wrong kind are read as empty: " + wrong;
    if (auto list = root.find("pending"); list != root.end() && list->is_array())
        for (const json& item : *list)
            if (item.is_string()) account.pending.push_back(item.get<std::string>());
    return account;
}

bool StoreAccount::Save(std::string* error) const {
    json owner = json::array();
    for (const Purchase& p : owned)
        owner.push_back({{"productId", p.productId},
                         {"orderId", p.orderId},
                         {"purchaseTime", p.purchaseTime},
                         {"purchaseJson", p.purchaseJson},
                         {"signature", p.signature}});
    const json root = {{"owned", owner}, {"pending", pending}};
    return TextFile::Write(file, root.dump(2) + "\n", error);
}

const StoreAccount::Purchase* StoreAccount::Owned(const std::string& productId) const {
    for (const Purchase& p : owned)
        if (p.productId == productId) return &p;
    return nullptr;
}

void StoreAccount::AddOwned(Purchase purchase) {
    SetPending(purchase.productId, false);
    owned.push_back(std::move(purchase));
}

bool StoreAccount::IsPending(const std::string& productId) const {
    return std::find(pending.begin(), pending.end(), productId) != pending.end();
}

void StoreAccount::SetPending(const std::string& productId, bool value) {
    pending.erase(std::remove(pending.begin(), pending.end(), productId), pending.end());
    if (value) pending.push_back(productId);
}

}  // namespace purchasing
