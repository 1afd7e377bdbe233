#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "platform/admediation/SimulationSettings.h"

namespace {

using admediation::SimulationSettings;

// The ad network's simulation file is edited by hand: a number that does not fit its field is refused as the
// wrong type and the field keeps its value, never converted out of range.
TEST(AdSimulationSettings, WholeNumberFieldsTakeOnlyWholeNumbersInTheirRange) {
    const struct {
        const char* json;
        bool taken;
    } cases[] = {
        {R"({"displayFailureCode": -5001})", true},
        {R"({"displayFailureCode": -5001.0})", true},
        {R"({"displayFailureCode": 2147483648})", false},
        {R"({"displayFailureCode": -2.2e68})", false},
        {R"({"displayFailureCode": 1.5})", false},
        {R"({"seed": 4294967295})", true},
        {R"({"seed": -1})", false},
        {R"({"seed": 18446744073709551615})", false},
        {R"({"failureCodes": [204, -2222222222222222222222222222222222225001]})", false},
        {R"({"failureCodes": [204, 9223372036854775807]})", false},
    };
    const SimulationSettings defaults;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        std::string error;
        const SimulationSettings s = defaults.With(nlohmann::json::parse(c.json), &error);
        EXPECT_EQ(error.empty(), c.taken) << error;
        if (!c.taken) {
            EXPECT_NE(error.find("has the wrong type"), std::string::npos) << error;
            EXPECT_EQ(s.displayFailureCode, defaults.displayFailureCode);
            EXPECT_EQ(s.seed, defaults.seed);
            EXPECT_EQ(s.failureCodes, defaults.failureCodes);
        }
    }
    EXPECT_EQ(defaults.With(nlohmann::json::parse(R"({"seed": 4294967295, "displayFailureCode": -5001.0})")).seed,
              4294967295u);
}

}  // namespace
