#pragma once

// Stand-in for the ad-mediation SDK: the full-screen ad a player sees, painted by code over the whole game.
// It says plainly that it is an advertisement, shows how long it runs, and offers its close button only after
// a few seconds; a rewarded ad says that the reward comes at the end. It follows the unscaled clock, since the
// game clock stands while it is up.

#include <functional>

#include "engine/Component.h"
#include "platform/admediation/AdRecords.h"

namespace engine {
class GameObject;
class Image;
class Text;
}  // namespace engine

namespace admediation {

class AdScreen : public engine::Component {
public:
    struct Spec {
        AdInfo ad;
        bool rewarded = false;
        double length = 5;
        double closeButtonDelay = 3;
        std::function<void()> onClose;
        std::function<void()> onClick;
    };

    // Builds the screen on a canvas of its own above everything else.
    static AdScreen& Open(Spec spec);
    // Takes the screen away (at the end of the frame).
    void Remove();

    bool closeButtonShown() const;
    // Seconds on screen, by the unscaled clock.
    double elapsed() const;

    void Update() override;

private:
    void Build();
    Spec spec_;
    double openedAt_ = 0;
    int shownSecond_ = -1;
    engine::GameObject* closeButton_ = nullptr;
    engine::Text* countdown_ = nullptr;
    engine::Image* progress_ = nullptr;
};

}  // namespace admediation
