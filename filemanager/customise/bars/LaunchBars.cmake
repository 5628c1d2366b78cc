# The launch bars: shortcut pages as tool-bar buttons, and the quick launcher's page; the
# web viewer's address box.
list(APPEND CUSTOMISE_SOURCES
  bars/AddressBox.cpp
  bars/AppBarDrop.cpp
  bars/AppToolBar.cpp
  bars/LaunchPageOrder.cpp
  bars/QuickLauncherPage.cpp)
list(APPEND CUSTOMISE_TEST_SOURCES
  tests/AddressBoxTest.cpp
  tests/AppToolBarTest.cpp
  tests/LaunchPageOrderTest.cpp)
