#pragma once

#include <cstddef>
#include <cstdint>

namespace engine {

// A 64-bit FNV-1a hash, fed value by value: what stands for a frame's draw calls when the window or the page
// compares it with the frame on screen.
struct Signature {
    std::uint64_t value = 14695981039346656037ull;

    void Bytes(const void* data, std::size_t size) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < size; ++i) value = (value ^ p[i]) * 1099511628211ull;
    }
    // A value's bytes: give fields one by one, since a struct's padding says nothing.
    template <class T>
    void Value(const T& v) {
        Bytes(&v, sizeof v);
    }
};

}  // namespace engine
