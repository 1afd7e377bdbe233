# The level records and the progress encoding stand on the engine alone; link just them, not the game graph.
add_library(levels_under_test OBJECT
  ${PROJECT_SOURCE_DIR}/gameplay/Level.cpp
  ${PROJECT_SOURCE_DIR}/gameplay/LevelPack.cpp
  ${PROJECT_SOURCE_DIR}/progress/EncryptionHandler.cpp)
target_link_libraries(levels_under_test PUBLIC engine)
set(TEST_LIBS levels_under_test engine)
