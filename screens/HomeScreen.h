#pragma once

#include "engine/Component.h"
#include "engine/Routine.h"

// The first screen: play leads to the level selection, info opens the info screen.
class HomeScreen : public engine::Component {
public:
    void OnEnable() override;

    void OnPlayButtonPressed();
    void OnInfoButtonPressed();
    // Starts a level straight from home, through the fade.
    engine::Routine DirectStartGameplay(int levelIndex);
    void DeActivateHomeScreen();
};
