# The Windows programs' debug information, kept apart from them.
#
#   vorlanth_split_debug_info(<target>)
#
# splits the debug information of the executable <target> off into
# <file>.debug beside it (for the release's debug zip) and leaves the
# program stripped, with a link gdb follows to that file. Without -g the
# debug file holds the symbols alone.
find_program(VORLANTH_OBJCOPY NAMES ${CMAKE_OBJCOPY} ${VORLANTH_MINGW_TRIPLET}-objcopy REQUIRED)
function(vorlanth_split_debug_info target)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND "${VORLANTH_OBJCOPY}" --only-keep-debug "$<TARGET_FILE:${target}>"
            "$<TARGET_FILE:${target}>.debug"
    COMMAND "${VORLANTH_OBJCOPY}" --strip-all
            "--add-gnu-debuglink=$<TARGET_FILE:${target}>.debug" "$<TARGET_FILE:${target}>"
    WORKING_DIRECTORY "$<TARGET_FILE_DIR:${target}>"
    VERBATIM)
endfunction()
