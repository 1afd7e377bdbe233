#pragma once

#include "engine/Component.h"

namespace engine {
class Canvas;
class GameObject;
}  // namespace engine

class SettingsPanel;

// The bar over play: the back button, the shop (the remove-ads purchase, bound by the scene) and the gear,
// which opens the settings panel over the paused level.
class TopPanel : public engine::Component {
public:
    engine::Canvas* ShopButtonCanvas = nullptr;
    engine::GameObject* btnSettings = nullptr;
    engine::GameObject* btnBack = nullptr;
    SettingsPanel* settingsPanel = nullptr;

    static constexpr int kShopSortingOrder = 2;

    void OnBackButtonPressed();
    // Opens the settings panel while the gameplay screen is on top.
    void OnSettingsButtonPressed();
    void BringShopButtonToFront();
    void ResetShopButton();
};
