#pragma once

#include "engine/Component.h"

// Opens the publisher's TikTok profile.
class TikTokButton : public engine::Component {
public:
    void OnTikTokButtonPressed();
    void OpenTikTokURL();
};
