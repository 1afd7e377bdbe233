# The level progression and the session counter stand on the engine, the level records and the encoding.
add_library(progress_under_test OBJECT
  ${PROJECT_SOURCE_DIR}/gameplay/Level.cpp
  ${PROJECT_SOURCE_DIR}/gameplay/LevelPack.cpp
  ${PROJECT_SOURCE_DIR}/progress/EncryptionHandler.cpp
  ${PROJECT_SOURCE_DIR}/progress/GameProgressManager.cpp
  ${PROJECT_SOURCE_DIR}/progress/SessionManager.cpp)
target_link_libraries(progress_under_test PUBLIC common engine_headless)
set(TEST_LIBS progress_under_test common engine_headless)
