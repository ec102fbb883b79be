# The Windows release, made by every Windows build in release/:
#   vorlanth-<version>-win32.zip   a folder of that name with the programs and
#                                  README.txt, to unpack and run anywhere
#   vorlanth-<version>-setup.exe   the installer (packaging/windows/vorlanth.nsi)
# The programs get their icon, version and manifest here as well. Sets, for
# the tests, VORLANTH_RELEASE_ZIP, VORLANTH_RELEASE_SETUP,
# VORLANTH_RELEASE_PROGRAMS (the targets released), VORLANTH_RELEASE_STAGE
# (the folder the zip and the installer are made from).
include(${CMAKE_CURRENT_LIST_DIR}/windows-resources.cmake)
find_program(MAKENSIS makensis REQUIRED)

vorlanth_add_version_resource(vorlanth "Vorlanth: finds the NTP slave clocks on a LAN and sets them up")
set(VORLANTH_RELEASE_PROGRAMS vorlanth)
set(nsis_options)
set(VORLANTH_README_CLI "")
set(VORLANTH_README_CLI_ZH "")
if(TARGET vorlanth-cli)
  vorlanth_add_version_resource(vorlanth-cli "Vorlanth command line: finds and sets up NTP slave clocks")
  list(APPEND VORLANTH_RELEASE_PROGRAMS vorlanth-cli)
  list(APPEND nsis_options -DWITH_CLI)
  set(VORLANTH_README_CLI [[
vorlanth-cli.exe is the same tool for the command line: in a Command Prompt
in its folder, "vorlanth-cli.exe --help" lists what it does.
]])
  set(VORLANTH_README_CLI_ZH [[
vorlanth-cli.exe 是同一工具的命令行版本：在其所在文件夹打开命令提示符，运行
"vorlanth-cli.exe --help" 查看用法。
]])
endif()

set(name "vorlanth-${PROJECT_VERSION}-win32")
set(release_dir "${CMAKE_BINARY_DIR}/release")
set(VORLANTH_RELEASE_STAGE "${release_dir}/stage/${name}")
set(stage "${VORLANTH_RELEASE_STAGE}")
set(VORLANTH_RELEASE_ZIP "${release_dir}/${name}.zip")
set(VORLANTH_RELEASE_SETUP "${release_dir}/vorlanth-${PROJECT_VERSION}-setup.exe")
# Notepad on older Windows wants CRLF lines and the byte order mark the
# template starts with. (configure_file's NEWLINE_STYLE would leave the
# lines inside a substituted text alone; file(GENERATE) ends them all.)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             "${VORLANTH_WINDOWS_PACKAGING}/README.txt.in")
file(READ "${VORLANTH_WINDOWS_PACKAGING}/README.txt.in" readme)
string(CONFIGURE "${readme}" readme @ONLY)
file(GENERATE OUTPUT "${release_dir}/README.txt" CONTENT "${readme}" NEWLINE_STYLE CRLF)

set(program_files)
foreach(program IN LISTS VORLANTH_RELEASE_PROGRAMS)
  list(APPEND program_files "$<TARGET_FILE:${program}>")
endforeach()

add_custom_command(OUTPUT "${VORLANTH_RELEASE_ZIP}"
  COMMAND ${CMAKE_COMMAND} -E rm -rf "${stage}"
  COMMAND ${CMAKE_COMMAND} -E make_directory "${stage}"
  COMMAND ${CMAKE_COMMAND} -E copy ${program_files} "${release_dir}/README.txt" "${stage}"
  COMMAND ${CMAKE_COMMAND} -E rm -f "${VORLANTH_RELEASE_ZIP}"
  COMMAND ${CMAKE_COMMAND} -E chdir "${release_dir}/stage"
          ${CMAKE_COMMAND} -E tar cf "${VORLANTH_RELEASE_ZIP}" --format=zip "${name}"
  DEPENDS ${VORLANTH_RELEASE_PROGRAMS} "${release_dir}/README.txt"
  COMMENT "Packing ${name}.zip" VERBATIM)

add_custom_command(OUTPUT "${VORLANTH_RELEASE_SETUP}"
  COMMAND "${MAKENSIS}" -V2 -INPUTCHARSET UTF8 "-DVERSION=${PROJECT_VERSION}"
          "-DVERSION_QUAD=${VORLANTH_VERSION_DOTS}" "-DSTAGE=${stage}" "-DICON=${VORLANTH_ICON_ICO}"
          "-DOUTFILE=${VORLANTH_RELEASE_SETUP}" ${nsis_options}
          "${VORLANTH_WINDOWS_PACKAGING}/vorlanth.nsi"
  DEPENDS "${VORLANTH_RELEASE_ZIP}" "${VORLANTH_WINDOWS_PACKAGING}/vorlanth.nsi"
          "${VORLANTH_ICON_ICO}" vorlanth_icons
  COMMENT "Building the installer vorlanth-${PROJECT_VERSION}-setup.exe" VERBATIM)

add_custom_target(vorlanth_windows_release ALL
  DEPENDS "${VORLANTH_RELEASE_ZIP}" "${VORLANTH_RELEASE_SETUP}")
