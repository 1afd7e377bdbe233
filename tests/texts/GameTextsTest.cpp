/*
 * Tests how the game picks a language table and turns a key into the text a player sees. Use picks
 * a table for a language tag and keeps it as global state, which Get, Format and Number then read;
 * Reset returns to plain English. A small hand-made set of tables drives the tests of choice,
 * fallback and digits, and short JSON strings drive the parser. The last test loads the shipped
 * tables and holds each one against the English keys.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "common/GameTexts.h"
#include "engine/Log.h"
#include "engine/Resources.h"

namespace {

GameTexts::Language Table(const char* iso, std::vector<std::pair<std::string, std::string>> texts) {
    GameTexts::Language language;
    language.languageIso = iso;
    language.texts = std::move(texts);
    return language;
}

// The gaps in these tables matter: pt-BR has no level label, so asking for it must fall back to
// English, although the pt table has one. Keys are the English wording itself.
GameTexts::Tables Sample() {
    GameTexts::Tables tables;
    tables.languages.push_back(Table("en-US", {{"PLAY", "PLAY"}, {"Level {0}", "Level {0}"}}));
    tables.languages.push_back(Table("pt", {{"PLAY", "JOGAR"}, {"Level {0}", "Nível {0}"}}));
    tables.languages.push_back(Table("pt-BR", {{"PLAY", "JOGAR!"}}));
    tables.languages.push_back(Table("iw-IL", {{"PLAY", "לשחק"}}));
    GameTexts::Language arabic = Table("ar", {{"Level {0}", "المرحلة {0}"}});
    arabic.rightToLeft = true;
    // Ten separate strings and not one, because each of these digits takes two bytes in UTF-8 and
    // could not be picked by a byte index.
    arabic.digits = {"٠", "١", "٢", "٣", "٤", "٥", "٦", "٧", "٨", "٩"};
    tables.languages.push_back(arabic);
    return tables;
}

class GameTextsTest : public ::testing::Test {
protected:
    // The chosen language is global, so without this it would leak into the next test.
    void TearDown() override { GameTexts::Reset(); }
    // A member, so it is already listening when the test body makes its first call to GameTexts.
    engine::LogCapture log;
};

TEST_F(GameTextsTest, TheExactTagThenItsLanguageThenEnglish) {
    struct Case {
        const char* tag;
        const char* chosen;
        bool warned;  // a tag of a language without a table says so
    };
    // Case and the separator do not count, so pt_br finds pt-BR. PT-PT has no table of its own and
    // takes pt; iw-US takes iw-IL, a table of the same language for another region. Swedish has
    // none and gets English with a warning, while an empty tag gets English without one.
    const Case cases[] = {
        {"pt-BR", "pt-BR", false}, {"pt_br", "pt-BR", false}, {"PT-PT", "pt", false}, {"pt", "pt", false},
        {"iw", "iw-IL", false},    {"iw-US", "iw-IL", false}, {"en-GB", "en-US", false}, {"sv-SE", "en-US", true},
        {"", "en-US", false},
    };
    for (const Case& c : cases) {
        // Emptied for each tag, so the count below belongs to that tag alone.
        log.Clear();
        EXPECT_EQ(GameTexts::Use(c.tag, Sample()), c.chosen) << c.tag;
        EXPECT_EQ(GameTexts::language(), c.chosen);
        EXPECT_EQ(log.Count(engine::LogLevel::Warning, "no table for"), c.warned ? 1 : 0) << c.tag << log.Dump();
    }
    // With no tables there is not even English to fall back on, so Choose returns no value.
    EXPECT_FALSE(GameTexts::Choose(GameTexts::Tables{}, "en-US").has_value());
}

TEST_F(GameTextsTest, AMissingTextIsEnglishAfterOneWarningNamingIt) {
    GameTexts::Use("pt-BR", Sample());
    EXPECT_EQ(GameTexts::Get("PLAY"), "JOGAR!");
    // pt-BR has no level label: English, said once, however often it is asked for.
    EXPECT_EQ(GameTexts::Format("Level {0}", 3), "Level 3");
    // Asked again with another number: the warning goes by the key and not by the finished text,
    // so it still counts once.
    EXPECT_EQ(GameTexts::Format("Level {0}", 4), "Level 4");
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "no pt-BR text for \"Level {0}\""), 1) << log.Dump();
    EXPECT_EQ(log.Errors(), 0);

    // Before any language is chosen, and with no table at all, every text is its English wording, silently.
    GameTexts::Reset();
    // Drops the pt-BR warning from above, as the last line of this test wants a log with nothing
    // in it.
    log.Clear();
    EXPECT_EQ(GameTexts::Get("Something new"), "Something new");
    EXPECT_EQ(GameTexts::language(), "en-US");
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(GameTextsTest, NumbersInTheLanguagesDigits) {
    // There is no ar-EG table, so this takes ar along with its digits and direction.
    GameTexts::Use("ar-EG", Sample());
    EXPECT_TRUE(GameTexts::rightToLeft());
    // Digits are swapped one by one in their usual order, 2, 4, 0, and a minus sign stays as it
    // is.
    EXPECT_EQ(GameTexts::Number(240), "٢٤٠");
    EXPECT_EQ(GameTexts::Number(-7), "-٧");
    EXPECT_EQ(GameTexts::Format("Level {0}", 105), "المرحلة ١٠٥");
    // The pt table sets no digits, so numbers come out as 0 to 9 again and nothing of the Arabic
    // choice may linger.
    GameTexts::Use("pt", Sample());
    EXPECT_FALSE(GameTexts::rightToLeft());
    EXPECT_EQ(GameTexts::Format("Level {0}", 105), "Nível 105");
    // Every placeholder of the text takes the number.
    GameTexts::Tables tables;
    tables.languages.push_back(Table("en-US", {{"{0} of {0}", "{0} / {0}"}}));
    GameTexts::Use("en-US", std::move(tables));
    EXPECT_EQ(GameTexts::Format("{0} of {0}", 10), "10 / 10");
}

TEST(GameTextsParse, BadTablesAreRefusedWithTheReason) {
    struct Case {
        const char* json;
        const char* reason;
    };
    // The reason is a piece that must appear in the error, naming the spot by index and key. In
    // the row with two languages, de and DE count as the same one, so case cannot hide a repeat.
    const Case cases[] = {
        {"[]", "\"languages\" array"},
        {R"({"languages": [{"texts": {}}]})", "languages[0] has no languageIso"},
        {R"({"languages": [{"languageIso": "de"}]})", "languages[0] has no \"texts\" object"},
        {R"({"languages": [{"languageIso": "de", "texts": {"PLAY": 1}}]})", "languages[0].texts[\"PLAY\"] must be a string"},
        {R"({"languages": [{"languageIso": "ar", "digits": "0123", "texts": {}}]})", "digits must be ten characters"},
        {R"({"languages": [{"languageIso": "ar", "rightToLeft": 1, "texts": {}}]})", "rightToLeft must be true or false"},
        {R"({"languages": [{"languageIso": "de", "texts": {}}, {"languageIso": "DE", "texts": {}}]})",
         "languages[1] repeats the language DE"},
        {"{", "line 1"},
    };
    for (const Case& c : cases) {
        // Declared inside the loop, so the message of one row cannot satisfy the next.
        std::string error;
        EXPECT_FALSE(GameTexts::Parse(c.json, &error).has_value()) << c.json;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.json << ": " << error;
    }
    // The keys stand here as b before a, so Find has to work whatever order the file has them in.
    // The digits are ten characters in twenty bytes, so they must be split by character.
    const auto ok = GameTexts::Parse(R"({"languages": [{"languageIso": "ar", "rightToLeft": true,
        "digits": "٠١٢٣٤٥٦٧٨٩", "texts": {"b": "2", "a": "1"}}]})");
    ASSERT_TRUE(ok.has_value());
    EXPECT_EQ(ok->languages[0].digits.at(9), "٩");
    ASSERT_NE(ok->languages[0].Find("a"), nullptr);
    EXPECT_EQ(*ok->languages[0].Find("a"), "1");
}

// A browser's list of languages: the first the game speaks, Hebrew under the platform's code.
TEST(GameTextsFirstKnown, TheFirstLanguageWithATable) {
    struct Case {
        std::vector<std::string> tags;
        const char* chosen;
    };
    // The answer is the player's tag and not the name of the table: fr-CA stays fr-CA. Hebrew's he
    // becomes iw, with the region kept. When no tag is known the first comes back, nb here, and an
    // empty list gives an empty string.
    const Case cases[] = {
        {{"sv-SE", "fr-CA", "de"}, "fr-CA"},
        {{"he-IL", "en-US"}, "iw-IL"},
        {{"he"}, "iw"},
        {{"nb", "sv"}, "nb"},
        {{"ja"}, "ja"},
        {{}, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(GameTexts::FirstKnown(c.tags), c.chosen) << ::testing::PrintToString(c.tags);
    // No fixture cleans up in this suite, so the global state is reset by hand.
    GameTexts::Reset();
}

// The shipped tables: the fifteen languages of the consent window, each with every text of the English table
// and nothing else, and the English table the game's own wording.
TEST(GameTextsShipped, EveryLanguageHasEveryText) {
    const auto text = engine::Resources::LoadText(GameTexts::ResourceName);
    ASSERT_TRUE(text.has_value());
    std::string error;
    const auto tables = GameTexts::Parse(*text, &error);
    ASSERT_TRUE(tables.has_value()) << error;
    std::set<std::string> isos;
    for (const auto& language : tables->languages) isos.insert(language.languageIso);
    EXPECT_EQ(isos, (std::set<std::string>{"en-US", "de", "fr", "es", "pt", "it", "ru", "tr", "ja", "ko", "zh", "ar",
                                           "iw-IL", "hi", "th"}));
    const auto english = GameTexts::Choose(*tables, GameTexts::EnglishIso);
    ASSERT_TRUE(english.has_value());
    // Choose returns an index into languages, not a table.
    const GameTexts::Language& source = tables->languages[*english];
    for (const auto& [key, value] : source.texts) EXPECT_EQ(key, value) << "the English table shows its own wording";
    for (const auto& language : tables->languages) {
        SCOPED_TRACE(language.languageIso);
        // Equal sizes, together with finding each English key below, leave no room for an extra
        // key.
        EXPECT_EQ(language.texts.size(), source.texts.size());
        for (const auto& [key, value] : source.texts) {
            const std::string* translated = language.Find(key);
            // Must come before the pointer is used. A missing text ends the whole test, so the
            // tables after it are not looked at in that run.
            ASSERT_NE(translated, nullptr) << key;
            EXPECT_FALSE(translated->empty()) << key;
            // A text with a number keeps its place for it.
            EXPECT_EQ(key.find(GameTexts::NumberPlaceholder) != std::string::npos,
                      translated->find(GameTexts::NumberPlaceholder) != std::string::npos)
                    << key;
        }
    }
}

}  // namespace
