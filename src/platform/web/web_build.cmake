# SPDX-License-Identifier: MIT
# The browser build, configured with emcmake (see `make web`): the system on the web backend as
# the page's program, the same system on the virtual machine as a node program for the comparison
# with the desktop build, and the site around them. Two things come from elsewhere:
#   SNV_OPENMPT_WASM  libopenmpt built for WebAssembly (scripts/build-libopenmpt-wasm.sh prints it)
#   SNV_NATIVE_BUILD  the desktop build tree, for its asset maker and its glyph maker
set(SNV_OPENMPT_WASM "" CACHE PATH "libopenmpt built for WebAssembly (with threads)")
set(SNV_NATIVE_BUILD "${CMAKE_SOURCE_DIR}/build" CACHE PATH "the desktop build tree")
if(NOT EXISTS "${SNV_OPENMPT_WASM}/lib/libopenmpt.a")
  message(FATAL_ERROR "No libopenmpt for WebAssembly in SNV_OPENMPT_WASM='${SNV_OPENMPT_WASM}': "
                      "run scripts/build-libopenmpt-wasm.sh and pass the folder it prints")
endif()
foreach(tool snorkelvisan-assets snorkelvisan-convert src/platform/snv_make_text_glyphs)
  if(NOT EXISTS "${SNV_NATIVE_BUILD}/${tool}")
    message(FATAL_ERROR "${SNV_NATIVE_BUILD}/${tool} is missing: build the desktop tree first (make build)")
  endif()
endforeach()

# Threads (the demo's waits block as on the desktop) and C++ exceptions (endProgram throws)
# everywhere, the library included.
include(GNUInstallDirs)
add_compile_options(-pthread -fexceptions)
add_link_options(-pthread -fexceptions)

add_library(PkgConfig::OPENMPT INTERFACE IMPORTED)
set_target_properties(PkgConfig::OPENMPT PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES "${SNV_OPENMPT_WASM}/include"
  INTERFACE_LINK_LIBRARIES "${SNV_OPENMPT_WASM}/lib/libopenmpt.a")

include(${CMAKE_SOURCE_DIR}/src/platform/common/glyphs/native_glyphs.cmake)


add_subdirectory(src)

# The data set, made by the asset maker into the site's package.
set(SNV_WEB_DATA ${CMAKE_BINARY_DIR}/data)
include(${CMAKE_SOURCE_DIR}/tools/assets/native_data_set.cmake)
snv_native_data_set(web_data ${SNV_WEB_DATA} "Making the data set for the page")

# The comparison program under node: the real file system, the main thread only.
add_executable(snv_virtual_run_dump ${CMAKE_SOURCE_DIR}/tests/platform/web/virtual_run_dump.cpp)
target_link_libraries(snv_virtual_run_dump PRIVATE snv_virtual_system)
target_include_directories(snv_virtual_run_dump PRIVATE ${CMAKE_SOURCE_DIR}/src)
target_link_options(snv_virtual_run_dump PRIVATE -sNODERAWFS=1 -sEXIT_RUNTIME=1 -sINITIAL_MEMORY=256MB
                    -sENVIRONMENT=node)

# The page's program: main runs on a thread of its own (the demo's "CPU") while the page's thread
# presents, takes keys and runs the audio; the data set is a package the loader fetches.
set(SNV_PROGRAM ${CMAKE_BINARY_DIR}/program)
set_target_properties(snorkelvisan PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${SNV_PROGRAM})
add_dependencies(snorkelvisan web_data)
set(web_page_dir ${CMAKE_SOURCE_DIR}/src/platform/web/page)
target_link_options(snorkelvisan PRIVATE
  -sPROXY_TO_PTHREAD -sPTHREAD_POOL_SIZE=2 -sINITIAL_MEMORY=64MB -sEXIT_RUNTIME=0
  -sENVIRONMENT=web,worker
  -sEXPORTED_FUNCTIONS=[_main,_webPageStart,_webPageAskTrace,_webPageKeyDown,_webPagePresent,_webPageDirtyTop,_webPageDirtyHeight,_webSoundPlayedFrames,_webSoundSongStartFrame,_webSoundPeak]
  --js-library ${CMAKE_SOURCE_DIR}/src/platform/web/web_library.js
  "SHELL:--preload-file ${SNV_WEB_DATA}@/" "SHELL:--exclude-file ${SNV_WEB_DATA}/.made")
set_property(TARGET snorkelvisan APPEND PROPERTY LINK_DEPENDS
  ${CMAKE_SOURCE_DIR}/src/platform/web/web_library.js ${SNV_WEB_DATA}/.made)

# The site: the program's loader, wasm, worker and data package, the page around them and its
# poster (the title picture), under names with their content's hash and precompressed, and the
# licences of what the program holds (ours, libopenmpt's, emscripten's runtime's).
find_file(SNV_EMSCRIPTEN_COPYRIGHT copyright PATHS /usr/share/doc/emscripten NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH
          REQUIRED)
set(SNV_SITE_LICENCES ${CMAKE_BINARY_DIR}/licences)
configure_file(${CMAKE_SOURCE_DIR}/src/platform/web/licences/README.txt ${SNV_SITE_LICENCES}/README.txt COPYONLY)
configure_file(${CMAKE_SOURCE_DIR}/LICENSE ${SNV_SITE_LICENCES}/snorkelvisan.txt COPYONLY)
configure_file(${CMAKE_SOURCE_DIR}/packaging/licences/libopenmpt.txt ${SNV_SITE_LICENCES}/libopenmpt.txt COPYONLY)
configure_file(${SNV_EMSCRIPTEN_COPYRIGHT} ${SNV_SITE_LICENCES}/emscripten.txt COPYONLY)
find_program(SNV_NODE NAMES node nodejs REQUIRED NO_CMAKE_FIND_ROOT_PATH)
set(SNV_SITE ${CMAKE_BINARY_DIR}/site)
set(SNV_POSTER ${CMAKE_BINARY_DIR}/poster.png)
add_custom_command(OUTPUT ${SNV_POSTER}
  COMMAND ${SNV_NATIVE_BUILD}/snorkelvisan-convert sci2png ${SNV_WEB_DATA}/inrbild.sci ${SNV_POSTER}
  DEPENDS ${SNV_NATIVE_BUILD}/snorkelvisan-convert ${SNV_WEB_DATA}/.made
  COMMENT "Making the page's poster")
file(GLOB page_files CONFIGURE_DEPENDS ${web_page_dir}/*)
set(site_maker ${CMAKE_SOURCE_DIR}/src/platform/web/make_site.js)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/site.made
  COMMAND ${SNV_NODE} ${site_maker} ${SNV_SITE} ${web_page_dir} ${SNV_PROGRAM} ${SNV_POSTER} ${SNV_SITE_LICENCES}
  COMMAND ${CMAKE_COMMAND} -E touch ${CMAKE_BINARY_DIR}/site.made
  DEPENDS ${site_maker} ${page_files} ${SNV_POSTER} snorkelvisan $<TARGET_FILE:snorkelvisan>
          ${SNV_SITE_LICENCES}/README.txt ${SNV_SITE_LICENCES}/snorkelvisan.txt ${SNV_SITE_LICENCES}/libopenmpt.txt
          ${SNV_SITE_LICENCES}/emscripten.txt
  COMMENT "Making the site")
add_custom_target(site ALL DEPENDS ${CMAKE_BINARY_DIR}/site.made)
