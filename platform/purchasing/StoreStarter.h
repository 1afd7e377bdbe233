#pragma once

#include <filesystem>

#include "engine/Component.h"

namespace purchasing {

class IStoreListener;

// Starts the store for the scene before its first frame: the catalogue from its settings file and the listener
// that hears the store's answers.
class StoreStarter : public engine::Component {
public:
    IStoreListener* listener = nullptr;
    std::filesystem::path catalogFile;

    void Start() override;
};

}  // namespace purchasing
