#pragma once

// Stand-in for the ad-mediation SDK: the banner strip, across the bottom of the screen on its background
// colour, with the served banner in its centre. A tap anywhere on the strip is the banner's: a click.

#include <functional>
#include <string>

#include "engine/Component.h"
#include "engine/Math.h"
#include "platform/admediation/LiveViews.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace admediation {

class BannerView : public engine::Component, public LiveViews<BannerView> {
public:
    static constexpr float kHeight = 170;  // canvas units of the 1080-wide reference

    static BannerView& Create(engine::Color background, std::function<void()> onClick);
    // The strip's height in screen pixels on the current screen, shown or not: what a layout keeps free for it.
    static float HeightPixels();
    void SetBackground(engine::Color background);
    // The served ad's line; empty until one has arrived.
    void ShowAd(const std::string& networkName);
    const std::string& shownNetwork() const { return network_; }

private:
    void Build(engine::Color background, std::function<void()> onClick);
    engine::Image* strip_ = nullptr;
    engine::Text* line_ = nullptr;
    std::string network_;
};

}  // namespace admediation
