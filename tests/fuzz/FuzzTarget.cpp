/*
 * Prints the reason and the input's size to stderr, then aborts the process.
 */
#include "tests/fuzz/FuzzTarget.h"

#include <cstdio>
#include <cstdlib>

namespace fuzz {

void Fail(const char* what, std::string_view input) {
    std::fprintf(stderr, "fuzz: %s (input of %zu bytes)\n", what, input.size());
    std::abort();
}

}  // namespace fuzz
