# The browser build, under emscripten's toolchain (the `web` preset): the game's libraries, the
# page and a headless program for node. No SDL, no table tool, no tests; the tables are compiled
# by a native build of the tool (see src/app/CMakeLists.txt).
set(CORAL_BUILD_TESTS OFF)
set(CORAL_BUILD_BENCH OFF)

# Header-only libraries of the host, each copied into a folder of its own: widening the
# toolchain's find root to reach them would find the host's SDL2 and friends as well.
function(coral_host_headers target header folder)
  find_path(dir_${folder} ${header} PATHS /usr/include NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
  if(NOT dir_${folder})
    message(FATAL_ERROR "web build: ${header} not found in /usr/include (run scripts/setup.sh)")
  endif()
  file(COPY ${dir_${folder}}/${folder} DESTINATION ${CMAKE_BINARY_DIR}/host-include)
  add_library(${target} INTERFACE IMPORTED GLOBAL)
  set_target_properties(${target} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${CMAKE_BINARY_DIR}/host-include)
endfunction()
coral_host_headers(nlohmann_json::nlohmann_json nlohmann/json.hpp nlohmann)
coral_host_headers(CLI11::CLI11 CLI/CLI.hpp CLI)

# The gaps of emscripten 3.1.6's libc++ 13 (<coroutine>, floating-point std::to_chars), filled
# for this build only: the folder goes before the library's own headers.
target_include_directories(coral_options BEFORE INTERFACE ${CMAKE_CURRENT_LIST_DIR}/compat)
# Exceptions as WebAssembly's own: the game's file errors are thrown and caught, and this kind
# costs about 2 % against 34 % for the JavaScript kind. SSE2 compiles to WebAssembly SIMD.
target_compile_options(coral_options INTERFACE -fwasm-exceptions -msimd128 -msse2 -Wno-deprecated-experimental-coroutine)
target_link_options(coral_options INTERFACE -fwasm-exceptions)
