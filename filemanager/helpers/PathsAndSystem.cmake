# Path forms, version and theme tests, system services.
list(APPEND HELPERS_SOURCES
  CurrentFolderTree.cpp
  ExactAnsi.cpp
  HelperApp.cpp
  ModuleSearch.cpp
  PathForms.cpp
  PathNames.cpp
  SystemServices.cpp
  ThemeTests.cpp
  VersionTests.cpp)
list(APPEND HELPERS_TEST_SOURCES
  tests/CurrentFolderTreeTest.cpp
  tests/HelperAppTest.cpp
  tests/ModuleSearchTest.cpp
  tests/PathFormsTest.cpp
  tests/PathNamesTest.cpp
  tests/SystemServicesTest.cpp
  tests/ThemeTestsTest.cpp
  tests/VersionTestsTest.cpp)
list(APPEND HELPERS_LIBS framework)

if(NOT KELTO_NATIVE AND NOT KELTO_ARCH32)
  # A small library that the module search tests put into chosen folders; it sits in a
  # folder of its own below the test program's.
  add_library(helpers_probe SHARED tests/ModuleProbe.cpp)
  set_target_properties(helpers_probe PROPERTIES PREFIX "" RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests/probe)
  function(_helpers_probe_dependency)
    if(TARGET helpers_tests)
      add_dependencies(helpers_tests helpers_probe)
    endif()
  endfunction()
  cmake_language(DEFER CALL _helpers_probe_dependency)
endif()
