/*
 * Keeps the translation tables and the language chosen from them in one process-wide state, and
 * answers with texts, digits and writing direction for that language. A call to Use loads or takes
 * over the tables, then picks the table that best fits a language tag; Get, Format, WriteNumber
 * and rightToLeft then read that choice. The English text is itself the lookup key, so whatever
 * lacks a table or a translation comes out in English. Until a table has been picked, texts come
 * back as given and numbers in western digits.
 */
#include "common/GameTexts.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <mutex>
#include <set>

#include "engine/Json.h"
#include "engine/Log.h"
#include "engine/Resources.h"

namespace {

// Tags are compared only in this form, so pt_BR and pt-br count as the same. The cast to unsigned
// char is needed because tolower is undefined for negative values.
std::string NormalTag(std::string_view tag) {
    std::string out(tag);
    for (char& c : out) c = c == '_' ? '-' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Expects a tag already through NormalTag, since an underscore would not split it. Without a
// hyphen the whole tag is returned. The result views the argument, which must outlive it.
std::string_view LanguagePart(std::string_view tag) { return tag.substr(0, tag.find('-')); }

// The code points of a UTF-8 text, each as its own bytes; nothing when the text is not UTF-8.
std::optional<std::vector<std::string>> Characters(std::string_view text) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < text.size();) {
        const auto b = static_cast<unsigned char>(text[i]);
        // The lead byte gives the length: 0xD9 masked with 0xE0 is 0xC0, so two bytes. A stray
        // continuation byte matches no pattern and gets 0, which is refused below together with a
        // character cut off by the end of the text.
        const std::size_t length = b < 0x80 ? 1 : (b & 0xE0) == 0xC0 ? 2 : (b & 0xF0) == 0xE0 ? 3 : (b & 0xF8) == 0xF0 ? 4 : 0;
        if (length == 0 || i + length > text.size()) return std::nullopt;
        for (std::size_t k = 1; k < length; ++k)
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return std::nullopt;
        out.emplace_back(text.substr(i, length));
        i += length;
    }
    return out;
}

struct State {
    GameTexts::Tables tables;
    // Points into tables.languages, so it has to be chosen again whenever the tables are replaced.
    const GameTexts::Language* current = nullptr;
    std::string language = GameTexts::EnglishIso;
    // The file the tables came from, so that a changed file is read again.
    bool loaded = false;
    std::string loadedText;
    std::set<std::pair<std::string, std::string>> warned;  // (language, English text)
};

State& state() {
    static State s;
    return s;
}

// Makes the choice and stores the table's own spelling of the tag, not the caller's. With no table
// at all it stays silent here and falls back to English.
const std::string& Pick(State& s, std::string_view tag) {
    s.current = nullptr;
    s.language = GameTexts::EnglishIso;
    const std::optional<std::size_t> at = GameTexts::Choose(s.tables, tag);
    if (!at) {
        if (!s.tables.languages.empty())
            engine::Log::Error("game texts: no table for '" + std::string(tag) + "' nor for " + GameTexts::EnglishIso);
        return s.language;
    }
    s.current = &s.tables.languages[*at];
    s.language = s.current->languageIso;
    const std::string wanted = NormalTag(tag);
    // Only a different language is worth a warning: en-GB served by an en table passes quietly,
    // and so does an empty tag.
    if (!wanted.empty() && LanguagePart(NormalTag(s.language)) != LanguagePart(wanted))
        engine::Log::Warning("game texts: no table for '" + std::string(tag) + "', using " + s.language);
    return s.language;
}

}  // namespace

// A binary search, so texts must be sorted by their English key; Parse and the Use that takes
// tables both sort them. The pointer is into the table and lasts no longer than it.
const std::string* GameTexts::Language::Find(std::string_view english) const {
    const auto found = std::lower_bound(texts.begin(), texts.end(), english,
                                        [](const auto& entry, std::string_view key) { return entry.first < key; });
    if (found == texts.end() || found->first != english) return nullptr;
    return &found->second;
}

// Tries the wanted tag first and English second, and gives nothing only when neither has a table.
// With tables en and pt-BR, pt_PT has no exact match but shares the language pt, so index 1 is
// chosen.
std::optional<std::size_t> GameTexts::Choose(const Tables& tables, std::string_view tag) {
    const std::string wanted = NormalTag(tag);
    auto find = [&](std::string_view want) -> std::optional<std::size_t> {
        for (std::size_t i = 0; i < tables.languages.size(); ++i)
            if (NormalTag(tables.languages[i].languageIso) == want) return i;
        // Runs only after the exact pass has seen every table, so a later pt-PT is not beaten by
        // an earlier pt-BR.
        const std::string language(LanguagePart(want));
        for (std::size_t i = 0; i < tables.languages.size(); ++i)
            if (LanguagePart(NormalTag(tables.languages[i].languageIso)) == language) return i;
        return std::nullopt;
    };
    if (!wanted.empty())
        if (auto at = find(wanted)) return at;
    return find(NormalTag(EnglishIso));
}

// All or nothing: the first bad entry rejects the whole text, and its reason goes to error unless
// that is null.
std::optional<GameTexts::Tables> GameTexts::Parse(std::string_view json, std::string* error) {
    auto fail = [&](std::string why) -> std::optional<Tables> {
        if (error) *error = std::move(why);
        return std::nullopt;
    };
    std::string reason;
    const auto parsed = engine::Json::Parse(json, &reason);
    if (!parsed) return fail(reason);
    const engine::Json::Value* list = engine::Json::Field(*parsed, "languages");
    if (!parsed->is_object() || !list || !list->is_array())
        return fail("the texts must be an object with a \"languages\" array");
    Tables tables;
    for (std::size_t i = 0; i < list->size(); ++i) {
        const engine::Json::Value& entry = (*list)[i];
        const std::string where = "languages[" + std::to_string(i) + "]";
        if (!entry.is_object()) return fail(where + " must be an object");
        Language language;
        if (!engine::Json::Read(entry, "languageIso", language.languageIso) || language.languageIso.empty())
            return fail(where + " has no languageIso");
        if (const auto* rtl = engine::Json::Field(entry, "rightToLeft")) {
            if (!rtl->is_boolean()) return fail(where + ".rightToLeft must be true or false");
            language.rightToLeft = rtl->get<bool>();
        }
        if (const auto* digits = engine::Json::Field(entry, "digits")) {
            const auto characters = digits->is_string() ? Characters(digits->get<std::string>()) : std::nullopt;
            if (!characters || characters->size() != 10) return fail(where + ".digits must be ten characters, 0 to 9");
            language.digits = *characters;
        }
        const engine::Json::Value* texts = engine::Json::Field(entry, "texts");
        if (!texts || !texts->is_object()) return fail(where + " has no \"texts\" object");
        for (auto it = texts->begin(); it != texts->end(); ++it) {
            if (!it.value().is_string()) return fail(where + ".texts[\"" + it.key() + "\"] must be a string");
            language.texts.emplace_back(it.key(), it.value().get<std::string>());
        }
        std::sort(language.texts.begin(), language.texts.end());
        // Compared in normal form, because Choose would never reach a second table with the same
        // tag.
        for (const Language& other : tables.languages)
            if (NormalTag(other.languageIso) == NormalTag(language.languageIso))
                return fail(where + " repeats the language " + language.languageIso);
        tables.languages.push_back(std::move(language));
    }
    return tables;
}

namespace {

// The tables from resources, read again only when their file changed.
void Load(State& s) {
    const std::optional<std::string> text = engine::Resources::Exists(GameTexts::ResourceName)
                                                    ? engine::Resources::LoadText(GameTexts::ResourceName)
                                                    : std::nullopt;
    if (!text) {
        engine::Log::Error(std::string("resource '") + GameTexts::ResourceName + "' is missing: the game's texts are in English");
        s.tables = {};
        s.loaded = false;
        return;
    }
    if (s.loaded && s.loadedText == *text) return;
    std::string error;
    std::optional<GameTexts::Tables> tables = GameTexts::Parse(*text, &error);
    if (!tables) engine::Log::Error(std::string("resource '") + GameTexts::ResourceName + "': " + error);
    // Cleared before the old tables go, since it points into them.
    s.current = nullptr;
    s.tables = tables ? std::move(*tables) : GameTexts::Tables{};
    // Set even when parsing failed, so the same bad text is not parsed and reported again until it
    // changes.
    s.loaded = true;
    s.loadedText = *text;
    s.warned.clear();
}

}  // namespace

const std::string& GameTexts::Use(std::string_view tag) {
    State& s = state();
    Load(s);
    return Pick(s, tag);
}

// The order of tags decides: an earlier one matching by language alone beats a later exact one.
// The caller's tag is returned, not the table's; if none is known, the first is returned
// unchanged.
std::string GameTexts::FirstKnown(const std::vector<std::string>& tags) {
    State& s = state();
    Load(s);
    for (const std::string& tag : tags) {
        std::string chosen = tag;
        // Hebrew has two codes, and the answer uses iw: he-IL becomes iw-IL.
        if (LanguagePart(NormalTag(chosen)) == "he") chosen.replace(0, 2, "iw");
        const std::string wanted = NormalTag(chosen);
        for (const Language& language : s.tables.languages) {
            const std::string iso = NormalTag(language.languageIso);
            if (iso == wanted || LanguagePart(iso) == LanguagePart(wanted)) return chosen;
        }
    }
    return tags.empty() ? std::string() : tags.front();
}

const std::string& GameTexts::Use(std::string_view tag, Tables tables) {
    State& s = state();
    s.tables = std::move(tables);
    for (Language& language : s.tables.languages) std::sort(language.texts.begin(), language.texts.end());
    // Makes the next Use without tables read the resource again, even if its text is the same as
    // before.
    s.loaded = false;
    s.loadedText.clear();
    s.warned.clear();
    return Pick(s, tag);
}

void GameTexts::Reset() { state() = State{}; }

const std::string& GameTexts::language() { return state().language; }

bool GameTexts::rightToLeft() {
    const State& s = state();
    return s.current && s.current->rightToLeft;
}

std::string GameTexts::Get(std::string_view english) {
    State& s = state();
    if (!s.current) return std::string(english);
    if (const std::string* text = s.current->Find(english)) return *text;
    // The insertion succeeds only the first time, so each missing text is logged once per
    // language.
    if (s.warned.emplace(s.language, std::string(english)).second)
        engine::Log::Warning("game texts: no " + s.language + " text for \"" + std::string(english) + "\"");
    return std::string(english);
}

std::size_t GameTexts::WriteNumber(long long number, char* out, std::size_t size) {
    if (size == 0) return 0;
    char western[24];
    std::snprintf(western, sizeof western, "%lld", number);
    const State& s = state();
    const bool own = s.current && s.current->digits.size() == 10;
    std::size_t length = 0;
    for (const char* c = western; *c; ++c) {
        const std::string_view piece = own && *c >= '0' && *c <= '9'
                                               ? std::string_view(s.current->digits[static_cast<std::size_t>(*c - '0')])
                                               : std::string_view(c, 1);
        // Stops before a digit that would not fit whole, keeping one byte for the terminator. With
        // two-byte digits and size 4, the number 12 yields only its first digit.
        if (length + piece.size() >= size) break;
        piece.copy(out + length, piece.size());
        length += piece.size();
    }
    out[length] = '\0';
    return length;
}

std::string GameTexts::Number(long long number) {
    // Room for the longest case from parsed tables: a sign, 19 digits of four bytes and the
    // terminator make 78.
    char digits[96];
    const std::size_t length = WriteNumber(number, digits, sizeof digits);
    return std::string(digits, length);
}

std::string GameTexts::Format(std::string_view english, long long number) {
    std::string text = Get(english);
    const std::string digits = Number(number);
    // The search resumes after the inserted digits, so they are never scanned themselves.
    for (std::size_t at = text.find(NumberPlaceholder); at != std::string::npos;
         at = text.find(NumberPlaceholder, at + digits.size()))
        text.replace(at, std::string_view(NumberPlaceholder).size(), digits);
    return text;
}

const GameTexts::Tables& GameTexts::tables() { return state().tables; }
