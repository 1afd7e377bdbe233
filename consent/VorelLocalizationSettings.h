#pragma once

#include <string_view>
#include <vector>

#include "consent/VorelLocalization.h"

// The package's code-to-text table; the consent window does not read it.
class VorelLocalizationSettings {
public:
    std::vector<VorelLocalization> _localizations;

    const std::vector<VorelLocalization>& Localization() const { return _localizations; }
    // The text of a code, or null.
    const std::string* Find(std::string_view code) const {
        for (const VorelLocalization& entry : _localizations)
            if (entry.Code == code) return &entry.LocalizedText;
        return nullptr;
    }
};
