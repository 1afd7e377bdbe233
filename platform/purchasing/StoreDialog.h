#pragma once

#include <functional>

#include "platform/purchasing/Product.h"

namespace engine {
class Button;
class GameObject;
class Text;
}  // namespace engine

namespace purchasing {

// The store's own confirmation window over the game, as a real store shows it: the product, its price,
// the account, and Buy and Cancel. Drawn with the engine's UI on a canvas above everything the game has.
class StoreDialog {
public:
    // Sorted above the game's screens, its fade and its drop-down lists.
    static constexpr int kSortingOrder = 31000;

    struct Parts {
        engine::GameObject* root = nullptr;
        engine::Text* title = nullptr;
        engine::Text* price = nullptr;
        engine::Text* account = nullptr;
        engine::Button* buy = nullptr;
        engine::Button* cancel = nullptr;
    };

    // Builds it in the current engine; each answer closes it first and then calls its handler.
    static Parts Open(const Product& product, const std::string& account, std::function<void()> onBuy,
                      std::function<void()> onCancel);
    // Destroys it (nothing when it is gone already).
    static void Close(Parts& parts);
};

}  // namespace purchasing
