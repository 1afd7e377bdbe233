# The whole game, and the allocation counter of the engine's own allocation tests.
set(TEST_LIBS scene engine_headless gyrelance_allocation_counter)
