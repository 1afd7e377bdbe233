/*
 * Checks how the command line's language, consent-flow and ad settings are parsed. Parse turns a
 * list of words into an argument array and returns both the error and the filled options. A table
 * covers accepted and refused values, and the last lines check that accepted values reach the
 * options.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/lib/Options.h"

namespace {

struct Parsed {
    std::optional<std::string> error;
    Options options;
};

Parsed Parse(std::vector<std::string> words) {
    // ParseOptions expects the program name first. It is inserted before the pointers are taken,
    // since inserting moves the strings they point into.
    words.insert(words.begin(), "gyrelance");
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    Parsed parsed;
    parsed.error = ParseOptions(static_cast<int>(argv.size()), argv.data(), parsed.options);
    return parsed;
}

TEST(ConsentOptions, LanguageTagsAndConsentFlowsAreCheckedAndNamedWhenWrong) {
    struct Case {
        std::vector<std::string> words;
        const char* error;  // nullptr: accepted
    };
    const Case cases[] = {
        {{"--lang", "pt-BR"}, nullptr},
        {{"--lang", "zh_Hant_TW"}, nullptr},
        {{"--lang", "de"}, nullptr},
        {{"--lang"}, "--lang needs a language tag such as pt-BR, not ''"},
        {{"--lang", "../../etc"}, "--lang needs a language tag such as pt-BR, not '../../etc'"},
        {{"--lang", "12-AB"}, "--lang needs a language tag"},
        {{"--lang", "pt--BR"}, "--lang needs a language tag"},
        {{"--consent-flow", "cmp"}, nullptr},
        {{"--consent-flow", "gdpr"}, nullptr},
        {{"--consent-flow", "ump"}, "--consent-flow needs gdpr or cmp, not 'ump'"},
        {{"--consent-flow"}, "--consent-flow needs gdpr or cmp, not ''"},
        {{"--ads", "nofill"}, nullptr},
        {{"--ads", "offline"}, nullptr},
        {{"--ads", "always"}, "--ads needs one of fill, nofill, offline, slow, flaky, not 'always'"},
        {{"--ads"}, "--ads needs one of"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.words.size() > 1 ? c.words[1] : c.words[0]);
        const Parsed p = Parse(c.words);
        // An accepted case must give no error at all. Otherwise the expected text only has to
        // occur in the message, so a case may give just its beginning; a missing value is reported
        // as ''.
        if (!c.error) {
            EXPECT_FALSE(p.error) << *p.error;
            continue;
        }
        ASSERT_TRUE(p.error);
        EXPECT_NE(p.error->find(c.error), std::string::npos) << *p.error;
    }
    EXPECT_EQ(Parse({"--lang", "pt-BR"}).options.lang, "pt-BR");
    EXPECT_TRUE(Parse({"--consent-flow", "cmp"}).options.consentService);
    EXPECT_FALSE(Parse({}).options.consentService);
    EXPECT_EQ(Parse({"--ads", "slow"}).options.adsProfile, "slow");
}

}  // namespace
