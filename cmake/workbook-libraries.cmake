# The libraries that write and read workbooks (.xlsx), as two targets:
#   vorlanth_workbook_libraries  libxlsxwriter, minizip and expat
#   vorlanth_zip_library         minizip alone (the tests make zips with it)
# Debian's own on Linux, through pkg-config; on Windows the static ones
# scripts/build-windows-libs.sh cross-builds from Debian's sources into
# the prefix the toolchain file searches, with Debian's static zlib.
add_library(vorlanth_workbook_libraries INTERFACE)
add_library(vorlanth_zip_library INTERFACE)
if(WIN32)
  find_path(VORLANTH_XLSXWRITER_INCLUDE xlsxwriter.h REQUIRED)
  find_path(VORLANTH_MINIZIP_INCLUDE minizip/unzip.h REQUIRED)
  find_path(VORLANTH_EXPAT_INCLUDE expat.h REQUIRED)
  # Each library an imported one that names what it needs after it, so
  # that a link names them in an order the static linker takes.
  foreach(library z minizip xlsxwriter expat)
    string(TOUPPER ${library} name)
    find_library(VORLANTH_${name}_LIBRARY lib${library}.a REQUIRED)
    add_library(vorlanth_static_${library} STATIC IMPORTED GLOBAL)
    set_target_properties(vorlanth_static_${library} PROPERTIES
      IMPORTED_LOCATION ${VORLANTH_${name}_LIBRARY})
  endforeach()
  # minizip's headers are named as on Linux, <unzip.h>.
  set_target_properties(vorlanth_static_minizip PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES ${VORLANTH_MINIZIP_INCLUDE}/minizip
    INTERFACE_LINK_LIBRARIES vorlanth_static_z)
  set_target_properties(vorlanth_static_xlsxwriter PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES ${VORLANTH_XLSXWRITER_INCLUDE}
    INTERFACE_LINK_LIBRARIES vorlanth_static_minizip)
  # expat's declarations are a DLL's unless it is told it is linked in.
  set_target_properties(vorlanth_static_expat PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES ${VORLANTH_EXPAT_INCLUDE}
    INTERFACE_COMPILE_DEFINITIONS XML_STATIC)
  target_link_libraries(vorlanth_zip_library INTERFACE vorlanth_static_minizip)
  target_link_libraries(vorlanth_workbook_libraries INTERFACE
    vorlanth_static_xlsxwriter vorlanth_static_expat)
else()
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(XLSX REQUIRED IMPORTED_TARGET xlsxwriter minizip expat)
  pkg_check_modules(MINIZIP REQUIRED IMPORTED_TARGET minizip)
  target_link_libraries(vorlanth_workbook_libraries INTERFACE PkgConfig::XLSX)
  target_link_libraries(vorlanth_zip_library INTERFACE PkgConfig::MINIZIP)
endif()
