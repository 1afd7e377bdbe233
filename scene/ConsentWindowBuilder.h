#pragma once

#include <memory>

namespace engine {
class GameObject;
struct Template;
}  // namespace engine

class GDPRWindowController;

// The consent window: a canvas of its own above every screen, the fade and the ad network's banner and
// full-screen ads (nothing covers it while it is up), a dimmed backdrop that keeps
// presses from the game, and a panel with the logos, the header, the scrolling description (or the Hindi
// blocks), the terms and privacy buttons and the accept button. Object names, for scripts and tests:
// "GDPRWindow", "CompanyLogo", "BrandLogo", "HeaderText", "DescriptionView", "DescriptionText",
// "HindiBlock", "TermsButton", "PrivacyButton", "AcceptButton", "WithdrawButton" (from the settings only), "IsoText".
class ConsentWindowBuilder {
public:
    static constexpr const char* kTemplatePath = "Prefabs/GDPR/GDPRWindow";
    static constexpr const char* kWindowName = "GDPRWindow";
    static constexpr int kSortingOrder = 1500;

    static engine::GameObject* Build(engine::GameObject* parent);
    static std::shared_ptr<engine::Template> Template();
    // Under kTemplatePath, where the consent settings name it.
    static void RegisterTemplate();
};
