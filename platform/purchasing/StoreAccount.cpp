#include "platform/purchasing/StoreAccount.h"

#include <algorithm>
#include <cctype>

#include "engine/DataFile.h"
#include "engine/Json.h"

namespace purchasing {

using nlohmann::json;

bool StoreAccount::IsValidName(const std::string& name) {
    // The two dot names would pass the character test below but mean directories, so they are
    // refused here.
    if (name.empty() || name.size() > 64 || name == "." || name == "..") return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        // isalnum is undefined for a negative char, hence the cast.
        return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '_' || c == '-' || c == '@';
    });
}

StoreAccount StoreAccount::Load(const std::filesystem::path& file, std::string* error) {
    StoreAccount account;
    account.file = file;
    const engine::DataFile::Text text = engine::DataFile::Read(file, engine::DataFile::Kind::Account);
    if (text.status == engine::DataFile::Text::Status::Missing) return account;
    if (!text) {
        account.usable = false;
        if (error) *error = text.error + "; it is left as it is and the account cannot be used";
        return account;
    }
    std::string why;
    std::optional<json> parsed = engine::Json::Parse(text.text, &why);
    if (parsed && !parsed->is_object()) {
        why = "not a JSON object";
        parsed.reset();
    } else if (parsed) {
        for (const char* key : {"owned", "pending"}) {
            const auto list = parsed->find(key);
            if (list != parsed->end() && !list->is_array()) {
                why = std::string("\"") + key + "\" is not a list";
                parsed.reset();
                break;
            }
        }
    }
    if (!parsed) {
        std::string moveError;
        const auto aside = engine::DataFile::SetAside(file, &moveError);
        if (!aside) {
            account.usable = false;
            if (error) *error = file.string() + " is damaged (" + why + ") and " + moveError + "; the account cannot be used";
            return account;
        }
        if (error) *error = file.string() + " was damaged (" + why + "); moved it to " + aside->string() +
                            " and started an empty account";
        return account;
    }
    json& root = *parsed;
    // A field of another kind than its own is named and read as empty: the rest of the account still counts,
    // and the field is written back as it was.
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
    if (auto list = root.find("owned"); list != root.end()) {
        {
            for (index = 0; index < list->size(); ++index) {
                json& item = (*list)[index];
                const auto id = item.is_object() ? item.find("productId") : item.end();
                if (!item.is_object() || id == item.end() || !id->is_string() || id->get_ref<const std::string&>().empty()) {
                    if (item.is_object() && id != item.end() && !id->is_string()) name("productId");
                    account.unreadOwned_.push_back(std::move(item));
                    continue;
                }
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
                if (const auto done = item.find("acknowledged"); done != item.end()) {
                    if (done->is_boolean()) purchase.acknowledged = done->get<bool>();
                    else name("acknowledged");
                }
                purchase.original = std::move(item);
                account.owned.push_back(std::move(purchase));
            }
        }
    }
    if (!wrong.empty() && error)
        *error = file.string() + ": fields of the wrong kind are read as empty and kept as they are: " + wrong;
    if (auto list = root.find("pending"); list != root.end())
        for (json& item : *list) {
            if (item.is_string()) account.pending.push_back(item.get<std::string>());
            else account.unreadPending_.push_back(std::move(item));
        }
    for (auto it = root.begin(); it != root.end(); ++it)
        if (it.key() != "owned" && it.key() != "pending") account.rest_[it.key()] = std::move(it.value());
    return account;
}

bool StoreAccount::Save(std::string* error) const {
    if (!usable) {
        if (error) *error = file.string() + ": the account's file could not be read, so it is not written over";
        return false;
    }
    json root = rest_;
    json list = json::array();
    for (const Purchase& p : owned) {
        json entry = p.original.is_object() ? p.original : json::object();
        // A field kept as it was read stays so when it was of another kind and nothing new was given.
        const auto put = [&](const char* key, json value, bool given) {
            const auto it = entry.find(key);
            if (given || it == entry.end() || it->type() == value.type()) entry[key] = std::move(value);
        };
        put("productId", p.productId, true);
        put("orderId", p.orderId, !p.orderId.empty());
        put("purchaseTime", p.purchaseTime, p.purchaseTime != 0);
        put("purchaseJson", p.purchaseJson, !p.purchaseJson.empty());
        put("signature", p.signature, !p.signature.empty());
        put("acknowledged", p.acknowledged, true);
        list.push_back(std::move(entry));
    }
    for (const json& entry : unreadOwned_) list.push_back(entry);
    json pendingList = pending;
    for (const json& entry : unreadPending_) pendingList.push_back(entry);
    root["owned"] = std::move(list);
    root["pending"] = std::move(pendingList);
    return engine::DataFile::Write(file, engine::Json::ToJson(root, 2) + "\n", {.ownerOnly = true}, error);
}

// The pointer leads into `owned` and holds only until that list changes, as AddOwned does.
const StoreAccount::Purchase* StoreAccount::Owned(const std::string& productId) const {
    for (const Purchase& p : owned)
        if (p.productId == productId) return &p;
    return nullptr;
}

StoreAccount::Purchase* StoreAccount::FindOrder(const std::string& orderId) {
    for (Purchase& p : owned)
        if (!orderId.empty() && p.orderId == orderId) return &p;
    return nullptr;
}

void StoreAccount::AddOwned(Purchase purchase) {
    // Must come before the move below, which takes the product id out of `purchase`.
    SetPending(purchase.productId, false);
    owned.push_back(std::move(purchase));
}

bool StoreAccount::IsPending(const std::string& productId) const {
    return std::find(pending.begin(), pending.end(), productId) != pending.end();
}

void StoreAccount::SetPending(const std::string& productId, bool value) {
    // Erasing first keeps an id from being listed twice: setting a in {a, b} gives {b, a}.
    pending.erase(std::remove(pending.begin(), pending.end(), productId), pending.end());
    if (value) pending.push_back(productId);
}

}  // namespace purchasing
