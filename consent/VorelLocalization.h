#pragma once

#include <string>

// One entry of the package's code-to-text table.
struct VorelLocalization {
    std::string Code;
    std::string LocalizedText;
};
