/*
 * Opens the TikTok profile address held in LinkSettings when its button is pressed. The input gate
 * is asked first, so a refused press makes no click and opens nothing.
 */
#include "feedback/TikTokButton.h"

#include "engine/Application.h"
#include "engine/Log.h"
#include "feedback/LinkSettings.h"
#include "feedback/UIFeedback.h"
#include "gameplay/InputManager.h"

void TikTokButton::OnTikTokButtonPressed() {
    InputManager* input = InputManager::Instance();
    if (!input->canInput(0.25f, true)) return;
    input->DisableTouchForDelay(0.25f);
    UIFeedback::Instance()->PerformButtonPressEffect();
    OpenTikTokURL();
}

void TikTokButton::OpenTikTokURL() {
    const LinkSettings& links = LinkSettings::Get();
    // An empty address, as when the settings asset is absent, is logged and nothing is opened.
    if (links.tiktokProfileUrl.empty()) {
        engine::Log::Warning("TikTokButton: no TikTok profile address in the link settings");
        return;
    }
    engine::Application::OpenURL(links.tiktokProfileUrl);
}
