# The command bar, the routing of the bars' notifications, the overflow menus of the
# rebar's bands and the menu images.
list(APPEND APP_SOURCES
    BarNotifications.cpp
    BarOverflowMenu.cpp
    MainToolBar.cpp
    MenuImages.cpp)

# Its tests need a frame and an application object of their own, and the bar's resources.
kelto_test(commandbar_tests GUI
  SOURCES
    tests/CommandBarTestFrame.cpp
    tests/MainToolBarTest.cpp
    tests/BarNotificationsTest.cpp
    tests/BarOverflowMenuTest.cpp
    tests/MenuImagesTest.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/../res/CommandBar.rc
  LIBS app)
if(TARGET commandbar_tests)
  target_include_directories(commandbar_tests PRIVATE tests ${CMAKE_CURRENT_SOURCE_DIR}/../res)
endif()
