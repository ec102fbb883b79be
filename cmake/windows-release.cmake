# The Windows programs' icon, version and manifest, in every Windows build;
# and the Windows release, made in release/ by a build with
# VORLANTH_WINDOWS_RELEASE:
#   vorlanth-<version>-win32.zip        a folder of that name with the programs,
#                                       README.txt and THIRD-PARTY-NOTICES.txt,
#                                       to unpack and run anywhere
#   vorlanth-<version>-setup.exe        the installer (packaging/windows/vorlanth.nsi)
#   vorlanth-<version>-win32-debug.zip  the programs' debug information
# Two builds of one commit make them byte for byte alike: every file time in
# them is VORLANTH_SOURCE_DATE_EPOCH. Sets, for the tests,
# VORLANTH_RELEASE_PROGRAMS (the targets released) and, in a release
# build, VORLANTH_RELEASE_ZIP,
# VORLANTH_RELEASE_SETUP, VORLANTH_RELEASE_DEBUG_ZIP, VORLANTH_RELEASE_STAGE
# (the folder the zip and the installer are made from),
# VORLANTH_RELEASE_STAGED_PROGRAMS (the programs put there, signed or not),
# and offers
# vorlanth_add_installer().
#
# With VORLANTH_SIGN_CERT and VORLANTH_SIGN_KEY (a code-signing certificate,
# PEM, and its key: a PEM file, or a pkcs11: URI on a token that
# VORLANTH_SIGN_PKCS11_MODULE reaches) the programs in the zip and the
# installer, the installer and its uninstaller are signed with
# Authenticode, timestamped by VORLANTH_SIGN_TSA when it is given.
include(${CMAKE_CURRENT_LIST_DIR}/windows-resources.cmake)

vorlanth_add_version_resource(vorlanth "Vorlanth: finds the NTP slave clocks on a LAN and sets them up")
set(VORLANTH_RELEASE_PROGRAMS vorlanth)
set(VORLANTH_NSIS_OPTIONS)
if(NOT VORLANTH_IDENTITY_PLACEHOLDER)
  list(APPEND VORLANTH_NSIS_OPTIONS "-DHOMEPAGE=${VORLANTH_HOMEPAGE}")
endif()
set(VORLANTH_README_CLI "")
set(VORLANTH_README_CLI_ZH "")
if(TARGET vorlanth-cli)
  vorlanth_add_version_resource(vorlanth-cli "Vorlanth command line: finds and sets up NTP slave clocks")
  list(APPEND VORLANTH_RELEASE_PROGRAMS vorlanth-cli)
  list(APPEND VORLANTH_NSIS_OPTIONS -DWITH_CLI)
  set(VORLANTH_README_CLI [[
vorlanth-cli.exe is the same tool for the command line: in a Command Prompt
in its folder, "vorlanth-cli.exe --help" lists what it does.
]])
  set(VORLANTH_README_CLI_ZH [[
vorlanth-cli.exe 是同一工具的命令行版本：在其所在文件夹打开命令提示符，运行
"vorlanth-cli.exe --help" 查看用法。
]])
endif()

if(NOT VORLANTH_WINDOWS_RELEASE)
  return()
endif()
include(${CMAKE_CURRENT_LIST_DIR}/third-party-notices.cmake)
find_program(MAKENSIS makensis REQUIRED)
find_program(ZIP zip REQUIRED)

set(name "vorlanth-${VORLANTH_VERSION}-win32")
set(release_dir "${CMAKE_BINARY_DIR}/release")
set(VORLANTH_RELEASE_STAGE "${release_dir}/stage/${name}")
set(stage "${VORLANTH_RELEASE_STAGE}")
set(VORLANTH_RELEASE_ZIP "${release_dir}/${name}.zip")
set(VORLANTH_RELEASE_SETUP "${release_dir}/vorlanth-${VORLANTH_VERSION}-setup.exe")
set(VORLANTH_RELEASE_DEBUG_ZIP "${release_dir}/${name}-debug.zip")
# Notepad on older Windows wants CRLF lines and the byte order mark the
# template starts with. (configure_file's NEWLINE_STYLE would leave the
# lines inside a substituted text alone; file(GENERATE) ends them all.)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             "${VORLANTH_WINDOWS_PACKAGING}/README.txt.in")
file(READ "${VORLANTH_WINDOWS_PACKAGING}/README.txt.in" readme)
string(CONFIGURE "${readme}" readme @ONLY)
file(GENERATE OUTPUT "${release_dir}/README.txt" CONTENT "${readme}" NEWLINE_STYLE CRLF)
# Everything compiled or linked into the programs, with its licence.
vorlanth_third_party_notices("${release_dir}/notices.txt" TEXT
                             CLI11 nlohmann-json libxlsxwriter tmpfileplus md5 minizip zlib expat
                             mingw-w64-runtime winpthreads gcc-runtime)
file(READ "${release_dir}/notices.txt" notices)
file(GENERATE OUTPUT "${release_dir}/THIRD-PARTY-NOTICES.txt" CONTENT "${notices}"
     NEWLINE_STYLE CRLF)

set(VORLANTH_SIGN_CERT "" CACHE FILEPATH "Code-signing certificate (PEM) for Authenticode")
set(VORLANTH_SIGN_KEY "" CACHE STRING
    "The private key of VORLANTH_SIGN_CERT: a PEM file, or a pkcs11: URI of it on a token")
set(VORLANTH_SIGN_PKCS11_MODULE "" CACHE FILEPATH
    "The PKCS#11 library of the token VORLANTH_SIGN_KEY names with a pkcs11: URI")
set(VORLANTH_SIGN_TSA "" CACHE STRING "The URL of the RFC 3161 time-stamping authority")
set(sign_script "${CMAKE_CURRENT_LIST_DIR}/authenticode-sign.sh")
set(signing OFF)
if(VORLANTH_SIGN_CERT AND VORLANTH_SIGN_KEY)
  find_program(OSSLSIGNCODE osslsigncode REQUIRED)
  set(signing ON)
  # A pkcs11: URI has semicolons, which would split it as a CMake list.
  string(REPLACE ";" "$<SEMICOLON>" sign_key "${VORLANTH_SIGN_KEY}")
  list(APPEND VORLANTH_NSIS_OPTIONS "-DSIGN_SCRIPT=${sign_script}"
       "-DSIGN_CERT=${VORLANTH_SIGN_CERT}" "-DSIGN_KEY=${sign_key}"
       "-DSIGN_TSA=${VORLANTH_SIGN_TSA}" "-DSIGN_PKCS11_MODULE=${VORLANTH_SIGN_PKCS11_MODULE}")
  # A key on a token is no file to depend on.
  set(sign_key_file)
  if(NOT VORLANTH_SIGN_KEY MATCHES "^pkcs11:")
    set(sign_key_file "${VORLANTH_SIGN_KEY}")
  endif()
elseif(VORLANTH_SIGN_CERT OR VORLANTH_SIGN_KEY)
  message(FATAL_ERROR "Authenticode needs both VORLANTH_SIGN_CERT and VORLANTH_SIGN_KEY")
endif()

set(program_files)
set(debug_files)
foreach(program IN LISTS VORLANTH_RELEASE_PROGRAMS)
  list(APPEND debug_files "$<TARGET_FILE:${program}>.debug")
  if(signing)
    set(signed "${release_dir}/signed/${program}.exe")
    add_custom_command(OUTPUT "${signed}"
      COMMAND ${CMAKE_COMMAND} -E make_directory "${release_dir}/signed"
      COMMAND bash "${sign_script}" "${VORLANTH_SIGN_CERT}" "${sign_key}"
              "${VORLANTH_SIGN_TSA}" "${VORLANTH_SIGN_PKCS11_MODULE}"
              "$<TARGET_FILE:${program}>" "${signed}"
      DEPENDS ${program} "${sign_script}" "${VORLANTH_SIGN_CERT}" ${sign_key_file}
      COMMENT "Signing ${program}.exe" VERBATIM)
    list(APPEND program_files "${signed}")
  else()
    list(APPEND program_files "$<TARGET_FILE:${program}>")
  endif()
endforeach()

set(VORLANTH_RELEASE_STAGED_PROGRAMS ${program_files})

set(pack_zip "${CMAKE_CURRENT_LIST_DIR}/pack-zip.sh")
add_custom_command(OUTPUT "${VORLANTH_RELEASE_ZIP}"
  COMMAND ${CMAKE_COMMAND} -E rm -rf "${stage}"
  COMMAND ${CMAKE_COMMAND} -E make_directory "${stage}"
  COMMAND ${CMAKE_COMMAND} -E copy ${program_files} "${release_dir}/README.txt"
          "${release_dir}/THIRD-PARTY-NOTICES.txt" "${stage}"
  COMMAND bash "${pack_zip}" "${VORLANTH_RELEASE_ZIP}" "${stage}" ${VORLANTH_SOURCE_DATE_EPOCH}
  DEPENDS ${VORLANTH_RELEASE_PROGRAMS} ${program_files} "${release_dir}/README.txt"
          "${release_dir}/THIRD-PARTY-NOTICES.txt" "${pack_zip}"
  COMMENT "Packing ${name}.zip" VERBATIM)

set(debug_stage "${release_dir}/debug/${name}-debug")
add_custom_command(OUTPUT "${VORLANTH_RELEASE_DEBUG_ZIP}"
  COMMAND ${CMAKE_COMMAND} -E rm -rf "${debug_stage}"
  COMMAND ${CMAKE_COMMAND} -E make_directory "${debug_stage}"
  COMMAND ${CMAKE_COMMAND} -E copy ${debug_files} "${debug_stage}"
  COMMAND bash "${pack_zip}" "${VORLANTH_RELEASE_DEBUG_ZIP}" "${debug_stage}"
          ${VORLANTH_SOURCE_DATE_EPOCH}
  DEPENDS ${VORLANTH_RELEASE_PROGRAMS} "${pack_zip}"
  COMMENT "Packing ${name}-debug.zip" VERBATIM)

# vorlanth_add_installer(<setup.exe> <version> <stage> <depends>...) builds
# the installer of the programs in <stage> as version <version>: this
# build's, or one of numbers only (the tests' older and newer versions).
function(vorlanth_add_installer setup version stage)
  if(version STREQUAL VORLANTH_VERSION)
    set(quad ${VORLANTH_VERSION_QUAD})
  elseif(version MATCHES "^[0-9]+(\\.[0-9]+)*$")
    string(REGEX MATCHALL "[0-9]+" quad "${version}.0.0.0")
    list(SUBLIST quad 0 4 quad)
    list(JOIN quad "." quad)
  else()
    message(FATAL_ERROR "vorlanth_add_installer: no four-number version for ${version}")
  endif()
  get_filename_component(setup_name "${setup}" NAME)
  add_custom_command(OUTPUT "${setup}"
    COMMAND "${MAKENSIS}" -V2 -INPUTCHARSET UTF8 "-DVERSION=${version}" "-DVERSION_QUAD=${quad}"
            "-DSTAGE=${stage}" "-DICON=${VORLANTH_ICON_ICO}" "-DOUTFILE=${setup}"
            ${VORLANTH_NSIS_OPTIONS} "${VORLANTH_WINDOWS_PACKAGING}/vorlanth.nsi"
    DEPENDS ${ARGN} "${VORLANTH_WINDOWS_PACKAGING}/vorlanth.nsi" "${VORLANTH_ICON_ICO}"
            vorlanth_icons
    COMMENT "Building the installer ${setup_name}" VERBATIM)
endfunction()
vorlanth_add_installer("${VORLANTH_RELEASE_SETUP}" ${VORLANTH_VERSION} "${stage}"
                       "${VORLANTH_RELEASE_ZIP}")

add_custom_target(vorlanth_windows_release ALL
  DEPENDS "${VORLANTH_RELEASE_ZIP}" "${VORLANTH_RELEASE_SETUP}" "${VORLANTH_RELEASE_DEBUG_ZIP}")
