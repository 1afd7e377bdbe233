find_package(OpenSSL REQUIRED)
# The store's development signing key, built into the stand-in as its own file (the game's resources carry
# only its public half, PurchaseSettings.json).
set(purchasing_key ${CMAKE_CURRENT_LIST_DIR}/development-signing-key.pem)
file(READ ${purchasing_key} DEVELOPMENT_SIGNING_KEY_PEM)
file(CONFIGURE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/purchasing/DevelopmentSigningKey.cpp @ONLY CONTENT
"#include \"platform/purchasing/DevelopmentSigningKey.h\"

namespace purchasing {
const char* DevelopmentSigningKeyPem() {
    return R\"PEM(@DEVELOPMENT_SIGNING_KEY_PEM@)PEM\";
}
}  // namespace purchasing
")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${purchasing_key})
target_sources(platform_purchasing PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/purchasing/DevelopmentSigningKey.cpp)
if(EMSCRIPTEN)
  # The page links its own libcrypto, built from Debian's sources (CryptoLibrary has nothing to open there).
  target_link_libraries(platform_purchasing PUBLIC platform_sdkcore OpenSSL::Crypto)
  return()
endif()
# libcrypto's headers only: the library itself is opened when the store first needs it (CryptoLibrary).
target_include_directories(platform_purchasing SYSTEM PUBLIC ${OPENSSL_INCLUDE_DIR})
target_link_libraries(platform_purchasing PUBLIC platform_sdkcore PRIVATE ${CMAKE_DL_LIBS})
