# The store stand-in stands on the engine and its SDK core alone.
set(TEST_LIBS platform_purchasing engine_headless)
