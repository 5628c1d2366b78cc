# OptionPages: appends its sources to CUSTOMISE_SOURCES, its tests to CUSTOMISE_TEST_SOURCES and
# its .rc files (for the test program) to CUSTOMISE_TEST_RESOURCES.
# The settings 1, settings 2 and detail pages, and the copy options' buffer page.
list(APPEND CUSTOMISE_SOURCES
  settings/PageCustOption2.cpp
  settings/PageCustOption3.cpp
  settings/PageCustDetail.cpp
  settings/PageOptionCopy.cpp)
list(APPEND CUSTOMISE_TEST_SOURCES
  tests/PageCustOption2Test.cpp
  tests/PageCustOption3Test.cpp
  tests/PageCustDetailTest.cpp
  tests/PageOptionCopyTest.cpp)
list(APPEND CUSTOMISE_TEST_RESOURCES ${CMAKE_CURRENT_SOURCE_DIR}/../res/CustomiseOptionPages.rc)
