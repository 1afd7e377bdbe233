/*
 * Opens the publisher's Instagram profile, preferring the installed app over the web page. A press
 * must pass the input gate before it disables touch briefly, plays the click and opens the link.
 */
#include "feedback/InstaButton.h"

#include <string>

#include "engine/Application.h"
#include "engine/Log.h"
#include "feedback/LinkSettings.h"
#include "feedback/UIFeedback.h"
#include "gameplay/InputManager.h"
#include "monetization/AndroidUtils.h"

void InstaButton::OnInstagramFollowButtonPressed() {
    InputManager* input = InputManager::Instance();
    if (!input->canInput(0.25f, true)) return;
    input->DisableTouchForDelay(0.25f);
    UIFeedback::Instance()->PerformButtonPressEffect();
    OpenInstagramURL();
}

void InstaButton::OpenInstagramURL() {
    const LinkSettings& links = LinkSettings::Get();
    // The deep link needs all three settings; if one is empty, the && chain stops before the
    // install check. With the app present but no handle set, the web address is used.
    const bool appInstalled = !links.instagramPackage.empty() && !links.instagramScheme.empty() &&
                              !links.instagramHandle.empty() &&
                              AndroidUtils::CheckIfAppInstalled(links.instagramPackage);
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
