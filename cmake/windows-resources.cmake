# What Explorer shows of a Windows program: its icon, its version and its
# application manifest, compiled into the program as one resource.
#
#   vorlanth_add_version_resource(<target> <description>)
#
# gives the executable <target> the application icon (VORLANTH_APP_ICON in
# src/ui/win32/resource_ids.h), a version resource with ProductName
# "Vorlanth", the build's version (with its commit) and <description> as FileDescription,
# and a manifest that runs it as the invoking user on the Windows versions
# it names. Needs the RC language enabled.
#
# The manifest leaves the common controls at version 5 on purpose: the
# window draws its red buttons in the classic style, which version 6's
# themed buttons beside them would not match.
include(${CMAKE_CURRENT_LIST_DIR}/icons.cmake)

set(VORLANTH_WINDOWS_PACKAGING "${CMAKE_CURRENT_LIST_DIR}/../packaging/windows")
if(NOT TARGET vorlanth_icons)
  vorlanth_render_icons(vorlanth_icons)
endif()
set(VORLANTH_ICON_ICO "${VORLANTH_ICON_DIR}/vorlanth.ico")

# The version with four numbers, as Windows keeps versions
# (cmake/version.cmake).
set(VORLANTH_VERSION_DOTS ${VORLANTH_VERSION_QUAD})
string(REPLACE "." "," VORLANTH_VERSION_COMMAS "${VORLANTH_VERSION_QUAD}")

function(vorlanth_add_version_resource target description)
  set(dir "${CMAKE_BINARY_DIR}/resources/${target}")
  set(VORLANTH_RC_TARGET "${target}")
  set(VORLANTH_RC_DESCRIPTION "${description}")
  set(VORLANTH_RC_FILE_NAME "${target}.exe")
  set(VORLANTH_RC_MANIFEST "${dir}/${target}.exe.manifest")
  set(VORLANTH_RC_IDS "${PROJECT_SOURCE_DIR}/src/ui/win32/resource_ids.h")
  configure_file("${VORLANTH_WINDOWS_PACKAGING}/app.manifest.in" "${VORLANTH_RC_MANIFEST}" @ONLY)
  configure_file("${VORLANTH_WINDOWS_PACKAGING}/version.rc.in" "${dir}/${target}.rc" @ONLY)

  target_sources(${target} PRIVATE "${dir}/${target}.rc")
  # The resource compiler sees neither the icon nor the manifest as inputs.
  set_source_files_properties("${dir}/${target}.rc" TARGET_DIRECTORY ${target}
    PROPERTIES OBJECT_DEPENDS "${VORLANTH_ICON_ICO};${VORLANTH_RC_MANIFEST};${VORLANTH_RC_IDS}")
  add_dependencies(${target} vorlanth_icons)
endfunction()
