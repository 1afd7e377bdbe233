/*
 * Checks the texts of the consent window from the file on disk to the string on the screen. One
 * group covers the shaping: line breaks in button labels, joined and reordered Arabic, reversed
 * Hebrew, and the two Hindi layouts. Another covers the choice of a language, from the environment
 * through the Android locale to a tag and then to a record. The last covers parsing, with the
 * shipped files, reloads after a change, and bad input. Lengths are compared in decoded
 * characters, since the UTF-8 bytes of these scripts would give other counts.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "consent/ArabicShaper.h"
#include "consent/HindiBlockController.h"
#include "consent/TextRtlConverter.h"
#include "consent/UserConsentLocalization.h"
#include "consent/UserConsentTexts.h"
#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/Resources.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Paths.h"
#include "engine/Text.h"
#include "platform/android/AndroidBridge.h"

namespace {

// Splits decoded text at line feeds. The list starts with one empty line, so back() is valid from
// the first character on, and an empty text gives one empty line.
std::vector<std::u32string> Lines(const std::string& text) {
    const std::u32string all = TextRtlConverter::Decode(text);
    std::vector<std::u32string> lines(1);
    for (char32_t c : all) {
        if (c == U'\n')
            lines.emplace_back();
        else
            lines.back().push_back(c);
    }
    return lines;
}

// Decodes to one element per code point, so that indexing, reversing and searching do not cut a
// character in two.
std::u32string U(const std::string& utf8) { return TextRtlConverter::Decode(utf8); }

// A label is trimmed first and then measured in characters. From 18 on, its last space becomes a
// line break.
TEST(ConsentTexts, LongLinkLabelsBreakAtTheirLastSpace) {
    struct Case {
        const char* text;
        const char* shown;
    };
    // The limit lies between the last two rows: 18 characters are broken and 17 are not. In the
    // first row only the last of two spaces changes, which leaves "Terms and" together.
    const Case cases[] = {
        {"Terms and Conditions", "Terms and\nConditions"},   // 20 characters
        {"  Privacy Policy  ", "Privacy Policy"},            // trimmed, short
        {"Nutzungsbedingungen", "Nutzungsbedingungen"},      // long, but no space
        {"Termini di utilizzo", "Termini di\nutilizzo"},     // 19
        {"Kullanım Koşulları", "Kullanım\nKoşulları"},       // 18 characters, more bytes
        {"Gizlilik Politika", "Gizlilik Politika"},          // 17
    };
    for (const Case& c : cases) EXPECT_EQ(UserConsentTexts::BreakLongButtonText(c.text), c.shown) << c.text;
}

// Runs the same description with a name on each side of the length limit. The source holds a
// diacritic, ASCII digits and the company placeholder, so every conversion has something to work
// on.
TEST(ConsentTexts, ArabicIsJoinedOrderedAndBrokenAroundTheCompanyName) {
    const std::string description = "مرحبًا بك في لعبة من <companyname> نجمع 12 بيانات وعرض الإعلانات";
    for (const std::string name : {"Brenvik Game", "Brenvik Gam"}) {  // 12 and 11 characters
        SCOPED_TRACE(name);
        const std::string shown = UserConsentTexts::ArabicDescription(description, name);
        const std::vector<std::u32string> lines = Lines(shown);
        const std::u32string n = U(name);
        // The name starts a line; a long one is a line of its own.
        const auto at = std::find_if(lines.begin(), lines.end(), [&](const std::u32string& l) { return l.find(n) != std::u32string::npos; });
        // Stops the test here when the name is missing, because the next lines dereference the
        // iterator.
        ASSERT_NE(at, lines.end()) << shown;
        // From 12 characters on the name takes a whole line. The shorter name shares its line with
        // the text that follows.
        const bool alone = *at == n;
        EXPECT_EQ(alone, name.size() >= 12);
        EXPECT_EQ(at - lines.begin(), 1) << "after the greeting";
        // The line letter starts the last line: waw ends it on screen, read from the right.
        EXPECT_EQ(lines.back().back(), U'\uFEED') << "waw, isolated, at the right end";
        // Looks at every character of the result: the diacritic in the greeting must be gone, and
        // so must the ASCII digits of the number 12.
        for (char32_t c : U(shown)) {
            EXPECT_FALSE(ArabicShaper::IsDiacritic(c));
            EXPECT_FALSE(c >= U'0' && c <= U'9') << "digits are Hindu-Arabic";
        }
        // The digits keep their order, one before two, although the letters around them are turned
        // for display.
        EXPECT_NE(U(shown).find(U"\u0661\u0662"), std::u32string::npos) << "12, read left to right";
        // The long name's own line accounts for the difference: four lines with it, three without.
        EXPECT_EQ(lines.size(), alone ? 4u : 3u) << shown;
    }
    // Letters are joined into presentation forms.
    const std::u32string word = U(ArabicShaper::Shape("لعبة"));
    // All letters must fall into the block Arabic Presentation Forms-B, U+FE70 to U+FEFF, which
    // holds the joined shapes.
    EXPECT_TRUE(std::all_of(word.begin(), word.end(), [](char32_t c) { return c >= 0xFE70 && c <= 0xFEFF; }));
}

TEST(ConsentTexts, HebrewUsesItsOwnTextWithTheCompanyNameInDisplayOrder) {
    const std::string shown = UserConsentTexts::HebrewDescription("Brenvik Games");
    const std::vector<std::u32string> lines = Lines(shown);
    ASSERT_EQ(lines.size(), 4u);
    // The Hebrew text is built in with a company name of its own, which must not remain beside the
    // one passed in.
    EXPECT_EQ(shown.find("Selk Games"), std::string::npos);
    EXPECT_NE(lines[0].find(U"Brenvik Games"), std::u32string::npos) << "a Latin name keeps its own order";
    // Each line is turned for display: the first word read is at the right end.
    const std::u32string first = U("המשחק");
    // Reversed by hand, so the expected value does not depend on the converter that is being
    // tested.
    const std::u32string reversed(first.rbegin(), first.rend());
    EXPECT_EQ(lines[0].substr(lines[0].size() - reversed.size()), reversed);

    UserConsentLanguage hebrew;
    hebrew.languageIso = UserConsentLanguage::HebrewIso;
    // A description in the record is ignored for Hebrew. This one would be easy to spot if it came
    // through.
    hebrew.GDPRDescription = "not shown <companyname>";
    hebrew.GDPRAcceptButton = " אישור ";
    UserConsentSettings settings;
    settings.companyName = "Brenvik Games";
    const UserConsentTexts texts = UserConsentTexts::For(hebrew, settings, "iw-il");
    EXPECT_EQ(texts.description, shown);
    EXPECT_TRUE(texts.inDisplayOrder);
    EXPECT_TRUE(texts.needsOverflow);
    // The label is trimmed and then turned letter by letter, so the expected text is the same word
    // written backwards.
    EXPECT_EQ(U(texts.acceptButton), U("רושיא"));
}

// Wires up the controller's two layouts by hand, as a scene would, and checks which one is active
// after each name.
TEST(ConsentTexts, HindiShowsTheBlockThatFitsTheCompanyName) {
    engine::Engine engine;
    engine::GameObject& root = engine.CreateObject("HindiBlock");
    auto& blocks = root.AddComponent<HindiBlockController>();
    blocks.shortCompanyNameBlock = &engine.CreateObject("Short", &root);
    blocks.longCompanyNameBlock = &engine.CreateObject("Long", &root);
    blocks.shortCompanyNameTextView = &blocks.shortCompanyNameBlock->AddComponent<engine::Text>();
    blocks.longCompanyNameTextView = &blocks.longCompanyNameBlock->AddComponent<engine::Text>();
    blocks.shortBodyTextView = &engine.CreateObject("Body", blocks.shortCompanyNameBlock).AddComponent<engine::Text>();
    blocks.shortPhraseTextView = &engine.CreateObject("Phrase", blocks.shortCompanyNameBlock).AddComponent<engine::Text>();

    // Eleven characters still fit the short layout; the twelve further down do not.
    blocks.SetCompanyName("Brenvik Gam");  // 11 characters
    EXPECT_TRUE(blocks.shortCompanyNameBlock->activeSelf());
    EXPECT_FALSE(blocks.longCompanyNameBlock->activeSelf());
    EXPECT_EQ(blocks.shortCompanyNameTextView->text, "Brenvik Gam");
    // Comes after a short name, so the controller must also switch off the layout that was showing
    // before.
    blocks.SetCompanyName("ब्रेनविक गेम्स डॉट");  // 18 characters, many more bytes
    EXPECT_FALSE(blocks.shortCompanyNameBlock->activeSelf());
    EXPECT_TRUE(blocks.longCompanyNameBlock->activeSelf());
    blocks.SetCompanyName("Brenvik Game");  // 12
    EXPECT_TRUE(blocks.longCompanyNameBlock->activeSelf());
    EXPECT_EQ(blocks.longCompanyNameTextView->text, "Brenvik Game");

    // The company name is cut from the front, and the rest is split after the first danda, the
    // Hindi full stop. The first sentence becomes the phrase, and what follows, without its
    // leading space, becomes the body.
    blocks.SetDescription("Brenvik Game के गेम में आपका स्वागत है। कृपया पढ़ें।", "Brenvik Game");
    EXPECT_EQ(blocks.shortPhraseTextView->text, "के गेम में आपका स्वागत है।");
    EXPECT_EQ(blocks.shortBodyTextView->text, "कृपया पढ़ें।");
}

// Which texts a device's language gets.
class LanguageChoice : public ::testing::Test {
protected:
    LanguageChoice() {
        // Holds "pt" beside "pt-PT" but no "pt-BR", so both the exact match and the fallback to
        // the bare language can be seen.
        for (const char* iso : {"en-US", "pt", "pt-PT", "de", "iw-IL", "zh"}) {
            UserConsentLanguage language;
            language.languageIso = iso;
            language.GDPRHeader = iso;
            texts.localizations.push_back(language);
        }
    }
    // Locale, API level and application state belong to the process and would reach the next test.
    ~LanguageChoice() override {
        android::Platform::Reset();
        engine::Application::Reset();
    }
    // Gives "none" when no language is current, so the comparison fails with a readable text.
    std::string Chosen() const { return texts.current() ? texts.current()->languageIso : "none"; }

    UserConsentLocalization texts;
    engine::LogCapture log;
};

TEST_F(LanguageChoice, ExactTagThenLanguageThenEnglishAfterAnError) {
    struct Case {
        const char* device;
        const char* chosen;
        bool error;
    };
    // "pt-BR" has no record and falls back to "pt", while "PT-pt" finds "pt-PT" because case does
    // not matter. Finnish and the empty tag match nothing, which logs an error and gives English.
    const Case cases[] = {{"pt-BR", "pt", false},   {"PT-pt", "pt-PT", false}, {"de-AT", "de", false},
                          {"iw-IL", "iw-IL", false}, {"fi-FI", "en-US", true},  {"", "en-US", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.device);
        // Each round counts its own errors, so the lines of earlier rounds have to go.
        log.Clear();
        texts.ChooseLanguage(c.device);
        EXPECT_EQ(Chosen(), c.chosen);
        EXPECT_EQ(log.Count(engine::LogLevel::Error, std::string("Can't find language with iso ") + c.device + "!"),
                  c.error ? 1 : 0)
            << log.Dump();
    }
    // The last round fell back to English. The current tag is kept in lower case, while the record
    // keeps its own spelling.
    EXPECT_EQ(texts.currentLanguage, "en-us");
}

// Builds the tag from the locale's language and country and checks which Android call supplied it.
TEST_F(LanguageChoice, TheDeviceTagComesFromTheAndroidLocale) {
    struct Case {
        const char* language;
        const char* country;
        int api;
        const char* tag;
    };
    // Hebrew is reported under its older code iw, even when the locale says "he". "sr" with
    // "Latn-RS" keeps only its first two parts, and an empty country leaves no trailing hyphen.
    const Case cases[] = {{"pt", "BR", 33, "pt-BR"},          {"he", "IL", 30, "iw-IL"},
                          {"sr", "Latn-RS", 33, "sr-Latn"},   {"de", "", 33, "de"},
                          {"ja", "JP", 23, "ja-JP"},          {"", "", 33, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        android::Platform::SetLocale(c.language, c.country);
        android::Platform::SetApiLevel(c.api);
        // Setting the locale and the level must not count, so the journal is emptied just before
        // the call that is being observed.
        android::Platform::ClearJournal();
        EXPECT_EQ(UserConsentLocalization::DeviceLanguageTag(), c.tag);
        // Below API 24 the default locale answers; from 24 on, the activity's configuration.
        const auto& calls = android::Platform::journal();
        const bool viaDefault = std::any_of(calls.begin(), calls.end(), [](const android::JournalEntry& e) { return e.member == "getDefault"; });
        EXPECT_EQ(viaDefault, c.api < 24);
    }
    // Joins both halves: a device set to "he" must end at the record stored as "iw-IL".
    android::Platform::SetLocale("he", "IL");
    texts.ChooseLanguage(UserConsentLocalization::DeviceLanguageTag());
    EXPECT_EQ(Chosen(), "iw-IL");
}

// LC_ALL goes before LC_MESSAGES, and that before LANG; an empty variable is passed over.
TEST(AndroidLocale, TheEnvironmentNamesTheDevicesLocale) {
    struct Case {
        const char* lcAll;
        const char* lcMessages;
        const char* lang;
        const char* language;
        const char* country;
    };
    // The encoding after the dot and the modifier after the at sign are dropped. "C" is a value
    // like any other and hides LANG, but it names no language, so both parts come out empty.
    const Case cases[] = {{"", "", "pt_BR.UTF-8", "pt", "BR"},
                          {"", "fr_CA.UTF-8", "pt_BR.UTF-8", "fr", "CA"},
                          {"de_DE@euro", "fr_CA", "pt_BR", "de", "DE"},
                          {"C", "", "pt_BR", "", ""},
                          {"", "", "", "", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.lcAll) + "|" + c.lcMessages + "|" + c.lang);
        setenv("LC_ALL", c.lcAll, 1);
        setenv("LC_MESSAGES", c.lcMessages, 1);
        setenv("LANG", c.lang, 1);
        // The environment is read on reset, so the variables have to be set before it.
        android::Platform::Reset();
        EXPECT_EQ(android::Platform::language(), c.language);
        EXPECT_EQ(android::Platform::country(), c.country);
    }
    // The variables are removed before the final reset, which would otherwise read the last case's
    // values into the platform.
    unsetenv("LC_ALL");
    unsetenv("LC_MESSAGES");
    unsetenv("LANG");
    android::Platform::Reset();
}

// Checks the data itself: every listed language must be present, with its texts filled in and the
// company placeholder in its description.
TEST(ConsentResources, TheShippedTextsAndSettingsParseAndEveryLanguageIsThere) {
    const auto texts = UserConsentLocalization::Parse(*engine::Resources::LoadText("UserConsentLocalization"));
    ASSERT_TRUE(texts);
    for (const char* iso : {"en-US", "de", "fr", "es", "pt", "it", "ru", "tr", "ja", "ko", "zh", "ar", "iw-IL", "hi", "th"}) {
        SCOPED_TRACE(iso);
        const auto found = std::find_if(texts->localizations.begin(), texts->localizations.end(),
                                        [&](const UserConsentLanguage& l) { return l.languageIso == iso; });
        ASSERT_NE(found, texts->localizations.end());
        // Without the placeholder the company's name would have no place in the text.
        EXPECT_NE(found->GDPRDescription.find(UserConsentLanguage::PlaceholderCompany), std::string::npos);
        for (const std::string* field : {&found->GDPRHeader, &found->GDPRAcceptButton, &found->GDPRTermsButton, &found->GDPRPrivacyButton})
            EXPECT_FALSE(field->empty());
        // The settings' texts are the language's own, not English standing in.
        const UserConsentLanguage& english = UserConsentLocalization::BuiltInEnglish();
        // English is left out, because the check inside asks for a text that differs from the
        // English one.
        if (std::string_view(iso) != "en-US") {
            for (const auto& [field, inEnglish] : {std::pair{&found->GDPRWithdrawButton, &english.GDPRWithdrawButton},
                                                    std::pair{&found->GDPRGiveAgainButton, &english.GDPRGiveAgainButton},
                                                    std::pair{&found->GDPRCloseButton, &english.GDPRCloseButton}}) {
                EXPECT_NE(*field, *inEnglish);
            }
        }
    }
    // French sets its guillemets off with non-breaking spaces, which no line break separates from the word.
    const UserConsentLanguage& french = *std::find_if(texts->localizations.begin(), texts->localizations.end(),
                                                      [](const UserConsentLanguage& l) { return l.languageIso == "fr"; });
    EXPECT_NE(french.GDPRDescription.find("\u00ab\u00a0Accepter\u00a0\u00bb"), std::string::npos);
    EXPECT_EQ(french.GDPRDescription.find("\u00ab "), std::string::npos);
    const auto settings = UserConsentSettings::Load();
    ASSERT_TRUE(settings);
    EXPECT_TRUE(UserConsentSettings::IsWebAddress(settings->termsLink));
    EXPECT_TRUE(UserConsentSettings::IsWebAddress(settings->privacyLink));
    // IsWebAddress also accepts plain http, so the shipped terms link is held to https separately.
    EXPECT_EQ(settings->termsLink.rfind("https://", 0), 0u);
    EXPECT_FALSE(settings->companyName.empty());
}

// Each game of a run loads the texts again; what it gets is always the file as it is now, and a file that does
// not read says why at every load.
TEST(ConsentResources, EachLoadGivesTheTextsTheFileHoldsNow) {
    // The process id keeps test processes that run side by side out of each other's directory.
    const std::filesystem::path assets =
            std::filesystem::temp_directory_path() / ("gyrelance-consent-texts-" + std::to_string(::getpid()));
    std::filesystem::create_directories(assets / "Resources");
    engine::SetAssetsDirectory(assets);
    // The stream is a temporary that closes at the end of the statement, so the whole text is in
    // the file before the next load reads it.
    const auto write = [&](const std::string& json) {
        std::ofstream(assets / "Resources" / "UserConsentLocalization.json", std::ios::trunc) << json;
    };
    // The text goes into the JSON as it is, so it must not contain quotes or backslashes.
    const auto header = [](const char* text) {
        return std::string(R"({"localizations": [{"languageIso": "en-US", "GDPRHeader": ")") + text + "\"}]}";
    };
    const auto loadedHeader = [] {
        const auto texts = UserConsentLocalization::Load();
        return texts && texts->current() ? texts->current()->GDPRHeader : std::string("(none)");
    };
    engine::LogCapture log;
    write(header("First"));
    EXPECT_EQ(loadedHeader(), "First");
    // A second load of the unchanged file must give the same text as the first.
    EXPECT_EQ(loadedHeader(), "First");
    write(header("Second"));
    EXPECT_EQ(loadedHeader(), "Second");
    write(R"({"localizations": [{"GDPRHeader": "x"}]})");
    EXPECT_EQ(loadedHeader(), "(none)");
    EXPECT_EQ(loadedHeader(), "(none)");
    // Two failed loads must log two errors: a remembered failure may not silence the second one.
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "localizations[0] has no languageIso"), 2);
    // A good file after a bad one must load again, so the failure may not be remembered either.
    write(header("First"));
    EXPECT_EQ(loadedHeader(), "First");
    // The engine lets go of the directory before it is deleted.
    engine::SetAssetsDirectory({});
    std::filesystem::remove_all(assets);
}

TEST(ConsentResources, BadRecordsAreRefusedWithTheirReason) {
    struct Case {
        const char* json;
        const char* reason;
    };
    // The last row expects only the word "line", since the parser's message tells where in the
    // text it stopped.
    const Case settings[] = {{"[1]", "JSON object"}, {R"({"termsLink": 3})", "\"termsLink\" must be a string"},
                             {R"({"isCmpEnabled": "yes"})", "\"isCmpEnabled\" must be true or false"}, {"{", "line"}};
    for (const Case& c : settings) {
        std::string error;
        EXPECT_FALSE(UserConsentSettings::Parse(c.json, &error)) << c.json;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
    // The reasons carry the index of the record and, where one is at fault, the name of the field,
    // so a mistake in a long file can be found.
    const Case texts[] = {{R"({"localizations": 1})", "\"localizations\" array"},
                          {R"({"localizations": [{"GDPRHeader": "x"}]})", "localizations[0] has no languageIso"},
                          {R"({"localizations": [{"languageIso": "de", "GDPRHeader": 2}]})", "localizations[0].GDPRHeader must be a string"}};
    for (const Case& c : texts) {
        std::string error;
        EXPECT_FALSE(UserConsentLocalization::Parse(c.json, &error)) << c.json;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
    struct Address {
        const char* address;
        bool web;
    };
    // An address needs http or https in either case, something after the slashes, and no space.
    // Other schemes are refused, whatever follows them.
    const Address addresses[] = {{"https://brenvik.example/terms", true}, {"HTTP://brenvik.example", true},
                                 {"javascript:alert(1)", false},         {"file:///etc/passwd", false},
                                 {"https://", false},                     {"https://a.example/x y", false},
                                 {"intent://x#Intent;end", false}};
    for (const Address& a : addresses) EXPECT_EQ(UserConsentSettings::IsWebAddress(a.address), a.web) << a.address;
}

}  // namespace
