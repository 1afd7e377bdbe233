set(TEST_LIBS common engine_headless engine_sdl)
