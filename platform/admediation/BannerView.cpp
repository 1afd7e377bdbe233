/*
 * Puts a banner strip on a canvas of its own and lets its holder recolour it or change its line of
 * text. Create makes the canvas, attaches the component and runs Build, which sets strip_ and
 * line_; SetBackground and ShowAd later write through those two pointers. The strip's drawn height
 * and HeightPixels both start from kHeight and the scaling constants in StandInUi, so the space a
 * layout reserves matches what is drawn.
 */
#include "platform/admediation/BannerView.h"

#include <utility>

#include "engine/Button.h"
#include "engine/CanvasScaler.h"
#include "engine/Screen.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/RectTransform.h"
#include "engine/Text.h"
#include "platform/admediation/StandInUi.h"

namespace admediation {

using engine::Color;

BannerView& BannerView::Create(Color background, std::function<void()> onClick) {
    engine::GameObject& root = StandInUi::MakeCanvas("AdMediationBanner", 900);
    BannerView& view = root.AddComponent<BannerView>();
    view.Build(background, std::move(onClick));
    return view;
}

float BannerView::HeightPixels() {
    const engine::Vec2 screen{static_cast<float>(engine::Screen::width()), static_cast<float>(engine::Screen::height())};
    // Repeats the scaler setup of StandInUi::MakeCanvas, and the two must change together. At a
    // scale factor of 2 the 170 units come to 340 pixels.
    return kHeight * engine::CanvasScaler::ComputeScaleFactor(screen, StandInUi::kReference,
                                                              engine::CanvasScaler::ScreenMatchMode::MatchWidthOrHeight,
                                                              StandInUi::kMatch);
}

void BannerView::Build(Color background, std::function<void()> onClick) {
    // Rects are placed by their centre, so half the height puts the lower edge on the bottom of
    // the screen (85 - 85 = 0). The width of 0 is an addition to the anchors' span, which the next
    // lines widen to the full screen.
    strip_ = &StandInUi::MakeImage("BannerStrip", gameObject(), {0.5f, 0}, {0, kHeight / 2}, {0, kHeight}, background);
    strip_->rectTransform().anchorMin = {0, 0};
    strip_->rectTransform().anchorMax = {1, 0};
    engine::Image& ad = StandInUi::MakeImage("BannerAd", strip_->gameObject(), {0.5f, 0.5f}, {0, 0}, {960, 144},
                                             Color::Hex(0xEDF2F7), "panel_rounded");
    engine::Image& badge = StandInUi::MakeImage("BannerBadge", ad.gameObject(), {0, 0.5f}, {70, 0}, {90, 60},
                                                Color::Hex(0xF6C343), "button_rounded");
    StandInUi::MakeText("BadgeText", badge.gameObject(), {0.5f, 0.5f}, {0, 0}, {90, 60}, "AD", 34, Color::Black())
        .SetBold(true);
    line_ = &StandInUi::MakeText("BannerLine", ad.gameObject(), {0.5f, 0.5f}, {40, 0}, {780, 120},
                                 "Banner advertisement", 40, Color::Hex(0x1A202C));
    // The strip takes the press; the served card darkens under the finger.
    auto& press = strip_->gameObject().AddComponent<engine::Button>();
    press.targetGraphic = &ad;
    if (onClick) press.onClick.AddPersistentListener(std::move(onClick));
}

void BannerView::SetBackground(Color background) {
    if (strip_) strip_->color = background;
}

void BannerView::ShowAd(const std::string& networkName) {
    network_ = networkName;
    if (line_) line_->text = "Banner advertisement - " + networkName;
}

}  // namespace admediation
