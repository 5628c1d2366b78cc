# Path forms, version and theme tests, system services.
list(APPEND HELPERS_SOURCES
  PathForms.cpp)
list(APPEND HELPERS_TEST_SOURCES
  tests/PathFormsTest.cpp)
list(APPEND HELPERS_LIBS framework)
