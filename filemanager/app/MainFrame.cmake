# The main frame: bars, layout, instances, notification-area icon and its commands.
list(APPEND APP_SOURCES
    MainFrame.cpp)
