#pragma once

#include <string>
#include <string_view>

#include "engine/Component.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

// The Hindi window's description: two ready blocks, one with room for a short company name in its first
// line, one that gives a long name a line of its own. Only the one that fits the name is shown.
class HindiBlockController : public engine::Component {
public:
    // Names shorter than this go into the short block.
    static constexpr std::size_t kShortNameLimit = 12;

    engine::GameObject* shortCompanyNameBlock = nullptr;
    engine::GameObject* longCompanyNameBlock = nullptr;
    engine::Text* shortCompanyNameTextView = nullptr;
    engine::Text* longCompanyNameTextView = nullptr;
    // The blocks' own text: the words that follow the name in its sentence (beside it in the short block,
    // under it in the long one), and the rest of the description.
    engine::Text* shortPhraseTextView = nullptr;
    engine::Text* longPhraseTextView = nullptr;
    engine::Text* shortBodyTextView = nullptr;
    engine::Text* longBodyTextView = nullptr;

    // Counts characters, not bytes.
    void SetCompanyName(std::string_view name);
    // The Hindi description with the company name filled in: split after the name, at the end of its
    // sentence ("।").
    void SetDescription(std::string_view description, std::string_view name);
};
