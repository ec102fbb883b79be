# Test support for the 32-bit Windows cross build: GoogleTest built from
# Debian's sources with the cross compiler (there is no prebuilt Windows
# GoogleTest to find), and the launcher for suites that open UDP ports.
set(gtest_force_shared_crt OFF CACHE BOOL "" FORCE)
set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(VORLANTH_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest sources")
add_subdirectory(${VORLANTH_GOOGLETEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)

# The Wine prefix the suites run in is made here, once, so that the first
# discovery of a suite's cases does not wait for it.
execute_process(COMMAND ${CMAKE_CROSSCOMPILING_EMULATOR} RESULT_VARIABLE vorlanth_wine_result)
if(NOT vorlanth_wine_result EQUAL 0)
  message(FATAL_ERROR "Could not create the Wine prefix ${CMAKE_BINARY_DIR}/wineprefix")
endif()

# Runs a suite under Wine inside a private loopback-only network namespace,
# Wine's server included (it is the process that owns Wine's sockets).
set(VORLANTH_WINE_PRIVATE_NETWORK
    ${CMAKE_CURRENT_LIST_DIR}/wine-private-network.sh ${CMAKE_BINARY_DIR}/wineprefix)

# Makes `target`, a suite whose main() comes from vorlanth_private_network,
# run (and list its cases) only inside such a namespace.
function(vorlanth_run_in_private_network target)
  set_target_properties(${target} PROPERTIES CROSSCOMPILING_EMULATOR
                        "${VORLANTH_WINE_PRIVATE_NETWORK}")
endfunction()
