# The pod stands on the engine alone; its tests need nothing of the game.
set(TEST_LIBS pod engine_headless)
