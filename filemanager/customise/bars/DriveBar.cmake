# DriveBar: the drive bar, its drop target and its options dialog.
list(APPEND CUSTOMISE_SOURCES
  bars/DriveBarDrop.cpp
  bars/DriveBarOptions.cpp
  bars/DriveToolBar.cpp)
list(APPEND CUSTOMISE_TEST_SOURCES
  tests/DriveToolBarTest.cpp)
