#pragma once

#include <filesystem>
#include <optional>
#include <string>

// The game's settings for checking purchase receipts: the store's licence key for this application (the
// public key, base64 DER) and the application identifier that receipts must name. Kept in
// <data dir>/settings/purchasing.json; no private key belongs there.
struct PurchaseSettings {
    std::string googlePlayPublicKey;
    std::string applicationIdentifier;

    static std::filesystem::path File();
    // Nothing, with the reason in *error, when the file is missing, is not JSON or lacks either value.
    static std::optional<PurchaseSettings> Load(std::string* error);
};
