# Shell context menus, drag and clipboard, histories, icons and shell resources.
list(APPEND HELPERS_SOURCES)
list(APPEND HELPERS_TEST_SOURCES)
list(APPEND HELPERS_LIBS)
