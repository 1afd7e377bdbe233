#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>

namespace engine {

// What a cached texture (or a text's best size) was made from: up to two strings (a sprite's name; a text
// and its font) and a few whole numbers (sizes, styles, scales in hundredths). The caches hold TextureKeys
// and are searched with a TextureKey::View, so that a hit, which is every steady frame, allocates nothing.
class TextureKey {
public:
    static constexpr std::size_t kNumbers = 8;
    using Numbers = std::array<long, kNumbers>;

    struct View {
        std::string_view first;
        std::string_view second;
        Numbers numbers{};
    };

    struct Hash {
        using is_transparent = void;
        std::size_t operator()(const View& v) const;
        std::size_t operator()(const TextureKey& k) const { return (*this)(k.view()); }
    };
    struct Equal {
        using is_transparent = void;
        static bool Same(const View& a, const View& b) {
            return a.numbers == b.numbers && a.first == b.first && a.second == b.second;
        }
        bool operator()(const TextureKey& a, const TextureKey& b) const { return Same(a.view(), b.view()); }
        bool operator()(const View& a, const TextureKey& b) const { return Same(a, b.view()); }
        bool operator()(const TextureKey& a, const View& b) const { return Same(a.view(), b); }
    };

    explicit TextureKey(const View& v) : first_(v.first), second_(v.second), numbers_(v.numbers) {}
    View view() const { return {first_, second_, numbers_}; }
    const std::string& first() const { return first_; }

    // Hundredths, the precision a scale or spacing is told apart by.
    static long Hundredths(float v);

private:
    std::string first_;
    std::string second_;
    Numbers numbers_;
};

template <class Value>
using TextureKeyMap = std::unordered_map<TextureKey, Value, TextureKey::Hash, TextureKey::Equal>;

}  // namespace engine
