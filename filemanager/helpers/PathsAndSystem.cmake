# Path forms, version and theme tests, system services.
list(APPEND HELPERS_SOURCES)
list(APPEND HELPERS_TEST_SOURCES)
list(APPEND HELPERS_LIBS)
