/*
 * Loads a library and fills the caller's array in the order of the names, stopping at the first
 * one missing.
 */
#include "engine/SharedLibrary.h"

#include <dlfcn.h>

namespace engine {

std::string OpenSharedLibrary(const char* soname, const char* const* names, int count, void** functions) {
    // RTLD_NOW makes the library's own unresolved functions fail here, not at a later call.
    void* handle = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = dlerror();
        return std::string("cannot load ") + soname + ": " + (why ? why : "unknown error");
    }
    for (int i = 0; i < count; ++i) {
        functions[i] = dlsym(handle, names[i]);
        if (!functions[i]) return std::string(soname) + " lacks " + names[i] + ", which the game calls";
    }
    return {};
}

}  // namespace engine
