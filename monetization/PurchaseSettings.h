#pragma once

#include <optional>
#include <string>

// The game's settings for checking purchase receipts: the store's licence key for this application (the
// public key, base64 DER). They come with the program, from its resources (PurchaseSettings.json), never from
// the player's data directory, where anyone could put a key of their own beside receipts signed with it. The
// application identifier receipts must name is the running program's own (Application::identifier).
struct PurchaseSettings {
    static constexpr const char* kResource = "PurchaseSettings";

    std::string googlePlayPublicKey;

    // Nothing, with the reason in *error, when the resource is missing, is not JSON or lacks the key.
    static std::optional<PurchaseSettings> Load(std::string* error);
};
