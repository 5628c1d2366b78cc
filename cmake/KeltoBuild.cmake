# Helpers shared by every folder of the tree.
#
#   kelto_library(<name> [PORTABLE] SOURCES ... [LIBS ...])
#       A static library of one module. PORTABLE modules touch no Windows API and
#       are also built natively; the others exist only in the Windows builds.
#   kelto_test(<name> [PORTABLE] [GUI] SOURCES ... [LIBS ...] [TIMEOUT s])
#       One GoogleTest program, one CTest entry. GUI tests share the desktop.
#   kelto_deliverable(<target> [OUTPUT_NAME n] [SUFFIX s])
#       Puts a deliverable under its own file name into KELTO_OUTPUT_DIR.
#
# Every library's headers are also compiled alone (target header_check), so that a unity batch
# cannot hide an include that a header lacks; KELTO_HEADER_CHECK=OFF leaves it out.

set(KELTO_WIN32_LIBS kernel32 user32 gdi32 comctl32 comdlg32 shell32 shlwapi ole32 oleaut32
    uuid advapi32 uxtheme version mpr netapi32 winmm)

# Optimisation by kind of code (Release): the portable libraries keep the default (the pixel,
# resize and LHA code are measured for speed); the Windows code of windows and dialogs takes -O2;
# test programs, whose speed nobody measures, take -O1, which halves their compile time.
set(KELTO_WINDOWS_CODE_OPTIONS $<$<CONFIG:Release>:-O2>)
set(KELTO_TEST_CODE_OPTIONS $<$<CONFIG:Release>:-O1>)

# Every test program knows the source tree and the deliverables' folder.
set(KELTO_TEST_DEFINITIONS KELTO_SOURCE_DIR="${PROJECT_SOURCE_DIR}" KELTO_OUTPUT_DIR="${KELTO_OUTPUT_DIR}"
    KELTO_OUTPUT_DIR_W=L"${KELTO_OUTPUT_DIR}")

function(_kelto_windows_pch)
  if(TARGET kelto_pch OR KELTO_NATIVE)
    return()
  endif()
  # One precompiled header for all Windows code and one for its tests.
  add_library(kelto_pch STATIC ${PROJECT_SOURCE_DIR}/cmake/pch.cpp)
  target_compile_options(kelto_pch PRIVATE ${KELTO_WINDOWS_CODE_OPTIONS})
  target_precompile_headers(kelto_pch PRIVATE ${PROJECT_SOURCE_DIR}/cmake/KeltoPch.h)
  if(NOT KELTO_ARCH32)
    add_library(kelto_test_pch STATIC ${PROJECT_SOURCE_DIR}/cmake/pch.cpp)
    target_link_libraries(kelto_test_pch PRIVATE GTest::gtest GTest::gmock)
    target_compile_definitions(kelto_test_pch PRIVATE ${KELTO_TEST_DEFINITIONS})
    target_compile_options(kelto_test_pch PRIVATE ${KELTO_TEST_CODE_OPTIONS})
    target_precompile_headers(kelto_test_pch PRIVATE ${PROJECT_SOURCE_DIR}/cmake/KeltoPch.h <gtest/gtest.h> <gmock/gmock.h>)
    # What every Windows test program shares (testing/README.md).
    include(${PROJECT_SOURCE_DIR}/testing/TestSupport.cmake)
  endif()
endfunction()

# The native test programs share one precompiled header too (the test framework's).
function(_kelto_native_test_pch)
  if(TARGET kelto_test_pch)
    return()
  endif()
  add_library(kelto_test_pch STATIC ${PROJECT_SOURCE_DIR}/cmake/pch.cpp)
  target_link_libraries(kelto_test_pch PRIVATE GTest::gtest GTest::gmock)
  target_compile_definitions(kelto_test_pch PRIVATE ${KELTO_TEST_DEFINITIONS})
  target_compile_options(kelto_test_pch PRIVATE ${KELTO_TEST_CODE_OPTIONS})
  target_precompile_headers(kelto_test_pch PRIVATE <gtest/gtest.h> <gmock/gmock.h>)
endfunction()

function(kelto_library name)
  cmake_parse_arguments(A "PORTABLE" "" "SOURCES;LIBS" ${ARGN})
  if(KELTO_NATIVE AND NOT A_PORTABLE)
    return()
  endif()
  add_library(${name} STATIC ${A_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${A_LIBS})
  if(NOT KELTO_ARCH32 AND (KELTO_NATIVE OR NOT A_PORTABLE))
    set_property(GLOBAL APPEND PROPERTY KELTO_HEADER_LIBRARIES ${name})
  elseif(A_PORTABLE)
    foreach(source IN LISTS A_SOURCES)
      get_filename_component(d "${source}" DIRECTORY)
      get_filename_component(d "${d}" ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
      set_property(GLOBAL APPEND PROPERTY KELTO_PORTABLE_DIRS ${d})
    endforeach()
  endif()
  if(NOT A_PORTABLE)
    _kelto_windows_pch()
    target_compile_options(${name} PRIVATE ${KELTO_WINDOWS_CODE_OPTIONS})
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
  target_compile_options(${name} PRIVATE ${KELTO_TEST_CODE_OPTIONS})
  if(KELTO_NATIVE)
    _kelto_native_test_pch()
    target_precompile_headers(${name} REUSE_FROM kelto_test_pch)
  endif()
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

# The header check: one generated unit per header, which includes it twice (so it also needs
# its include guard). Each header is checked once, with the library that first shows it:
# portable libraries in the native build (no precompiled header, as strict as can be), the
# others in the Windows build with the shared precompiled header. That header is part of every
# Windows unit, so leaning on it breaks no build; what a batch can hide is all else, and
# without it every unit would parse the Windows headers again.
function(_kelto_header_check)
  get_property(libs GLOBAL PROPERTY KELTO_HEADER_LIBRARIES)
  # Portable headers are checked by the native build; generated ones need none.
  get_property(skip GLOBAL PROPERTY KELTO_PORTABLE_DIRS)
  set(seen)
  add_custom_target(header_check ALL)
  foreach(lib IN LISTS libs)
    get_target_property(dirs ${lib} INTERFACE_INCLUDE_DIRECTORIES)
    get_target_property(src_dir ${lib} SOURCE_DIR)
    get_target_property(sources ${lib} SOURCES)
    get_target_property(links ${lib} LINK_LIBRARIES)
    foreach(source IN LISTS sources)
      get_filename_component(d ${source} DIRECTORY)
      get_filename_component(d "${d}" ABSOLUTE BASE_DIR ${src_dir})
      list(APPEND dirs ${d})
    endforeach()
    foreach(link IN LISTS links)
      if(TARGET ${link})
        get_target_property(more ${link} INTERFACE_INCLUDE_DIRECTORIES)
        if(more)
          list(APPEND dirs ${more})
        endif()
      endif()
    endforeach()
    set(units)
    foreach(d IN LISTS dirs)
      cmake_path(NORMAL_PATH d)
      string(REGEX REPLACE "/$" "" d "${d}")
      cmake_path(IS_PREFIX PROJECT_SOURCE_DIR "${d}" inside)
      cmake_path(IS_PREFIX CMAKE_BINARY_DIR "${d}" generated)
      if(NOT inside OR generated OR d MATCHES "/tests$" OR d IN_LIST skip OR d IN_LIST seen)
        continue()
      endif()
      list(APPEND seen ${d})
      file(GLOB headers "${d}/*.h")
      foreach(h IN LISTS headers)
        file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${h})
        set(unit ${CMAKE_BINARY_DIR}/header_check/${rel}.cpp)
        file(CONFIGURE OUTPUT ${unit} CONTENT "#include \"${h}\"\n#include \"${h}\"\n" @ONLY)
        list(APPEND units ${unit})
      endforeach()
    endforeach()
    if(units)
      add_library(${lib}_header_check OBJECT ${units})
      set_target_properties(${lib}_header_check PROPERTIES UNITY_BUILD OFF)
      target_link_libraries(${lib}_header_check PRIVATE ${lib})
      # What a library's headers expect of their units (KELTO_HEADER_CHECK_DEFINITIONS).
      target_compile_definitions(${lib}_header_check PRIVATE
        $<TARGET_PROPERTY:${lib},KELTO_HEADER_CHECK_DEFINITIONS>)
      target_include_directories(${lib}_header_check PRIVATE $<TARGET_PROPERTY:${lib},INCLUDE_DIRECTORIES>)
      if(NOT KELTO_NATIVE)
        target_compile_options(${lib}_header_check PRIVATE ${KELTO_WINDOWS_CODE_OPTIONS})
        target_precompile_headers(${lib}_header_check REUSE_FROM kelto_pch)
      endif()
      add_dependencies(header_check ${lib}_header_check)
    endif()
  endforeach()
endfunction()
option(KELTO_HEADER_CHECK "Compile every library header alone as part of the build" ON)
if(KELTO_HEADER_CHECK AND NOT KELTO_ARCH32)
  cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL _kelto_header_check)
endif()
