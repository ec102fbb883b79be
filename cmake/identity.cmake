# Who Vorlanth is to the desktop, to Debian and to Windows' list of
# programs, in one place: the desktop's name for it (its desktop entry and
# metainfo file names, and what the window tells the desktop it is), its
# homepage and its maintainer. The desktop entry's file name and
# packaging/debian/package-files follow VORLANTH_APP_ID.
#
# These are placeholders until the owner chooses them; while they are,
# VORLANTH_IDENTITY_PLACEHOLDER is ON, scripts/check-release.sh warns, and
# the uninstall entry names no homepage.
set(VORLANTH_APP_ID org.example.vorlanth)
set(VORLANTH_HOMEPAGE https://vorlanth.example.org)
set(VORLANTH_MAINTAINER
    "The Vorlanth developers <maintainers@users.noreply.c-seed-3b0dd7a3.example>")

set(VORLANTH_IDENTITY_PLACEHOLDER OFF)
foreach(value IN ITEMS "${VORLANTH_APP_ID}" "${VORLANTH_HOMEPAGE}" "${VORLANTH_MAINTAINER}")
  # example.org and the like, or org.example, are reserved for examples.
  if(value MATCHES "(^|[.@/])example([.>]|$)")
    set(VORLANTH_IDENTITY_PLACEHOLDER ON)
  endif()
endforeach()
# For scripts/check-release.sh.
file(CONFIGURE OUTPUT "${CMAKE_BINARY_DIR}/vorlanth-identity.txt" CONTENT
     "app id: ${VORLANTH_APP_ID}\nhomepage: ${VORLANTH_HOMEPAGE}\nmaintainer: ${VORLANTH_MAINTAINER}\nplaceholder: ${VORLANTH_IDENTITY_PLACEHOLDER}\n")
