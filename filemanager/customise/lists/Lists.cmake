# The popup lists of run rules, jump folders and user macros. What they decide without a
# window is a library of its own, also built natively with the sanitizers; the windows and
# dialogs are a library that the file list links, the tests run in the customise tests.
kelto_library(popuplisttext PORTABLE SOURCES ${CMAKE_CURRENT_LIST_DIR}/PopupListText.cpp LIBS macroexpand)
target_include_directories(popuplisttext PUBLIC ${CMAKE_CURRENT_LIST_DIR})
kelto_test(popuplisttext_tests PORTABLE
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/PopupListTextTest.cpp
  LIBS popuplisttext)
if(NOT KELTO_NATIVE)
  kelto_library(popuplists
    SOURCES
      ${CMAKE_CURRENT_LIST_DIR}/PopupListFiles.cpp
      ${CMAKE_CURRENT_LIST_DIR}/PopupListWnd.cpp
      ${CMAKE_CURRENT_LIST_DIR}/PopupListDialogs.cpp
      ${CMAKE_CURRENT_LIST_DIR}/ExtentionWnd.cpp
      ${CMAKE_CURRENT_LIST_DIR}/JumpFolderWnd.cpp
      ${CMAKE_CURRENT_LIST_DIR}/OrgMacroWnd.cpp
    LIBS popuplisttext tree fileops document helpers framework shlwapi)
  target_include_directories(popuplists PUBLIC ${CMAKE_CURRENT_LIST_DIR} ${CMAKE_CURRENT_LIST_DIR}/../../res)
  list(APPEND CUSTOMISE_TEST_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/tests/PopupListFilesTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/PopupListWndTest.cpp)
  list(APPEND CUSTOMISE_TEST_RESOURCES ${CMAKE_CURRENT_LIST_DIR}/../../res/PopupLists.rc)
endif()
