find_package(CURL REQUIRED)
find_package(Threads REQUIRED)
target_link_libraries(platform_firebase PUBLIC platform_sdkcore PRIVATE CURL::libcurl Threads::Threads)
