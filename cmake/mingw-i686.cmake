# Cross-builds the tool for 32-bit Windows with Debian's mingw-w64 compiler
# (posix threads variant, so std::thread and std::mutex are there). Every
# program is linked statically: vorlanth.exe needs no DLL beside it.
#
#   cmake -S . -B build-win32 -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)

set(VORLANTH_MINGW_TRIPLET i686-w64-mingw32)
set(CMAKE_C_COMPILER ${VORLANTH_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${VORLANTH_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${VORLANTH_MINGW_TRIPLET}-windres)

# The libraries scripts/build-windows-libs.sh cross-builds from Debian's
# sources (Debian ships no mingw-w64 build of them) are found beside
# Debian's own, in the prefix that script prints with --prefix.
if(NOT VORLANTH_MINGW_LIBS)
  if(DEFINED ENV{VORLANTH_MINGW_LIBS})
    set(VORLANTH_MINGW_LIBS "$ENV{VORLANTH_MINGW_LIBS}")
  elseif(DEFINED ENV{XDG_CACHE_HOME})
    set(VORLANTH_MINGW_LIBS "$ENV{XDG_CACHE_HOME}/vorlanth/mingw-i686-libs")
  else()
    set(VORLANTH_MINGW_LIBS "$ENV{HOME}/.cache/vorlanth/mingw-i686-libs")
  endif()
endif()
set(VORLANTH_MINGW_LIBS "${VORLANTH_MINGW_LIBS}" CACHE PATH
    "The prefix of the libraries cross-built from Debian's sources")
set(CMAKE_FIND_ROOT_PATH /usr/${VORLANTH_MINGW_TRIPLET} ${VORLANTH_MINGW_LIBS})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# A stack protector, as Debian's own builds have (libssp goes in with the
# rest).
set(CMAKE_C_FLAGS_INIT "-fstack-protector-strong")
set(CMAKE_CXX_FLAGS_INIT "-fstack-protector-strong")
# libgcc, libstdc++, winpthread and libssp go into the executable. The link
# writes no time into the PE header; the split of the debug information
# (objcopy) writes SOURCE_DATE_EPOCH's there, which the release scripts
# set, so that the same sources give the same bytes. The header says what
# the installer's own (NSIS's) says of it: a subsystem of Windows Vista
# and later, relocatable, no code run from data, aware of terminal
# services.
set(CMAKE_EXE_LINKER_FLAGS_INIT
    "-fstack-protector-strong -static -static-libgcc -static-libstdc++ -Wl,--no-insert-timestamp \
-Wl,--major-subsystem-version,6,--minor-subsystem-version,0 \
-Wl,--dynamicbase,--nxcompat,--tsaware")

# Test programs (and GoogleTest's discovery of their cases) run under Wine,
# in a Wine prefix of the build directory's own.
set(CMAKE_CROSSCOMPILING_EMULATOR
    ${CMAKE_CURRENT_LIST_DIR}/wine-run.sh ${CMAKE_BINARY_DIR}/wineprefix)
