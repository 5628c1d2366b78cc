# The system-free part of splitting and joining files: units, counts, part names, the
# self-joining header (with the joiner stub's record) and the joining batch file's text.
# Built natively with the sanitizers too.
kelto_library(splitjoincore PORTABLE SOURCES ${CMAKE_CURRENT_LIST_DIR}/SplitJoinCore.cpp)
target_include_directories(splitjoincore PUBLIC ${CMAKE_CURRENT_LIST_DIR}
                           PRIVATE ${PROJECT_SOURCE_DIR}/companions/joiner)
kelto_test(splitjoincore_tests PORTABLE
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/SplitJoinCoreTest.cpp
  LIBS splitjoincore)
if(TARGET splitjoincore_tests)
  target_include_directories(splitjoincore_tests PRIVATE ${PROJECT_SOURCE_DIR}/companions/joiner)
endif()
