# Toolchain for the browser page: emscripten's own toolchain file, found
# beside the emcc on the PATH (Debian's package or an SDK alike). Debian's
# emscripten runs its JavaScript optimizer with the system's node, which
# finds the modules it needs (acorn) only where Debian installs them.
find_program(DIFFTHREAD_EMCC emcc REQUIRED)
get_filename_component(diffthread_emcc_real ${DIFFTHREAD_EMCC} REALPATH)
get_filename_component(diffthread_emscripten_root ${diffthread_emcc_real} DIRECTORY)
include(${diffthread_emscripten_root}/cmake/Modules/Platform/Emscripten.cmake)

if(NOT DEFINED ENV{NODE_PATH} AND EXISTS /usr/share/nodejs/acorn)
  set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)
endif()
