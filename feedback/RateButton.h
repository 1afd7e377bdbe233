#pragma once

#include "engine/Component.h"

// Sends the player to the store page to rate the game.
class RateButton : public engine::Component {
public:
    void OnRateButtonPressed();
};
