#pragma once

#include <cstring>
#include <type_traits>

namespace engine {

// The bits of one trivially copyable value read as another of the same size (std::bit_cast, which the web
// build's standard library lacks).
template <typename To, typename From>
    requires(sizeof(To) == sizeof(From) && std::is_trivially_copyable_v<To> && std::is_trivially_copyable_v<From>)
To BitCast(const From& from) {
    To to;
    std::memcpy(&to, &from, sizeof(To));
    return to;
}

}  // namespace engine
