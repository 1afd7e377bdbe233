#pragma once

#include "engine/Component.h"

namespace engine {
class Canvas;
class GameObject;
}  // namespace engine

// The panel over play that carries the back button.
class TopPanel : public engine::Component {
public:
    engine::Canvas* ShopButtonCanvas = nullptr;
    engine::GameObject* btnSettings = nullptr;
    engine::GameObject* btnBack = nullptr;

    static constexpr int kShopSortingOrder = 2;

    void OnBackButtonPressed();
    void BringShopButtonToFront();
    void ResetShopButton();
};
