/*
 * Picks the short or long block by the length of the name and writes the description's parts into
 * both, so SetCompanyName and SetDescription can be called in either order.
 */
#include "consent/HindiBlockController.h"

#include "consent/TextRtlConverter.h"
#include "consent/UserConsentTexts.h"
#include "engine/GameObject.h"
#include "engine/Text.h"

void HindiBlockController::SetCompanyName(std::string_view name) {
    // Combining vowel signs count as characters of their own. Eleven characters go to the short
    // block, twelve to the long one.
    const bool isShort = TextRtlConverter::Decode(name).size() < kShortNameLimit;
    if (shortCompanyNameBlock) shortCompanyNameBlock->SetActive(isShort);
    if (longCompanyNameBlock) longCompanyNameBlock->SetActive(!isShort);
    engine::Text* view = isShort ? shortCompanyNameTextView : longCompanyNameTextView;
    if (view) view->text = std::string(name);
}

// For the name "Acme", "By Acme asks you। Read on" gives the phrase "asks you।" and the body "By
// Read on". If the name is empty or not found, the phrase is empty and the body is the whole
// description.
void HindiBlockController::SetDescription(std::string_view description, std::string_view name) {
    std::string lead, phrase, body(description);
    if (const std::size_t at = name.empty() ? std::string_view::npos : description.find(name); at != std::string_view::npos) {
        lead = UserConsentTexts::Trim(description.substr(0, at));
        const std::string_view rest = description.substr(at + name.size());
        constexpr std::string_view kDanda = "\u0964";
        // Searched after the name only, so an earlier sentence end does not cut the phrase.
        const std::size_t end = rest.find(kDanda);
        phrase = UserConsentTexts::Trim(rest.substr(0, end == std::string_view::npos ? rest.size() : end + kDanda.size()));
        body = end == std::string_view::npos ? std::string() : UserConsentTexts::Trim(rest.substr(end + kDanda.size()));
        // Words before the name stay with the description.
        if (!lead.empty()) body = lead + " " + body;
    }
    for (engine::Text* view : {shortPhraseTextView, longPhraseTextView})
        if (view) view->text = phrase;
    for (engine::Text* view : {shortBodyTextView, longBodyTextView})
        if (view) view->text = body;
}
