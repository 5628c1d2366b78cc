# StylePages: appends its sources to CUSTOMISE_SOURCES, its tests to CUSTOMISE_TEST_SOURCES and
# its .rc files (for the test program) to CUSTOMISE_TEST_RESOURCES.
# The design page with its background picture dialog, and the display-mode page.
list(APPEND CUSTOMISE_SOURCES
  style/DlgSetBkImage.cpp
  style/PageCustStyle.cpp
  settings/PageCustList.cpp)
list(APPEND CUSTOMISE_TEST_SOURCES
  tests/DlgSetBkImageTest.cpp
  tests/PageCustStyleTest.cpp
  tests/PageCustListTest.cpp)
list(APPEND CUSTOMISE_TEST_RESOURCES
  ${CMAKE_CURRENT_LIST_DIR}/../../res/CustomiseStylePages.rc)
