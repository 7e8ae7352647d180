# The browser build's programs: the page (build/web/site) and a headless game for node, whose
# seeded runs must equal the desktop's.
include(ExternalProject)

# The shipped tables are compiled by the table tool, which must run here, on the build machine:
# a native build of it beside this one.
set(CORAL_HOST_BUILD ${CMAKE_BINARY_DIR}/host)
set(CORAL_HOST_PROB ${CORAL_HOST_BUILD}/src/app/coral-prob)
set(CORAL_HOST_PICTURE ${CORAL_HOST_BUILD}/src/app/coral-loading-picture)
ExternalProject_Add(host_tools
  SOURCE_DIR ${PROJECT_SOURCE_DIR}
  BINARY_DIR ${CORAL_HOST_BUILD}
  CMAKE_GENERATOR Ninja
  CMAKE_ARGS -DCMAKE_BUILD_TYPE=Release -DCORAL_BUILD_TESTS=OFF -DCORAL_BUILD_BENCH=OFF
  BUILD_COMMAND ${CMAKE_COMMAND} --build ${CORAL_HOST_BUILD} --target coral-prob coral-loading-picture
  BUILD_BYPRODUCTS ${CORAL_HOST_PROB} ${CORAL_HOST_PICTURE}
  INSTALL_COMMAND ""
  BUILD_ALWAYS ON
  USES_TERMINAL_BUILD ON)

file(GLOB CORAL_TABLE_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/assets/tables/*.json)
list(SORT CORAL_TABLE_SOURCES)
add_custom_command(
  OUTPUT ${CORAL_ASSET_OUTPUT_DIR}/prob.sci
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CORAL_ASSET_OUTPUT_DIR}
  COMMAND ${CORAL_HOST_PROB} build ${CORAL_TABLE_SOURCES} -o ${CORAL_ASSET_OUTPUT_DIR}/prob.sci
  DEPENDS host_tools ${CORAL_HOST_PROB} ${CORAL_TABLE_SOURCES}
  COMMENT "Compiling the probability tables into prob.sci (native table tool)"
  VERBATIM)
add_custom_target(prob_tables ALL DEPENDS ${CORAL_ASSET_OUTPUT_DIR}/prob.sci)

# The game's run as on the desktop (its summary above all); off-screen shots are the desktop's.
add_library(coral_session_web ${CMAKE_CURRENT_SOURCE_DIR}/GameSession.cpp)
target_link_libraries(coral_session_web PUBLIC game nlohmann_json::nlohmann_json)

# ---- the page -------------------------------------------------------------------------
# Debian's Python, for which scripts/setup.sh --web installs fonttools and brotli (a Python of
# one's own earlier on the PATH may have neither).
find_program(CORAL_SYSTEM_PYTHON NAMES python3 PATHS /usr/bin NO_DEFAULT_PATH)
if(NOT CORAL_SYSTEM_PYTHON)
  set(CORAL_SYSTEM_PYTHON python3)
endif()
set(CORAL_SITE ${CMAKE_BINARY_DIR}/site)
set(CORAL_PAGE_DIR ${CMAKE_CURRENT_SOURCE_DIR}/web)
file(GLOB CORAL_ART_FILES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/assets/art/*/*.* ${PROJECT_SOURCE_DIR}/assets/art/*/*/*.*)

# Chrome refuses Debian's NanumGothic as it is; a subset of ASCII and every character the
# game's own texts use, as WOFF2.
set(CORAL_FONT_SOURCE /usr/share/fonts/truetype/nanum/NanumGothic.ttf CACHE FILEPATH "the font the web page's subset is made from")
file(GLOB_RECURSE CORAL_TEXT_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/*.cpp ${PROJECT_SOURCE_DIR}/src/*.h)
add_custom_command(
  OUTPUT ${CORAL_SITE}/nanum-gothic.woff2
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CORAL_SITE}
  COMMAND ${CORAL_SYSTEM_PYTHON} ${CORAL_PAGE_DIR}/make_font.py ${CORAL_FONT_SOURCE} ${CORAL_SITE}/nanum-gothic.woff2 ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/assets
  DEPENDS ${CORAL_PAGE_DIR}/make_font.py ${CORAL_FONT_SOURCE} ${CORAL_TEXT_SOURCES}
  COMMENT "Making the page's font subset"
  VERBATIM)

add_executable(coral_web ${CMAKE_CURRENT_SOURCE_DIR}/coral_web.cpp)
target_link_libraries(coral_web PRIVATE coral_session_web platform_web web_nothreads)
set_target_properties(coral_web PROPERTIES OUTPUT_NAME coral SUFFIX .js RUNTIME_OUTPUT_DIRECTORY ${CORAL_SITE})
target_link_options(coral_web PRIVATE
  -sENVIRONMENT=web -sALLOW_MEMORY_GROWTH=1
  "SHELL:--preload-file ${CORAL_ASSET_OUTPUT_DIR}@/assets"
  # The art's notes are for its makers, not the player's download.
  "SHELL:--exclude-file *.md"
  -sEXPORTED_RUNTIME_METHODS=ccall,UTF8ToString)
add_dependencies(coral_web game_assets prob_tables)
set_property(TARGET coral_web APPEND PROPERTY LINK_DEPENDS ${CORAL_WEB_JS} ${CORAL_ART_FILES} ${CORAL_ASSET_OUTPUT_DIR}/prob.sci)

# The page's own files, and the service worker last: its cache is named after a digest of
# everything it keeps, so a new build replaces the old files whole.
# The icons are drawn from the title art (assets/web), quantised to a palette (pngquant
# --quality 80-98, then optipng -o7). The loading scene's own art is shown by the page itself
# until the game has downloaded and draws it.
set(CORAL_PAGE_FILES ${CORAL_PAGE_DIR}/index.html ${CORAL_PAGE_DIR}/page.js ${CORAL_PAGE_DIR}/page.css ${CORAL_PAGE_DIR}/manifest.webmanifest
  ${PROJECT_SOURCE_DIR}/assets/web/icon.svg ${PROJECT_SOURCE_DIR}/assets/web/icon-192.png
  ${PROJECT_SOURCE_DIR}/assets/web/icon-512.png)
set(CORAL_PAGE_OUT)
foreach(f IN LISTS CORAL_PAGE_FILES)
  get_filename_component(name ${f} NAME)
  add_custom_command(OUTPUT ${CORAL_SITE}/${name}
    COMMAND ${CMAKE_COMMAND} -E copy ${f} ${CORAL_SITE}/${name}
    DEPENDS ${f} VERBATIM)
  list(APPEND CORAL_PAGE_OUT ${CORAL_SITE}/${name})
endforeach()
# The background and logo as one JPEG, painted at once; the bar stays SVG (small).
add_custom_command(OUTPUT ${CORAL_SITE}/loading.jpg
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CORAL_SITE}
  COMMAND ${CORAL_HOST_PICTURE} ${PROJECT_SOURCE_DIR}/assets/art/Loading/bg.svg ${PROJECT_SOURCE_DIR}/assets/art/Loading/logo.svg
          ${CORAL_SITE}/loading.jpg
  DEPENDS host_tools ${CORAL_HOST_PICTURE} ${PROJECT_SOURCE_DIR}/assets/art/Loading/bg.svg ${PROJECT_SOURCE_DIR}/assets/art/Loading/logo.svg
  COMMENT "Drawing the page's loading picture"
  VERBATIM)
list(APPEND CORAL_PAGE_OUT ${CORAL_SITE}/loading.jpg)
foreach(part bar_bg bar_fill)
  set(f ${PROJECT_SOURCE_DIR}/assets/art/Loading/${part}.svg)
  add_custom_command(OUTPUT ${CORAL_SITE}/loading-${part}.svg
    COMMAND ${CMAKE_COMMAND} -E copy ${f} ${CORAL_SITE}/loading-${part}.svg
    DEPENDS ${f} VERBATIM)
  list(APPEND CORAL_PAGE_OUT ${CORAL_SITE}/loading-${part}.svg)
endforeach()
# Then every file that compresses gets its brotli and gzip copies, for a server that answers
# with the one the browser accepts (scripts/serve-web.py).
add_custom_command(
  OUTPUT ${CORAL_SITE}/sw.js ${CORAL_SITE}/sw.js.br
  COMMAND ${CMAKE_COMMAND} -DSITE=${CORAL_SITE} -DTEMPLATE=${CORAL_PAGE_DIR}/sw.js -P ${CORAL_PAGE_DIR}/StampWorker.cmake
  COMMAND ${CORAL_SYSTEM_PYTHON} ${CORAL_PAGE_DIR}/compress_site.py ${CORAL_SITE}
  DEPENDS coral_web ${CORAL_PAGE_DIR}/sw.js ${CORAL_PAGE_DIR}/StampWorker.cmake ${CORAL_PAGE_DIR}/compress_site.py
          ${CORAL_PAGE_OUT} ${CORAL_SITE}/nanum-gothic.woff2
  COMMENT "Stamping the service worker with the build's digest; compressing the page's files"
  VERBATIM)
add_custom_target(web_site ALL DEPENDS ${CORAL_SITE}/sw.js)

# ---- the same game under node ---------------------------------------------------------
# The desktop program itself, built for node with the host's files: its headless runs must
# give the desktop's summaries seed for seed. Its window and screenshots are not linked (no
# SDL here); they are never reached without a window.
add_executable(coral_node ${CMAKE_CURRENT_SOURCE_DIR}/coral_main.cpp ${CMAKE_CURRENT_SOURCE_DIR}/DemoScene.cpp)
target_link_libraries(coral_node PRIVATE coral_session_web CLI11::CLI11 web_nothreads)
set_target_properties(coral_node PROPERTIES OUTPUT_NAME coral-node SUFFIX .js)
target_link_options(coral_node PRIVATE
  -sENVIRONMENT=node -sNODERAWFS=1 -sALLOW_MEMORY_GROWTH=1 -sEXIT_RUNTIME=1
  -sERROR_ON_UNDEFINED_SYMBOLS=0 -sWARN_ON_UNDEFINED_SYMBOLS=0)
add_dependencies(coral_node game_assets prob_tables)

# The table tool under node, for the figures only (how fast WebAssembly composes spins against
# the native tool); not part of the page.
file(GLOB CORAL_TOOL_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/tool/*.cpp)
add_executable(coral_prob_node EXCLUDE_FROM_ALL ${CMAKE_CURRENT_SOURCE_DIR}/coral_prob_main.cpp ${CORAL_TOOL_SOURCES})
target_link_libraries(coral_prob_node PRIVATE prob rules reels nlohmann_json::nlohmann_json CLI11::CLI11 web_nothreads)
target_compile_definitions(coral_prob_node PRIVATE CORAL_VERSION="${PROJECT_VERSION}")
set_target_properties(coral_prob_node PROPERTIES OUTPUT_NAME coral-prob-node SUFFIX .js)
target_link_options(coral_prob_node PRIVATE -sENVIRONMENT=node -sNODERAWFS=1 -sALLOW_MEMORY_GROWTH=1 -sEXIT_RUNTIME=1)
