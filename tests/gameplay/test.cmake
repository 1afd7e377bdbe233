# The whole game, and the allocation counter of the engine's own allocation tests.
add_library(gameplay_allocation_counter OBJECT ${PROJECT_SOURCE_DIR}/tests/engine_alloc/AllocationCounter.cpp)
target_include_directories(gameplay_allocation_counter PUBLIC ${PROJECT_SOURCE_DIR}/tests/engine_alloc)
target_link_libraries(gameplay_allocation_counter PUBLIC gyrelance_options)
set(TEST_LIBS scene engine_headless gameplay_allocation_counter)
