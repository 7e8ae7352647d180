# The browser build's programs: the page (build/web/site) and a headless game for node, whose
# seeded runs must equal the desktop's.
include(ExternalProject)

# The shipped tables are compiled by the table tool, which must run here, on the build machine:
# a native build of it beside this one.
set(CORAL_HOST_BUILD ${CMAKE_BINARY_DIR}/host)
set(CORAL_HOST_PROB ${CORAL_HOST_BUILD}/src/app/coral-prob)
ExternalProject_Add(host_tools
  SOURCE_DIR ${PROJECT_SOURCE_DIR}
  BINARY_DIR ${CORAL_HOST_BUILD}
  CMAKE_GENERATOR Ninja
  CMAKE_ARGS -DCMAKE_BUILD_TYPE=Release -DCORAL_BUILD_TESTS=OFF -DCORAL_BUILD_BENCH=OFF
  BUILD_COMMAND ${CMAKE_COMMAND} --build ${CORAL_HOST_BUILD} --target coral-prob
  BUILD_BYPRODUCTS ${CORAL_HOST_PROB}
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
