#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The game's own texts in the player's language.
//
// A text is asked for by its English wording, which is both the source and the fallback: a screen keeps its
// texts as named English constants and shows GameTexts::Get(kPlay), or GameTexts::Format(kLevel, n) for a
// text with a number in it ("Level {0}"). The tables are the resource "GameTexts", one entry a language:
//
//   {"languages": [{"languageIso": "ja", "texts": {"PLAY": "プレイ", ...}},
//                  {"languageIso": "ar", "rightToLeft": true, "digits": "٠١٢٣٤٥٦٧٨٩", "texts": {...}}]}
//
// The English entry lists every text of the game mapped to itself. The language is chosen as the consent
// window chooses its own: the exact tag, else the tag's language ("pt-BR" takes "pt"), else English. A text
// the chosen table lacks is shown in English after one warning naming it. Until a language is chosen every
// text is its English wording. Texts are kept in logical order (right-to-left ones too): the text renderer
// orders and shapes each line for display.
class GameTexts {
public:
    static constexpr const char* ResourceName = "GameTexts";
    static constexpr const char* EnglishIso = "en-US";
    static constexpr const char* NumberPlaceholder = "{0}";

    struct Language {
        std::string languageIso;
        bool rightToLeft = false;
        std::vector<std::string> digits;  // "0" to "9" as the language writes them; empty: as written in English
        std::vector<std::pair<std::string, std::string>> texts;  // English, this language's; sorted by English
        const std::string* Find(std::string_view english) const;
    };
    struct Tables {
        std::vector<Language> languages;
    };

    // Chooses the language for a device's tag (any case, "-" or "_"), loading the tables from resources when
    // they are not loaded or their file changed. Answers the chosen languageIso.
    static const std::string& Use(std::string_view tag);
    // Chooses from tables given here instead (tests, tools); nothing is loaded.
    static const std::string& Use(std::string_view tag, Tables tables);
    // Back to English wording without tables.
    static void Reset();

    // The chosen language's "languageIso", "en-US" before any choice.
    static const std::string& language();
    static bool rightToLeft();

    // The text in the chosen language; its English wording when the table has none.
    static std::string Get(std::string_view english);
    // The text with "{0}" replaced by the number in the language's digits.
    static std::string Format(std::string_view english, long long number);
    // The number in the language's digits.
    static std::string Number(long long number);
    // The same into a buffer, ended by a zero, without allocating (a count shown while playing); the text is
    // cut short when the buffer is. Answers its length in bytes.
    static std::size_t WriteNumber(long long number, char* out, std::size_t size);

    // Of a list of tags, most wanted first (a browser's languages), the first one that has a table of its own
    // or of its language, loading the tables; else the first tag; empty for an empty list. Hebrew's "he" is
    // taken as "iw", the code the platform answers.
    static std::string FirstKnown(const std::vector<std::string>& tags);

    // The position in `tables` the rule picks for this tag: exact, then language, then English; nothing when
    // none of them is there. Tags compare without case, "_" as "-".
    static std::optional<std::size_t> Choose(const Tables& tables, std::string_view tag);

    // The tables as read from this JSON text; nothing, with the reason in *error, when it is not such a record.
    static std::optional<Tables> Parse(std::string_view json, std::string* error = nullptr);
    // The tables in use (empty before the first choice).
    static const Tables& tables();
};
