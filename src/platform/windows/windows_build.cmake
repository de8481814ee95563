# SPDX-License-Identifier: MIT
# The Windows build (make windows), cross-compiled with MinGW-w64 (packaging/windows/mingw-w64.cmake):
# the demo, the showcase, the recorder, the converter and the set-up program, the unit tests that
# run under wine, and the zip a Windows user downloads. Two things come from elsewhere:
#   SNV_WINDOWS_PREFIX  SDL2, libopenmpt, libpng and GoogleTest built for Windows
#                       (scripts/build-windows-libs.sh prints it)
#   SNV_NATIVE_BUILD    the desktop build tree, for its asset maker and its glyph maker
set(SNV_NATIVE_BUILD "${CMAKE_SOURCE_DIR}/build" CACHE PATH "the desktop build tree")
foreach(lib lib/libSDL2.dll.a lib/libopenmpt.a lib/libpng16.a lib/libgtest.a)
  if(NOT EXISTS "${SNV_WINDOWS_PREFIX}/${lib}")
    message(FATAL_ERROR "No ${lib} in SNV_WINDOWS_PREFIX='${SNV_WINDOWS_PREFIX}': "
                        "run scripts/build-windows-libs.sh and pass the folder it prints")
  endif()
endforeach()
foreach(tool snorkelvisan-assets src/platform/snv_make_text_glyphs)
  if(NOT EXISTS "${SNV_NATIVE_BUILD}/${tool}")
    message(FATAL_ERROR "${SNV_NATIVE_BUILD}/${tool} is missing: build the desktop tree first (make build)")
  endif()
endforeach()

# The programs import only system DLLs and SDL2.dll: the compiler's own libraries (libgcc,
# libstdc++, winpthreads) are linked in.
add_link_options(-static-libgcc -static-libstdc++ -Wl,-Bstatic,--whole-archive -lwinpthread
                 -Wl,--no-whole-archive,-Bdynamic)
# Windows 10's and wine's C runtime names: no deprecation warnings for the POSIX ones.
add_compile_definitions(_CRT_NONSTDC_NO_WARNINGS SDL_MAIN_HANDLED)

set(prefix ${SNV_WINDOWS_PREFIX})
add_library(PkgConfig::SDL2 INTERFACE IMPORTED)
set_target_properties(PkgConfig::SDL2 PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES "${prefix}/include/SDL2"
  INTERFACE_LINK_LIBRARIES "${prefix}/lib/libSDL2.dll.a")
add_library(PkgConfig::OPENMPT INTERFACE IMPORTED)
set_target_properties(PkgConfig::OPENMPT PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES "${prefix}/include"
  INTERFACE_LINK_LIBRARIES "${prefix}/lib/libopenmpt.a")
add_library(PkgConfig::PNG INTERFACE IMPORTED)
set_target_properties(PkgConfig::PNG PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES "${prefix}/include/libpng16"
  INTERFACE_LINK_LIBRARIES "${prefix}/lib/libpng16.a;/usr/x86_64-w64-mingw32/lib/libz.a")
find_package(Threads REQUIRED)

include(${CMAKE_SOURCE_DIR}/src/platform/common/glyphs/native_glyphs.cmake)
include(GNUInstallDirs)
# Every program lands at the top of the build tree, beside SDL2.dll and the data folder, so that
# it runs there as it will from the zip.
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/SDL2.dll
  COMMAND ${CMAKE_COMMAND} -E copy ${prefix}/bin/SDL2.dll ${CMAKE_BINARY_DIR}/SDL2.dll
  DEPENDS ${prefix}/bin/SDL2.dll)
add_custom_target(sdl2_dll ALL DEPENDS ${CMAKE_BINARY_DIR}/SDL2.dll)

add_subdirectory(src)
foreach(tool formats convert record setup showcase)
  add_subdirectory(tools/${tool})
endforeach()

# The comparison program: the demo on the virtual machine with the real engine, whose dump of a
# run must be the native build's to the byte (tests/platform/windows).
add_executable(snv_virtual_run_dump ${CMAKE_SOURCE_DIR}/tests/platform/web/virtual_run_dump.cpp)
target_include_directories(snv_virtual_run_dump PRIVATE ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(snv_virtual_run_dump PRIVATE snv_virtual_system)

# The window tests' way of starting a window program under wine, as from a console.
add_executable(snv_start_and_wait ${CMAKE_SOURCE_DIR}/tests/platform/windows/start_and_wait.c)

# Every program is UTF-8 throughout (paths, the console) and says which Windows it was made for:
# the manifest, put in by a resource of each.
set(manifest_rc ${CMAKE_SOURCE_DIR}/src/platform/windows/program_manifest.rc)
foreach(program snorkelvisan snorkelvisan-showcase snorkelvisan-record snorkelvisan-convert snorkelvisan-setup)
  target_sources(${program} PRIVATE ${manifest_rc})
endforeach()
set_property(SOURCE ${manifest_rc} APPEND PROPERTY OBJECT_DEPENDS
  ${CMAKE_SOURCE_DIR}/src/platform/windows/program.manifest)
# The window programs open no console of their own (a double-click shows only the window); the
# tools are console programs.
set_target_properties(snorkelvisan snorkelvisan-showcase PROPERTIES WIN32_EXECUTABLE ON)

# The data set, made by the desktop build's asset maker.
set(SNV_DATA_DIR ${CMAKE_BINARY_DIR}/data)
include(${CMAKE_SOURCE_DIR}/tools/assets/native_data_set.cmake)
snv_native_data_set(data ${SNV_DATA_DIR} "Making the data set")

add_subdirectory(packaging/windows)

# The unit tests, run by ctest under wine (tests/platform/windows/wine_test_program.sh). Their cases
# are listed when ctest runs, under wine there, so that building needs no wine.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_SOURCE_DIR}/tests/platform/windows/wine_test_program.sh)
set(CMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE PRE_TEST)
find_package(GTest REQUIRED)
enable_testing()
add_subdirectory(tests)
