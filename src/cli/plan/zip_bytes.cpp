/*
 * Lets minizip work on a string in memory: the pointer put in the function table comes back from
 * the open call as the stream, and reads, writes and seeks then share its one position.
 */
#include "cli/plan/zip_bytes.h"

#include <algorithm>
#include <cstring>

namespace vorlanth::cli {

namespace {

ZipBytes& Of(voidpf stream) { return *static_cast<ZipBytes*>(stream); }

// Does not rewind: a second open starts at the position the last use left.
voidpf ZCALLBACK OpenBytes(voidpf opaque, const char*, int) { return opaque; }

uLong ZCALLBACK ReadBytes(voidpf, voidpf stream, void* buffer, uLong size) {
  ZipBytes& zip = Of(stream);
  const std::size_t left = zip.bytes.size() - std::min(zip.position, zip.bytes.size());
  const std::size_t count = std::min<std::size_t>(size, left);
  std::memcpy(buffer, zip.bytes.data() + zip.position, count);
  zip.position += count;
  return static_cast<uLong>(count);
}

uLong ZCALLBACK WriteBytes(voidpf, voidpf stream, const void* buffer, uLong size) {
  ZipBytes& zip = Of(stream);
  // Grows only by what is lacking: 4 bytes written at 8 of 10 make 12.
  if (zip.bytes.size() < zip.position + size) zip.bytes.resize(zip.position + size);
  std::memcpy(zip.bytes.data() + zip.position, buffer, size);
  zip.position += size;
  return size;
}

long ZCALLBACK TellBytes(voidpf, voidpf stream) { return static_cast<long>(Of(stream).position); }

long ZCALLBACK SeekBytes(voidpf, voidpf stream, uLong offset, int origin) {
  ZipBytes& zip = Of(stream);
  // Offsets are unsigned, so from the end only 0 passes; at 90 of 100 bytes, 10 more is allowed,
  // 11 fails and moves nothing.
  std::size_t base = 0;
  if (origin == ZLIB_FILEFUNC_SEEK_CUR) base = zip.position;
  if (origin == ZLIB_FILEFUNC_SEEK_END) base = zip.bytes.size();
  // Reading stays within the bytes; writing past their end extends them.
  if (offset > zip.bytes.size() - std::min(base, zip.bytes.size())) return -1;
  zip.position = base + offset;
  return 0;
}

int ZCALLBACK CloseBytes(voidpf, voidpf) { return 0; }
int ZCALLBACK BytesError(voidpf, voidpf) { return 0; }

}  // namespace

// The table keeps a pointer to `zip`, which must outlive its use.
zlib_filefunc_def ZipBytesFunctions(ZipBytes& zip) {
  return {OpenBytes, ReadBytes, WriteBytes, TellBytes, SeekBytes, CloseBytes, BytesError, &zip};
}

}  // namespace vorlanth::cli
