# Export: appends its sources to CUSTOMISE_SOURCES, its tests to CUSTOMISE_TEST_SOURCES and
# its .rc file (for the test program) to CUSTOMISE_TEST_RESOURCES.
# The settings export to a registry script and the quick-access folders dialog.
list(APPEND CUSTOMISE_SOURCES
  export/RegistryScript.cpp
  export/SettingsExport.cpp
  export/DlgSetQuickAccess.cpp)
list(APPEND CUSTOMISE_TEST_SOURCES
  tests/RegistryScriptTest.cpp
  tests/SettingsExportTest.cpp
  tests/DlgSetQuickAccessTest.cpp)
list(APPEND CUSTOMISE_TEST_RESOURCES
  ${CMAKE_CURRENT_LIST_DIR}/../../res/CustomiseExport.rc)
