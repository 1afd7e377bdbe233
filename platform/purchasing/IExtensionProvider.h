#pragma once

#include <functional>
#include <string>

namespace purchasing {

// The store's own extras beside the controller.
class IExtensionProvider {
public:
    virtual ~IExtensionProvider() = default;
    // Hands every product the account owns to the game again, as purchases; then `done(success, message)`.
    virtual void RestoreTransactions(std::function<void(bool, const std::string&)> done) = 0;
};

}  // namespace purchasing
