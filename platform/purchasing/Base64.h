#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace purchasing {

// Standard base64 with padding, as signatures and licence keys travel in receipts and settings.
class Base64 {
public:
    static std::string Encode(std::string_view bytes);
    // Nothing for text that is not whole, padded base64 (whitespace is not allowed either).
    static std::optional<std::string> Decode(std::string_view text);
};

}  // namespace purchasing
