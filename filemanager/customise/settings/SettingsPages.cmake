# SettingsPages: appends its sources to CUSTOMISE_SOURCES, its tests to CUSTOMISE_TEST_SOURCES and
# its .rc files (for the test program) to CUSTOMISE_TEST_RESOURCES.
list(APPEND CUSTOMISE_SOURCES
  settings/PathAutoComplete.cpp
  settings/PageCustTool.cpp
  settings/PageCustBar.cpp
  settings/PageCustInit.cpp
  settings/PageCustOption1.cpp)
list(APPEND CUSTOMISE_TEST_SOURCES
  tests/PageCustToolTest.cpp
  tests/PageCustBarTest.cpp
  tests/PageCustInitTest.cpp
  tests/PageCustOption1Test.cpp)
list(APPEND CUSTOMISE_TEST_RESOURCES
  ${CMAKE_CURRENT_SOURCE_DIR}/../res/CustomiseSettingsPages.rc)
