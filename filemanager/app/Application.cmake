# The application object: start-up, instances, data files, tools, splash, About and exit.
list(APPEND APP_SOURCES
    AboutDlg.cpp
    ExitChoice.cpp
    KeltoApp.cpp
    KeltoAppDataFiles.cpp
    KeltoAppFrameLinks.cpp
    KeltoAppLinks.cpp
    KeltoAppServices.cpp
    KeltoAppStartFolder.cpp
    KeltoAppTools.cpp
    KeltoDocTemplate.cpp
    SplashWnd.cpp)
# Its tests have an application object of their own, so they are a program of their own.
set(KELTOAPP_TEST_SOURCES
    tests/KeltoAppTestApp.cpp
    tests/KeltoAppTest.cpp
    tests/KeltoAppDataFilesTest.cpp
    tests/SplashWndTest.cpp
    tests/AboutDlgTest.cpp
    tests/ExitChoiceTest.cpp
    tests/KeltoxProcessTest.cpp)
kelto_test(keltoapp_tests GUI SOURCES ${KELTOAPP_TEST_SOURCES} ${CMAKE_CURRENT_SOURCE_DIR}/../res/Application.rc
    LIBS app)
if(TARGET keltoapp_tests)
  target_include_directories(keltoapp_tests PRIVATE tests ${CMAKE_CURRENT_SOURCE_DIR}/../res)
  # The process tests start the real program.
  add_dependencies(keltoapp_tests Keltox64)
endif()
