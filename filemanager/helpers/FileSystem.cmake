# File-system wrappers and the client of the elevated helper.
list(APPEND HELPERS_SOURCES)
list(APPEND HELPERS_TEST_SOURCES)
list(APPEND HELPERS_LIBS)
