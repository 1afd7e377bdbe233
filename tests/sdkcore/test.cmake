set(TEST_LIBS platform_sdkcore engine_headless)
