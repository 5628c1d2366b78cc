# Volumes and size texts, error boxes, folder browsing, shortcuts and item ids,
# folder creation and recycling, network connections.
list(APPEND HELPERS_SOURCES)
list(APPEND HELPERS_TEST_SOURCES)
list(APPEND HELPERS_LIBS)
