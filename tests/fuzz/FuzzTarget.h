#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>

// A harness takes one input of outside bytes and feeds it to a parser, checking what must hold of any
// answer. The same harness source builds two ways: as a libFuzzer program (GYRELANCE_LIBFUZZER, one harness a
// program, scripts/fuzz) and into the test program, which replays the seeds and every kept reproducer.
namespace fuzz {

using Harness = int (*)(const std::uint8_t* data, std::size_t size);

inline std::map<std::string, Harness, std::less<>>& Registry() {
    static std::map<std::string, Harness, std::less<>> harnesses;
    return harnesses;
}

struct Registration {
    Registration(const char* name, Harness harness) { Registry()[name] = harness; }
};

inline std::string_view Text(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// A broken promise of the parser: reported as a crash, so that the fuzzer keeps the input.
[[noreturn]] void Fail(const char* what, std::string_view input);

}  // namespace fuzz

#ifdef GYRELANCE_LIBFUZZER
#define GYRELANCE_FUZZ_TARGET(name)                                                  \
    static int FuzzOne_##name(const std::uint8_t* data, std::size_t size);          \
    extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) { \
        return FuzzOne_##name(data, size);                                           \
    }                                                                                \
    static int FuzzOne_##name(const std::uint8_t* data, std::size_t size)
#else
#define GYRELANCE_FUZZ_TARGET(name)                                                  \
    static int FuzzOne_##name(const std::uint8_t* data, std::size_t size);          \
    static const fuzz::Registration kRegistration_##name(#name, &FuzzOne_##name);    \
    static int FuzzOne_##name(const std::uint8_t* data, std::size_t size)
#endif
