if(EMSCRIPTEN)
  # In a web page the browser makes the requests: no libcurl.
  get_target_property(sdkcore_sources platform_sdkcore SOURCES)
  list(FILTER sdkcore_sources EXCLUDE REGEX "/HttpLibrary\\.cpp$")
  set_property(TARGET platform_sdkcore PROPERTY SOURCES ${sdkcore_sources})
  return()
endif()
# libcurl's header only: the library itself is opened when the first request needs it (HttpLibrary).
find_package(CURL REQUIRED)
target_include_directories(platform_sdkcore SYSTEM PUBLIC ${CURL_INCLUDE_DIRS})
target_link_libraries(platform_sdkcore PRIVATE ${CMAKE_DL_LIBS})
