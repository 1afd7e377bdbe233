#pragma once

// OpenSSL's libcrypto, opened when the store first signs or checks a receipt rather than when the program
// starts: a run that buys nothing (every headless run, the level check) never loads it, and loading it cost a
// start about 1.4 ms.
//
// The store calls libcrypto's functions as declared in OpenSSL's headers; each of those it calls is defined in
// CryptoLibrary.cpp too, and reaches the library's own through a pointer found when the library is opened.

#include <string>

namespace purchasing {

// Opens libcrypto (once; every later call gives the same answer, from any thread) and finds each of the store's
// functions in it: empty when they are ready, else a line saying what is missing.
const std::string& OpenCryptoLibrary();

}  // namespace purchasing
