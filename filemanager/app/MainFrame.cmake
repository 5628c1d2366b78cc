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
list(APPEND APP_LIBS mpr powrprof)
