# Prints the version, the Windows four numbers and the commit that a build
# of the sources in SOURCE would make, one a line, as cmake/version.cmake
# makes them; fails as a build would when they are not to be known.
#
#   cmake -DSOURCE=<folder> -P cmake/print-version.cmake
file(STRINGS "${SOURCE}/CMakeLists.txt" project_line REGEX "^project\\(Vorlanth VERSION ")
if(NOT project_line MATCHES "VERSION (([0-9]+)\\.([0-9]+)(\\.([0-9]+))?)")
  message(FATAL_ERROR "${SOURCE}/CMakeLists.txt: no project() version")
endif()
set(PROJECT_VERSION ${CMAKE_MATCH_1})
set(PROJECT_VERSION_MAJOR ${CMAKE_MATCH_2})
set(PROJECT_VERSION_MINOR ${CMAKE_MATCH_3})
set(PROJECT_VERSION_PATCH ${CMAKE_MATCH_5})
set(PROJECT_SOURCE_DIR "${SOURCE}")
include(${CMAKE_CURRENT_LIST_DIR}/version-numbers.cmake)
execute_process(COMMAND ${CMAKE_COMMAND} -E echo "${VORLANTH_VERSION}\n${VORLANTH_VERSION_QUAD}\n${VORLANTH_COMMIT}")
