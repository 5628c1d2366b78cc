# The launch bars: shortcut pages as tool-bar buttons.
list(APPEND CUSTOMISE_SOURCES
  bars/AppToolBar.cpp
  bars/LaunchPageOrder.cpp)
list(APPEND CUSTOMISE_TEST_SOURCES
  tests/AppToolBarTest.cpp
  tests/LaunchPageOrderTest.cpp)
