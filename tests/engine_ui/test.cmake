set(TEST_LIBS common engine_headless)
