# The main frame: bars, layout, instances, notification-area icon and its commands.
list(APPEND APP_SOURCES
    MainFrame.cpp
    MainFrameApp.cpp
    MainFrameCommands.cpp
    MainFrameCustomize.cpp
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
    tests/MainFrameCustomizeTest.cpp
    tests/MainFrameTests.rc
    ${CMAKE_CURRENT_SOURCE_DIR}/../res/CommandBar.rc
  LIBS app)
if(TARGET mainframe_tests)
  target_include_directories(mainframe_tests PRIVATE tests ${CMAKE_CURRENT_SOURCE_DIR}/../res)
endif()

# The customisation on the real application object (tools, colours), which the application's
# test program has.
if(TARGET keltoapp_tests)
  target_sources(keltoapp_tests PRIVATE tests/MainFrameCustomizeAppTest.cpp)
endif()
