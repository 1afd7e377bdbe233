/*
 * Binds its button's press and takes the address from the text component on the same object. Awake
 * finds the button and OnEnable binds to it, so Awake has to come first.
 */
#include "feedback/URLButton.h"

#include <string_view>

#include "engine/Application.h"
#include "engine/Button.h"
#include "engine/Log.h"
#include "engine/Text.h"
#include "feedback/UIFeedback.h"
#include "progress/ProfileManager.h"

namespace {
std::string_view Trim(std::string_view s) {
    constexpr std::string_view space = " \t\r\n\v\f";
    const auto first = s.find_first_not_of(space);
    // Empty or all-blank text ends here; substr with npos as its start would throw.
    if (first == std::string_view::npos) return {};
    const auto last = s.find_last_not_of(space);
    // With two spaces, then "ab" and a newline, first is 2 and last is 3, so the length is 2.
    return s.substr(first, last - first + 1);
}
}  // namespace

void URLButton::Awake() { thisButton = GetComponent<engine::Button>(); }

void URLButton::OnEnable() {
    // A screen opened again must not gain a second binding, or one press would open the page twice.
    if (thisButton && !binding_) binding_ = thisButton->onClick.AddListener([this] { OnButtonPressed(); });
}

void URLButton::OnButtonPressed() {
    if (!ProfileManager::Instance()->isSoundEnabled) return;
    UIFeedback::Instance()->PerformButtonPressEffect();
    const auto* label = GetComponent<engine::Text>();
    // The view points into the label's text, so it must be used before that text changes; a
    // missing label counts as an empty address.
    const std::string_view url = label ? Trim(label->text) : std::string_view{};
    if (url.empty()) {
        engine::Log::Warning("URLButton " + name() + ": no address to open");
        return;
    }
    engine::Application::OpenURL(url);
}
