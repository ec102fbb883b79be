// A zip held in memory, as minizip reads one (a workbook's bytes, checked
// before anything is unpacked) or writes one. Built where minizip is (not
// the Windows build).
#pragma once

#include <ioapi.h>

#include <cstddef>
#include <string>

namespace vorlanth::cli {

struct ZipBytes {
  std::string bytes;
  std::size_t position = 0;
};

// The functions by which minizip reads, seeks in and writes `zip`; pass
// them to unzOpen2 or zipOpen2, with any name.
zlib_filefunc_def ZipBytesFunctions(ZipBytes& zip);

}  // namespace vorlanth::cli
