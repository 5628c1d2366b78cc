# File-system wrappers and the client of the elevated helper.
list(APPEND HELPERS_SOURCES
  ElevatedFileOps.cpp
  ElevatedHelper.cpp
  ExFile.cpp
  FsAttributes.cpp
  FsCompression.cpp
  FsCopyMove.cpp
  FsCreateDelete.cpp
  FsFaultInjector.cpp
  FsFileTime.cpp
  FsHardLink.cpp
  FsLookup.cpp)
list(APPEND HELPERS_TEST_SOURCES)
# The helper's interface (generated header and identifiers) comes from companions/elevated.
list(APPEND HELPERS_LIBS elevated_idl)
