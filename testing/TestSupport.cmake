# kelto_test_support: what every Windows test program links (README.md beside this file).
set(_kelto_testing ${PROJECT_SOURCE_DIR}/testing)
add_library(kelto_test_support STATIC
  ${_kelto_testing}/ControlReaders.cpp
  ${_kelto_testing}/FolderLink.cpp
  ${_kelto_testing}/MessagePump.cpp
  ${_kelto_testing}/Processes.cpp
  ${_kelto_testing}/Readiness.cpp
  ${_kelto_testing}/SpeechLog.cpp
  ${_kelto_testing}/TempFolder.cpp
  ${_kelto_testing}/WindowPicture.cpp
  ${_kelto_testing}/WindowSearch.cpp)
target_include_directories(kelto_test_support PUBLIC ${_kelto_testing})
target_compile_definitions(kelto_test_support PRIVATE ${KELTO_TEST_DEFINITIONS})
target_compile_options(kelto_test_support PRIVATE ${KELTO_TEST_CODE_OPTIONS})
target_link_libraries(kelto_test_support PUBLIC GTest::gtest user32 gdi32 comctl32)
