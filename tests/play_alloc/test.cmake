# The bot on the whole game, and the allocation counter of the engine's own allocation tests.
add_library(play_allocation_counter OBJECT ${PROJECT_SOURCE_DIR}/tests/engine_alloc/AllocationCounter.cpp)
target_include_directories(play_allocation_counter PUBLIC ${PROJECT_SOURCE_DIR}/tests/engine_alloc)
target_link_libraries(play_allocation_counter PUBLIC gyrelance_options)
set(TEST_LIBS app_lib play_allocation_counter)
