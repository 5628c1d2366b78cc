# Key-assignment tables, the command table, the main menu and the screen-reader bridge: a
# library of their own that the app library links, so that their tests need nothing else of it.
kelto_library(commands
  SOURCES
    CommandTable.cpp
    KeyAssign.cpp
    ReadWare.cpp
    ScreenReader.cpp
  LIBS customise helpers framework)
target_include_directories(commands PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/../res)
list(APPEND APP_LIBS commands)

# Their tests have an application object of their own (the key tables' profile), the main
# menu's resources and the speech-library stand-ins beside them.
kelto_test(commands_tests GUI
  SOURCES
    tests/CommandsTestApp.cpp
    tests/KeyAssignTest.cpp
    tests/MainMenuTest.cpp
    tests/ReadWareTest.cpp
    tests/ScreenReaderTest.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/../res/MainMenu.rc
  LIBS commands)
if(TARGET commands_tests)
  target_include_directories(commands_tests PRIVATE tests)
  add_dependencies(commands_tests standin_Soundp standin_PCTKUSR)
endif()
