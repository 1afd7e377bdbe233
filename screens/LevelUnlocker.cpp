/*
 * Debug entry of a progress count: a panel that can be toggled only in development builds, and a
 * button that forces the typed number of completed levels onto the progress manager.
 */
#include "screens/LevelUnlocker.h"

#include <cctype>
#include <charconv>

#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/InputField.h"
#include "progress/GameProgressManager.h"

void LevelUnlocker::ToggleUnlockPanel() {
    if (!engine::Application::isDevelopmentBuild()) return;
    if (unlockLevelPanel) unlockLevelPanel->SetActive(!unlockLevelPanel->activeSelf());
}

void LevelUnlocker::OnUnlockLevelButtonPressed() {
    const long long levels = ParseLevels(input_Levels ? input_Levels->text() : std::string());
    GameProgressManager::Instance()->SetLevelsCompletedForced(levels);
}

long long LevelUnlocker::ParseLevels(const std::string& text) {
    std::size_t begin = 0, end = text.size();
    while (begin < end && std::isspace(static_cast<unsigned char>(text[begin]))) ++begin;
    while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1]))) --end;
    // std::from_chars skips no leading spaces and takes no plus sign, so both are removed first. "
    // +12 " gives 12, while "12a" and numbers beyond int give 0.
    if (begin < end && text[begin] == '+') ++begin;
    int value = 0;
    const char* first = text.data() + begin;
    const char* last = text.data() + end;
    auto [ptr, ec] = std::from_chars(first, last, value);
    if (ec != std::errc() || ptr != last || first == last) return 0;
    return value;
}
