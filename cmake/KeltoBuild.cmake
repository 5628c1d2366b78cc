# Helpers shared by every folder of the tree.
#
#   kelto_library(<name> [PORTABLE] SOURCES ... [LIBS ...])
#       A static library of one module. PORTABLE modules touch no Windows API and
#       are also built natively; the others exist only in the Windows builds.
#   kelto_test(<name> [PORTABLE] [GUI] SOURCES ... [LIBS ...] [TIMEOUT s])
#       One GoogleTest program, one CTest entry. GUI tests share the desktop.
#   kelto_deliverable(<target> [OUTPUT_NAME n] [SUFFIX s])
#       Puts a deliverable under its own file name into KELTO_OUTPUT_DIR.

set(KELTO_WIN32_LIBS kernel32 user32 gdi32 comctl32 comdlg32 shell32 shlwapi ole32 oleaut32
    uuid advapi32 uxtheme version mpr netapi32 winmm)

# Every test program knows the source tree and the deliverables' folder.
set(KELTO_TEST_DEFINITIONS KELTO_SOURCE_DIR="${PROJECT_SOURCE_DIR}" KELTO_OUTPUT_DIR="${KELTO_OUTPUT_DIR}"
    KELTO_OUTPUT_DIR_W=L"${KELTO_OUTPUT_DIR}")

function(_kelto_windows_pch)
  if(TARGET kelto_pch OR KELTO_NATIVE)
    return()
  endif()
  # One precompiled header for all Windows code and one for its tests.
  add_library(kelto_pch STATIC ${PROJECT_SOURCE_DIR}/cmake/pch.cpp)
  target_precompile_headers(kelto_pch PRIVATE ${PROJECT_SOURCE_DIR}/cmake/KeltoPch.h)
  if(NOT KELTO_ARCH32)
    add_library(kelto_test_pch STATIC ${PROJECT_SOURCE_DIR}/cmake/pch.cpp)
    target_link_libraries(kelto_test_pch PRIVATE GTest::gtest GTest::gmock)
    target_compile_definitions(kelto_test_pch PRIVATE ${KELTO_TEST_DEFINITIONS})
    target_precompile_headers(kelto_test_pch PRIVATE ${PROJECT_SOURCE_DIR}/cmake/KeltoPch.h <gtest/gtest.h> <gmock/gmock.h>)
    # What every Windows test program shares (testing/README.md).
    include(${PROJECT_SOURCE_DIR}/testing/TestSupport.cmake)
  endif()
endfunction()

function(kelto_library name)
  cmake_parse_arguments(A "PORTABLE" "" "SOURCES;LIBS" ${ARGN})
  if(KELTO_NATIVE AND NOT A_PORTABLE)
    return()
  endif()
  add_library(${name} STATIC ${A_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${A_LIBS})
  if(NOT A_PORTABLE)
    _kelto_windows_pch()
    target_precompile_headers(${name} REUSE_FROM kelto_pch)
    target_link_libraries(${name} PUBLIC ${KELTO_WIN32_LIBS})
  endif()
endfunction()

function(kelto_test name)
  cmake_parse_arguments(A "PORTABLE;GUI" "TIMEOUT" "SOURCES;LIBS" ${ARGN})
  if(KELTO_ARCH32 OR (KELTO_NATIVE AND NOT A_PORTABLE))
    return()
  endif()
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE ${A_LIBS} GTest::gmock GTest::gtest_main)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_compile_definitions(${name} PRIVATE ${KELTO_TEST_DEFINITIONS})
  if(NOT KELTO_NATIVE)
    _kelto_windows_pch()
    target_precompile_headers(${name} REUSE_FROM kelto_test_pch)
    target_link_libraries(${name} PRIVATE kelto_test_support ${KELTO_WIN32_LIBS})
  endif()
  add_test(NAME ${name} COMMAND ${name})
  if(NOT A_TIMEOUT)
    set(A_TIMEOUT 300)
  endif()
  set_tests_properties(${name} PROPERTIES TIMEOUT ${A_TIMEOUT})
  if(A_GUI)
    set_tests_properties(${name} PROPERTIES RESOURCE_LOCK desktop)
  endif()
endfunction()

function(kelto_deliverable target)
  cmake_parse_arguments(A "" "OUTPUT_NAME;SUFFIX" "" ${ARGN})
  set_target_properties(${target} PROPERTIES
    RUNTIME_OUTPUT_DIRECTORY ${KELTO_OUTPUT_DIR}
    LIBRARY_OUTPUT_DIRECTORY ${KELTO_OUTPUT_DIR}
    ARCHIVE_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    PREFIX "")
  get_target_property(_type ${target} TYPE)
  if(_type STREQUAL "SHARED_LIBRARY")
    # Libraries of GUI programs are marked GUI, as the system's own are.
    target_link_options(${target} PRIVATE -Wl,--subsystem,windows)
  endif()
  if(A_OUTPUT_NAME)
    set_target_properties(${target} PROPERTIES OUTPUT_NAME ${A_OUTPUT_NAME})
  endif()
  if(A_SUFFIX)
    set_target_properties(${target} PROPERTIES SUFFIX ${A_SUFFIX})
  endif()
endfunction()
