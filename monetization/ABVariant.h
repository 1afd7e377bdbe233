#pragma once

#include <string>

// One variant of an A/B test (settings data).
struct ABVariant {
    std::string variantName;     // unique within its group
    int variantProbability = 0;  // relative weight; 0 or less is never drawn
    std::string variantValue;    // what the feature under test reads
};
