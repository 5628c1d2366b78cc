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
  FsLookup.cpp
  RemovalNotices.cpp)
list(APPEND HELPERS_TEST_SOURCES
  tests/ElevatedFileOpsTest.cpp
  tests/ElevatedHelperTest.cpp
  tests/ElevatedTestSupport.cpp
  ${PROJECT_SOURCE_DIR}/testing/BesideHelper.cpp
  tests/ExFileTest.cpp
  tests/FsAttributesTest.cpp
  tests/FsCompressionTest.cpp
  tests/FsCopyMoveTest.cpp
  tests/FsCreateDeleteTest.cpp
  tests/FsFaultInjectorTest.cpp
  tests/FsFileTimeTest.cpp
  tests/FsHardLinkTest.cpp
  tests/FsLookupTest.cpp)
# The helper's interface (generated header and identifiers) comes from companions/elevated.
list(APPEND HELPERS_LIBS elevated_idl)

# The tests reach the real helper program, which must be built first.
if(NOT KELTO_NATIVE AND NOT KELTO_ARCH32)
  function(_helpers_elevated_dependency)
    if(TARGET helpers_tests)
      add_dependencies(helpers_tests Kelutil64)
    endif()
  endfunction()
  cmake_language(DEFER CALL _helpers_elevated_dependency)
endif()
