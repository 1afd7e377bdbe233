#pragma once

#include "engine/Component.h"

// Follows the publisher on Instagram: in the app when it is installed, otherwise on the web.
class InstaButton : public engine::Component {
public:
    void OnInstagramFollowButtonPressed();
    void OpenInstagramURL();
};
