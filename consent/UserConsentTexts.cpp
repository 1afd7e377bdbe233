/*
 * Turns one language's texts and the settings into the strings the consent window shows. For trims
 * the texts, breaks long link labels and puts Arabic and Hebrew into display order. Descriptions
 * in those two languages are first split into lines in reading order, which RtlDisplay then joins
 * and orders. FitLines splits such lines further by the caller's own measure, so it belongs before
 * RtlDisplay. Trimming and cutting work on decoded UTF-32 text, so lengths count code points and a
 * cut cannot fall inside a UTF-8 sequence.
 */
#include "consent/UserConsentTexts.h"

#include <algorithm>
#include <vector>

#include "consent/ArabicShaper.h"
#include "consent/TextRtlConverter.h"

namespace {

// The no-break space counts for trimming, but BreakLong and FitLines cut at plain spaces, so there
// it still holds two words together.
bool IsSpace(char32_t c) { return c == U' ' || c == U'\t' || c == U'\n' || c == U'\r' || c == 0xA0; }

std::u32string TrimU(std::u32string_view text) {
    std::size_t from = 0, to = text.size();
    while (from < to && IsSpace(text[from])) ++from;
    while (to > from && IsSpace(text[to - 1])) --to;
    return std::u32string(text.substr(from, to - from));
}

// Breaks are chosen on the text in reading order and each line is ordered for display on its own, so that
// the lines of a right-to-left text read from the top down.
std::u32string BreakLong(std::u32string text) {
    // Trimmed first, so that edge spaces neither count towards the limit nor become the break.
    // "Terms and Conditions" has 20 characters and its last space at 9, giving "Terms and" above
    // "Conditions"; "Privacy Policy" has 14 and stays on one line.
    text = TrimU(text);
    if (text.size() < UserConsentTexts::kLongButtonText) return text;
    const std::size_t space = text.find_last_of(U' ');
    if (space == std::u32string::npos) return text;
    text[space] = U'\n';
    return TrimU(text);
}

}  // namespace

std::string UserConsentTexts::Trim(std::string_view text) {
    return TextRtlConverter::Encode(TrimU(TextRtlConverter::Decode(text)));
}

std::string UserConsentTexts::ReplaceAll(std::string text, std::string_view from, std::string_view to) {
    // An empty search text matches at every position, so the loop below would keep inserting
    // without end.
    if (from.empty()) return text;
    // The search resumes after the inserted text, so a replacement that itself contains the
    // searched text is not replaced again.
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

std::string UserConsentTexts::BreakLongButtonText(std::string_view text) {
    return TextRtlConverter::Encode(BreakLong(TextRtlConverter::Decode(text)));
}

std::vector<std::string> UserConsentTexts::ArabicDescriptionLines(std::string_view description,
                                                                 std::string_view companyName) {
    const std::u32string name = TextRtlConverter::Decode(companyName);
    std::u32string text = TextRtlConverter::Decode(ReplaceAll(std::string(description), UserConsentLanguage::PlaceholderCompany, companyName));
    text = ArabicShaper::Prepare(text);
    // Line breaks: before the company name, after it when it is long, and before each word that starts
    // with the line letter.
    std::u32string broken;
    broken.reserve(text.size() + 16);
    for (std::size_t i = 0; i < text.size();) {
        // An empty name would match everywhere without moving i forward, hence the first test. A
        // name of 10 characters gets just the break before it; one of 12 gets a break after it as
        // well.
        if (!name.empty() && text.compare(i, name.size(), name) == 0) {
            broken.push_back(U'\n');
            broken += name;
            if (name.size() >= kLongArabicCompanyName) broken.push_back(U'\n');
            i += name.size();
            continue;
        }
        // The letter breaks the line only as the start of a word: inside a word, or as the very
        // first character, it is copied like the others.
        if (text[i] == kArabicLineLetter && i > 0 && IsSpace(text[i - 1])) broken.push_back(U'\n');
        broken.push_back(text[i]);
        ++i;
    }
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start <= broken.size()) {
        // Without the min, a last line with no break would leave end at npos, and end + 1 would
        // wrap to 0 and start the loop over.
        const std::size_t end = std::min(broken.find(U'\n', start), broken.size());
        std::u32string line = TrimU(std::u32string_view(broken).substr(start, end - start));
        // Breaks can fall side by side, as when a long name is followed by a word that gets its
        // own break, so blank lines are dropped.
        if (!line.empty()) lines.push_back(TextRtlConverter::Encode(line));
        start = end + 1;
    }
    return lines;
}

std::string UserConsentTexts::RtlDisplay(const std::vector<std::string>& lines) {
    std::string joined;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i) joined.push_back('\n');
        joined += lines[i];
    }
    return TextRtlConverter::SwitchRTL(joined);
}

std::string UserConsentTexts::ArabicDescription(std::string_view description, std::string_view companyName) {
    return RtlDisplay(ArabicDescriptionLines(description, companyName));
}

std::vector<std::string> UserConsentTexts::HebrewDescriptionLines(std::string_view companyName) {
    const std::string text = ReplaceAll(kHebrewDescription, kHebrewCompanyName, companyName);
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        // Unlike the Arabic lines, these are neither trimmed nor dropped when blank.
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

std::string UserConsentTexts::HebrewDescription(std::string_view companyName) {
    return RtlDisplay(HebrewDescriptionLines(companyName));
}

std::vector<std::string> UserConsentTexts::FitLines(const std::vector<std::string>& lines,
                                                    const std::function<bool(const std::string& line)>& fits) {
    std::vector<std::string> fitted;
    for (const std::string& whole : lines) {
        std::u32string rest = TextRtlConverter::Decode(whole);
        // An empty line never enters this loop and so leaves nothing in the result.
        while (!rest.empty()) {
            const std::string all = TextRtlConverter::Encode(rest);
            if (fits(all)) {
                fitted.push_back(all);
                break;
            }
            // The longest first part that fits, ending at a space; else the first word alone.
            std::size_t cut = std::u32string::npos;
            // Tries the spaces from the last to the first. With room for 5 characters, "aa bb cc"
            // fails whole, its space at 5 gives "aa bb", which fits, and "cc" goes round again.
            // The at > 0 test keeps at - 1 from wrapping.
            for (std::size_t at = rest.find_last_of(U' '); at != std::u32string::npos && at > 0;
                 at = rest.find_last_of(U' ', at - 1)) {
                if (fits(TextRtlConverter::Encode(TrimU(std::u32string_view(rest).substr(0, at))))) {
                    cut = at;
                    break;
                }
            }
            // No first part fits, so the first word goes out alone, however wide. Without a space
            // the rest is a single word and ends the line.
            if (cut == std::u32string::npos) cut = rest.find(U' ');
            if (cut == std::u32string::npos) {
                fitted.push_back(all);
                break;
            }
            fitted.push_back(TextRtlConverter::Encode(TrimU(std::u32string_view(rest).substr(0, cut))));
            // Skipping the space itself makes the rest shorter on each pass, which is what ends
            // the loop.
            rest = TrimU(std::u32string_view(rest).substr(cut + 1));
        }
    }
    return fitted;
}

UserConsentTexts UserConsentTexts::For(const UserConsentLanguage& language, const UserConsentSettings& settings,
                                       std::string languageCode) {
    UserConsentTexts t;
    const bool arabic = language.languageIso == UserConsentLanguage::ArabicIso;
    const bool hebrew = language.languageIso == UserConsentLanguage::HebrewIso;
    t.isHindi = language.languageIso == UserConsentLanguage::HindiIso;
    t.isThai = language.languageIso == UserConsentLanguage::ThaiIso;
    t.needsOverflow = arabic || hebrew;
    t.inDisplayOrder = arabic || hebrew;

    // A one-line text in its script's display form.
    auto line = [&](std::string_view text) {
        const std::string trimmed = Trim(text);
        if (arabic) return ArabicShaper::Shape(trimmed);
        if (hebrew) return TextRtlConverter::SwitchRTL(trimmed);
        return trimmed;
    };
    auto linkLabel = [&](std::string_view text) {
        const std::string broken = BreakLongButtonText(text);
        if (arabic) return ArabicShaper::Shape(broken);
        if (hebrew) return TextRtlConverter::SwitchRTL(broken);
        return broken;
    };
    t.header = line(language.GDPRHeader);
    t.acceptButton = Trim(line(language.GDPRAcceptButton));
    t.termsButton = linkLabel(language.GDPRTermsButton);
    t.privacyButton = linkLabel(language.GDPRPrivacyButton);
    t.withdrawButton = linkLabel(language.GDPRWithdrawButton);
    t.closeButton = linkLabel(language.GDPRCloseButton);
    t.giveAgainButton = linkLabel(language.GDPRGiveAgainButton);
    // Hebrew takes the built-in description and ignores the language's own. For these two scripts
    // the reading-order lines are kept beside the finished text; other languages leave
    // descriptionLines empty.
    if (hebrew) {
        t.descriptionLines = HebrewDescriptionLines(settings.companyName);
        t.description = RtlDisplay(t.descriptionLines);
    } else if (arabic) {
        t.descriptionLines = ArabicDescriptionLines(language.GDPRDescription, settings.companyName);
        t.description = RtlDisplay(t.descriptionLines);
    } else
        t.description = Trim(ReplaceAll(language.GDPRDescription, UserConsentLanguage::PlaceholderCompany, settings.companyName));

    t.termsLink = settings.termsLink;
    t.privacyLink = settings.privacyLink;
    t.companyName = settings.companyName;
    t.companyLogo = settings.companyLogo;
    t.brandLogo = settings.brandLogo;
    t.languageCode = std::move(languageCode);
    return t;
}
