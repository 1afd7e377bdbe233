# The bot on the whole game, with the shared heap-allocation counter.
set(TEST_LIBS app_lib gyrelance_allocation_counter)
