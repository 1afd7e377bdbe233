find_package(OpenSSL REQUIRED)
target_link_libraries(platform_purchasing PUBLIC platform_sdkcore OpenSSL::Crypto)
