# The launch bars: shortcut pages as tool-bar buttons, and the quick launcher's page.
list(APPEND CUSTOMISE_SOURCES
  bars/AppBarDrop.cpp
  bars/AppToolBar.cpp
  bars/LaunchPageOrder.cpp
  bars/QuickLauncherPage.cpp)
list(APPEND CUSTOMISE_TEST_SOURCES
  tests/AppToolBarTest.cpp
  tests/LaunchPageOrderTest.cpp)
