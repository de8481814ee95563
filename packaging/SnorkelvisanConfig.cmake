# find_package(Snorkelvisan) gives the target Snorkelvisan::snorkelvisan: the drawing library, the
# window platform (SDL2) and the music engine (libopenmpt), with their headers.
include(CMakeFindDependencyMacro)
find_dependency(Threads)
find_dependency(PkgConfig)
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(OPENMPT REQUIRED IMPORTED_TARGET libopenmpt)
include(${CMAKE_CURRENT_LIST_DIR}/SnorkelvisanTargets.cmake)
