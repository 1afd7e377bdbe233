# The libFuzzer programs (configured with -DGYRELANCE_FUZZ=ON and clang; scripts/fuzz builds and runs them).
# One program per harness source, named after its GYRELANCE_FUZZ_TARGET: fuzz_<name>.
file(GLOB harness_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*Fuzz.cpp)
add_custom_target(fuzzers)
foreach(source ${harness_sources})
  file(STRINGS ${source} target_line REGEX "^GYRELANCE_FUZZ_TARGET\\(([a-z_]+)\\)")
  string(REGEX REPLACE "^GYRELANCE_FUZZ_TARGET\\(([a-z_]+)\\).*" "\\1" harness "${target_line}")
  add_executable(fuzz_${harness} ${source} ${CMAKE_CURRENT_LIST_DIR}/FuzzTarget.cpp)
  target_compile_definitions(fuzz_${harness} PRIVATE GYRELANCE_LIBFUZZER=1)
  target_link_libraries(fuzz_${harness} PRIVATE
                        "$<LINK_GROUP:RESCAN,gameplay,progress,screens,feedback,monetization,pod>" consent engine_headless)
  target_link_options(fuzz_${harness} PRIVATE -fsanitize=fuzzer)
  add_dependencies(fuzzers fuzz_${harness})
endforeach()
