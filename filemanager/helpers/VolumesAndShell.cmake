# Volumes and size texts, error boxes, folder browsing, shortcuts and item ids,
# folder creation and recycling, network connections.
list(APPEND HELPERS_SOURCES
  ErrorBoxes.cpp
  FolderBrowser.cpp
  FolderCreation.cpp
  FolderDeletion.cpp
  FreeSpace.cpp
  HkcuDefaultString.cpp
  ItemIdLists.cpp
  NetConnections.cpp
  NetworkApi.cpp
  NtfsFolderDialog.cpp
  Recycling.cpp
  ShellLinks.cpp
  SizeTexts.cpp
  UncShares.cpp
  VolumeInfo.cpp)
list(APPEND HELPERS_TEST_SOURCES
  ../res/HelpersDialogs.rc
  tests/ErrorBoxesTest.cpp
  tests/FolderBrowserTest.cpp
  tests/FolderCreationTest.cpp
  tests/FolderDeletionTest.cpp
  tests/FreeSpaceTest.cpp
  tests/HkcuDefaultStringTest.cpp
  tests/ItemIdListsTest.cpp
  tests/NetConnectionsTest.cpp
  tests/NetworkApiTest.cpp
  tests/NtfsFolderDialogTest.cpp
  tests/RecyclingTest.cpp
  tests/ShellLinksTest.cpp
  tests/ShellTestSupport.cpp
  tests/SizeTextsTest.cpp
  tests/UncSharesTest.cpp
  tests/VolumeInfoTest.cpp)
list(APPEND HELPERS_LIBS)
