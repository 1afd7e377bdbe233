#include "feedback/InstaButton.h"

#include <string>

#include "engine/Application.h"
#include "engine/Log.h"
#include "feedback/LinkSettings.h"
#include "feedback/UIFeedback.h"
#include "gameplay/InputManager.h"
#if __has_include("monetization/AndroidUtils.h")
#include "monetization/AndroidUtils.h"
#define GYRELANCE_HAS_ANDROID_UTILS 1
#endif

namespace {
bool InstagramAppInstalled(const std::string& package) {
#ifdef GYRELANCE_HAS_ANDROID_UTILS
    return AndroidUtils::CheckIfAppInstalled(package);
#else
    // No bridge to the platform's package manager in this build: the check answers false, as it does when
    // the platform side fails, and the web profile opens.
    (void)package;
    return false;
#endif
}
}  // namespace

void InstaButton::OnInstagramFollowButtonPressed() {
    InputManager* input = InputManager::Instance();
    if (!input->canInput(0.25f, true)) return;
    input->DisableTouchForDelay(0.25f);
    UIFeedback::Instance()->PerformButtonPressEffect();
    OpenInstagramURL();
}

void InstaButton::OpenInstagramURL() {
    const LinkSettings& links = LinkSettings::Get();
    const bool appInstalled = !links.instagramPackage.empty() && !links.instagramScheme.empty() &&
                              !links.instagramHandle.empty() &&
                              InstagramAppInstalled(links.instagramPackage);
    if (appInstalled) {
        engine::Application::OpenURL(links.InstagramDeepLink());
        return;
    }
    if (links.instagramProfileUrl.empty()) {
        engine::Log::Warning("InstaButton: no Instagram profile address in the link settings");
        return;
    }
    engine::Application::OpenURL(links.instagramProfileUrl);
}
