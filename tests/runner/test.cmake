# The game executable's runner, without its main().
set(TEST_LIBS app_lib)
