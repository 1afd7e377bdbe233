#include "platform/admediation/AdScreen.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/Button.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/ModalOverlay.h"
#include "engine/RectTransform.h"
#include "engine/Text.h"
#include "engine/Time.h"
#include "platform/admediation/StandInUi.h"

namespace admediation {
namespace {

using engine::Color;
constexpr engine::Vec2 kTop{0.5f, 1}, kCentre{0.5f, 0.5f}, kBottom{0.5f, 0}, kTopRight{1, 1};
constexpr Color kSky = Color::Hex(0x2B6CB0);
constexpr Color kBand = Color::Hex(0xF6C343);
constexpr Color kInk = Color::Hex(0x1A202C);
constexpr Color kCall = Color::Hex(0x2F855A);

double RealNow() { return engine::Engine::current().clock().unscaledTime; }

}  // namespace

// The spec and the start time must be set before Build, which reads both: the spec for texts and
// the close button, the start time through the Update call at its end.
AdScreen& AdScreen::Open(Spec spec) {
    engine::GameObject& root = StandInUi::MakeCanvas("AdMediationFullScreenAd", 1000);
    AdScreen& screen = root.AddComponent<AdScreen>();
    screen.spec_ = std::move(spec);
    screen.openedAt_ = RealNow();
    screen.Build();
    return screen;
}

void AdScreen::Build() {
    engine::GameObject& root = gameObject();
    // Nothing the player does while the ad is up reaches the game: touches stay with the ad, and the back
    // key closes it once its close button is offered (before that it does nothing).
    root.AddComponent<engine::ModalOverlay>().onBack = [this] {
        if (closeButtonShown() && spec_.onClose) spec_.onClose();
    };
    // The backdrop takes every press, so nothing of the game below can be reached while the ad is up.
    engine::Image& backdrop = StandInUi::MakeImage("Backdrop", root, kCentre, {0, 0}, {0, 0}, kSky);
    backdrop.rectTransform().Stretch();

    engine::Image& band = StandInUi::MakeImage("AdBand", root, kTop, {0, -60}, {0, 120}, kBand);
    band.rectTransform().anchorMin = {0, 1};
    band.rectTransform().anchorMax = {1, 1};
    // One line fitted inside the narrowest screen's width, as the countdown below.
    engine::Text& label = StandInUi::MakeText("AdLabel", band.gameObject(), kCentre, {0, 0}, {900, 110},
                                              spec_.rewarded ? "ADVERTISEMENT - REWARDED VIDEO" : "ADVERTISEMENT", 56, kInk);
    label.SetBold(true);
    label.horizontalOverflow = engine::Text::HorizontalWrap::Overflow;
    label.resizeTextForBestFit = true;
    label.resizeTextMinSize = 28;
    label.resizeTextMaxSize = 56;

    // The creative: a painted product card of a made-up app.
    engine::Image& card = StandInUi::MakeImage("Creative", root, kCentre, {0, 120}, {880, 1040}, Color::White(),
                                               "panel_rounded");
    StandInUi::MakeImage("Logo", card.gameObject(), kCentre, {0, 250}, {360, 360}, kCall, "circle");
    StandInUi::MakeImage("LogoLeaf", card.gameObject(), kCentre, {60, 320}, {140, 140}, kBand, "circle");
    StandInUi::MakeText("Headline", card.gameObject(), kCentre, {0, -20}, {820, 110}, "Pocket Orchard", 84, kInk)
        .SetBold(true);
    engine::Text& tagline = StandInUi::MakeText("Tagline", card.gameObject(), kCentre, {0, -120}, {820, 80},
                                                "Grow a tiny garden, one minute a day", 46, kInk);
    // Fitted to its line: the font's width differs between machines.
    tagline.resizeTextForBestFit = true;
    tagline.resizeTextMinSize = 28;
    tagline.resizeTextMaxSize = 46;
    StandInUi::MakeText("Network", card.gameObject(), kCentre, {0, -210}, {820, 60},
                        "Test ad served by " + spec_.ad.networkName, 36, Color::Hex(0x4A5568));
    StandInUi::MakeButton("BtnAdLearnMore", card.gameObject(), kCentre, {0, -370}, {520, 140}, "LEARN MORE", kCall,
                          [this] {
                              if (spec_.onClick) spec_.onClick();
                          });

    // As wide as the bar under it, and fitted to that, so that a narrow screen keeps it off its edges.
    countdown_ = &StandInUi::MakeText("Countdown", root, kBottom, {0, 330}, {900, 80}, "", 50, Color::White());
    countdown_->resizeTextForBestFit = true;
    countdown_->resizeTextMinSize = 26;
    countdown_->resizeTextMaxSize = 50;
    engine::Image& track = StandInUi::MakeImage("ProgressTrack", root, kBottom, {0, 240}, {900, 30},
                                                Color::White().WithAlpha(0.3f));
    progress_ = &StandInUi::MakeImage("Progress", track.gameObject(), kCentre, {0, 0}, {900, 30}, kBand);
    progress_->type = engine::Image::Type::Filled;
    progress_->fillMethod = engine::Image::FillMethod::Horizontal;
    progress_->SetFillAmount(0);

    engine::Button& close = StandInUi::MakeButton("BtnAdClose", root, kTopRight, {-90, -210}, {130, 130}, "X",
                                                  Color::Black().WithAlpha(0.7f), [this] {
                                                      if (spec_.onClose) spec_.onClose();
                                                  });
    closeButton_ = &close.gameObject();
    closeButton_->SetActive(spec_.closeButtonDelay <= 0);
    Update();
}

void AdScreen::Remove() { engine::Engine::current().Destroy(gameObject()); }

double AdScreen::elapsed() const { return RealNow() - openedAt_; }

bool AdScreen::closeButtonShown() const { return closeButton_ && closeButton_->activeSelf(); }

// Works from the elapsed time rather than adding up frame steps, so a long frame cannot make it
// drift. For a 5 s ad at 2.3 s the bar stands at 0.46 and the text counts ceil(2.7) = 3.
void AdScreen::Update() {
    const double t = elapsed();
    if (closeButton_ && !closeButton_->activeSelf() && t >= spec_.closeButtonDelay) closeButton_->SetActive(true);
    // The floor of 0.01 keeps the division below valid when the spec gives a length of zero or
    // less; such an ad counts as finished almost at once.
    const double length = std::max(spec_.length, 0.01);
    if (progress_) progress_->SetFillAmount(static_cast<float>(std::min(1.0, t / length)));
    // The text changes once a second, not every frame.
    const int left = static_cast<int>(std::ceil(std::max(0.0, length - t)));
    // shownSecond_ starts at -1, a value the clamped count never takes, so the first pass always
    // writes the text.
    if (!countdown_ || left == shownSecond_) return;
    shownSecond_ = left;
    if (spec_.rewarded)
        countdown_->text = left > 0 ? "Reward in " + std::to_string(left) + " s - closing early forfeits it"
                                    : "Reward earned - you may close the ad";
    else
        countdown_->text = left > 0 ? "Ad ends in " + std::to_string(left) + " s" : "You may close the ad";
}

}  // namespace admediation
