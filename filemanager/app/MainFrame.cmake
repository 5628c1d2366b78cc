# The main frame: bars, layout, instances, notification-area icon and its commands.
list(APPEND APP_SOURCES
    MainFrame.cpp
    MainFrameApp.cpp
    MainFrameCommands.cpp
    MainFrameInstances.cpp
    MainFrameLayout.cpp
    MainFramePanes.cpp
    MainFramePlacement.cpp
    MainFrameTray.cpp)
list(APPEND APP_LIBS mpr)

# The frame's tests need an application object of their own.
kelto_test(mainframe_tests GUI
  SOURCES
    tests/MainFrameTestApp.cpp
    tests/MainFrameTest.cpp
    tests/MainFrameInstancesTest.cpp
    tests/MainFramePlacementTest.cpp
    tests/MainFrameCommandsTest.cpp
    tests/MainFrameTests.rc
    ${CMAKE_CURRENT_SOURCE_DIR}/../res/CommandBar.rc
  LIBS app)
if(TARGET mainframe_tests)
  target_include_directories(mainframe_tests PRIVATE tests ${CMAKE_CURRENT_SOURCE_DIR}/../res)
endif()
