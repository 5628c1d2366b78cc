# The $ macro runner. Its expansion touches no Windows API and is a library of its own,
# also built natively with the sanitizers; the part that starts programs is in customise.
kelto_library(macroexpand PORTABLE SOURCES ${CMAKE_CURRENT_LIST_DIR}/MacroExpansion.cpp)
target_include_directories(macroexpand PUBLIC ${CMAKE_CURRENT_LIST_DIR})
kelto_test(macroexpand_tests PORTABLE
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/MacroExpansionTest.cpp
  LIBS macroexpand)
# The running side starts programs and shows the $R prompt: the Windows build only.
if(NOT KELTO_NATIVE)
  list(APPEND CUSTOMISE_SOURCES ${CMAKE_CURRENT_LIST_DIR}/MacroRunner.cpp)
  list(APPEND CUSTOMISE_TEST_SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/MacroRunnerTest.cpp)
endif()
