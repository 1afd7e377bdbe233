# The levels command and its bot: the app library, which brings the whole game on the headless engine.
set(TEST_LIBS app_lib)
