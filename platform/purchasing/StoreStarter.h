#pragma once

#include <filesystem>

#include "engine/Component.h"

namespace purchasing {

class IStoreListener;

// Starts the store for the scene before its first frame: the catalogue from its settings file, the listener
// that hears the store's answers, and the game's settings file that receives the store's licence key.
class StoreStarter : public engine::Component {
public:
    IStoreListener* listener = nullptr;
    std::filesystem::path catalogFile;
    std::filesystem::path licenseKeySettingsFile;

    void Start() override;
};

}  // namespace purchasing
