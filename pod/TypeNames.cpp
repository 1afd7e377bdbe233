/*
 * Demangles a run-time type's name and can then cut off its namespaces; the short form is derived
 * from the full one, so a name that cannot be demangled reaches both in its raw form.
 */
#include "pod/TypeNames.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace RookGamePod {

std::string TypeNames::FullName(const std::type_info& type) {
    int status = 0;
    // The demangler allocates its result with malloc, so the owner must release it with std::free.
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                     std::free);
    return status == 0 && demangled ? std::string(demangled.get()) : std::string(type.name());
}

std::string TypeNames::ShortName(const std::type_info& type) {
    const std::string full = FullName(type);
    // The class's own qualifiers end at the last "::" outside template arguments.
    std::size_t start = 0;
    // Counts open brackets: in "A::B<C::D>" only the first "::" is at depth 0, giving "B<C::D>".
    int depth = 0;
    for (std::size_t i = 0; i < full.size(); ++i) {
        const char c = full[i];
        if (c == '<') ++depth;
        else if (c == '>') --depth;
        else if (depth == 0 && c == ':' && i + 1 < full.size() && full[i + 1] == ':') start = i + 2;
    }
    return full.substr(start);
}

}  // namespace RookGamePod
