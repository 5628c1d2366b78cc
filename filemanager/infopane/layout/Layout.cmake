# The information pane's layout: the arithmetic of its cells, lines and fields. It touches
# no Windows API and is built natively with the sanitizers too.
kelto_library(infopanelayout PORTABLE SOURCES ${CMAKE_CURRENT_LIST_DIR}/InfoPaneLayout.cpp)
target_include_directories(infopanelayout PUBLIC ${CMAKE_CURRENT_LIST_DIR})
kelto_test(infopanelayout_tests PORTABLE
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/InfoPaneLayoutTest.cpp
  LIBS infopanelayout)
