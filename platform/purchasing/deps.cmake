find_package(OpenSSL REQUIRED)
if(EMSCRIPTEN)
  # The page links its own libcrypto, built from Debian's sources (CryptoLibrary has nothing to open there).
  target_link_libraries(platform_purchasing PUBLIC platform_sdkcore OpenSSL::Crypto)
  return()
endif()
# libcrypto's headers only: the library itself is opened when the store first needs it (CryptoLibrary).
target_include_directories(platform_purchasing SYSTEM PUBLIC ${OPENSSL_INCLUDE_DIR})
target_link_libraries(platform_purchasing PUBLIC platform_sdkcore PRIVATE ${CMAKE_DL_LIBS})
