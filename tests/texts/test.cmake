# The fitting test lays the texts out with the window backend's text renderer.
if(TARGET engine_sdl)
  set(TEST_LIBS scene engine_headless engine_sdl)
else()
  list(FILTER sources EXCLUDE REGEX "Fit[^/]*\\.cpp$")
endif()
