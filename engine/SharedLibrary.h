#pragma once

#include <string>

namespace engine {

// Opens a shared library by its soname and finds each named function in it, for the code that opens a library
// when it first needs it rather than when the program starts. The library stays open for the rest of the run
// (threads of its own may run until the end). Answers an empty string when every function was found, else one
// line saying what is missing; `functions` then holds what was found so far.
std::string OpenSharedLibrary(const char* soname, const char* const* names, int count, void** functions);

}  // namespace engine
