#pragma once

#include "engine/Component.h"

// Switches its object off on Android builds, which this build always is.
class DisableOnAndroid : public engine::Component {
public:
    void Start() override;
};
