#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "monetization/ABVariant.h"

// One A/B test and its variants (settings data).
struct ABGroup {
    std::string ABGroupName;
    std::vector<ABVariant> abVariants;

    // The groups of a settings text {"abGroups_Android": [{"ABGroupName": ..., "abVariants": [{"variantName": ...,
    // "variantProbability": ..., "variantValue": ...}]}]}. A fault (bad JSON, a field of the wrong kind, a group
    // or variant without a name, a repeated name) gives no groups and one line naming it in *error.
    static std::vector<ABGroup> ListFromJson(std::string_view text, std::string* error);
};
