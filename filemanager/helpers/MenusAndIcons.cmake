# Shell context menus, drag and clipboard, histories, icons and shell resources.
list(APPEND HELPERS_SOURCES
  ClipboardFiles.cpp
  DataFilePaths.cpp
  DragSource.cpp
  FileTypes.cpp
  Histories.cpp
  MenuIcons.cpp
  RecycleBin.cpp
  ShellBinding.cpp
  ShellIcons.cpp
  ShellMenu.cpp
  ShellResources.cpp
  ShellVerbs.cpp)
list(APPEND HELPERS_TEST_SOURCES
  tests/ClipboardFilesTest.cpp
  tests/DragSourceTest.cpp
  tests/FileTypesTest.cpp
  tests/HistoriesTest.cpp
  tests/MenuIconsTest.cpp
  tests/RecycleBinTest.cpp
  tests/ShellBindingTest.cpp
  tests/ShellIconsTest.cpp
  tests/ShellMenuTest.cpp
  tests/ShellResourcesTest.cpp
  tests/ShellVerbsTest.cpp)
list(APPEND HELPERS_LIBS)
