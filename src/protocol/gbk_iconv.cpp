// GBK and GB18030 conversion through the C library's iconv. Code page 936
// is GBK plus 0x80 for the euro sign, which is what the modules' own tool
// wrote.
#include <iconv.h>

#include <cerrno>
#include <stdexcept>

#include "protocol/gbk.h"

namespace vorlanth::gbk_backend {
namespace {

class Converter {
 public:
  Converter(const char* to, const char* from) : handle_(iconv_open(to, from)) {
    // NOLINTNEXTLINE(performance-no-int-to-ptr): iconv_open's failure value is this cast.
    if (handle_ == reinterpret_cast<iconv_t>(-1)) {
      throw std::runtime_error(std::string("iconv cannot convert ") + from + " to " + to);
    }
  }
  ~Converter() { iconv_close(handle_); }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  // Converts the whole input or nothing; returns the bytes written.
  std::size_t Convert(const std::uint8_t* in, std::size_t in_length, std::uint8_t* out,
                      std::size_t out_capacity) {
    iconv(handle_, nullptr, nullptr, nullptr, nullptr);
    char* in_ptr = const_cast<char*>(reinterpret_cast<const char*>(in));
    char* out_ptr = reinterpret_cast<char*>(out);
    std::size_t in_left = in_length;
    std::size_t out_left = out_capacity;
    if (iconv(handle_, &in_ptr, &in_left, &out_ptr, &out_left) == static_cast<std::size_t>(-1) ||
        in_left != 0) {
      return 0;
    }
    return out_capacity - out_left;
  }

 private:
  iconv_t handle_;
};

Converter& Decoder() {
  thread_local Converter converter("UTF-32LE", "CP936");
  return converter;
}

Converter& Gb18030Decoder() {
  thread_local Converter converter("UTF-8", "GB18030");
  return converter;
}

Converter& Encoder() {
  thread_local Converter converter("CP936", "UTF-32LE");
  return converter;
}

}  // namespace

bool DecodeCharacter(std::span<const std::uint8_t> bytes, char32_t& out) {
  std::uint8_t utf32[8];
  if (Decoder().Convert(bytes.data(), bytes.size(), utf32, sizeof utf32) != 4) return false;
  out = static_cast<char32_t>(utf32[0]) | static_cast<char32_t>(utf32[1]) << 8 |
        static_cast<char32_t>(utf32[2]) << 16 | static_cast<char32_t>(utf32[3]) << 24;
  return true;
}

bool DecodeGb18030(std::string_view bytes, std::string& out) {
  if (bytes.empty()) return true;
  // A GB18030 character of n bytes takes at most 3n/2 bytes in UTF-8.
  const std::size_t start = out.size();
  out.resize(start + bytes.size() * 2);
  const std::size_t written = Gb18030Decoder().Convert(
      reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(),
      reinterpret_cast<std::uint8_t*>(out.data() + start), bytes.size() * 2);
  // Every character takes at least one byte, so nothing written means failure.
  out.resize(start + written);
  return written > 0;
}

bool HasGb18030() { return true; }

std::size_t EncodeCharacter(char32_t code_point, std::uint8_t (&out)[2]) {
  const std::uint8_t utf32[4] = {
      static_cast<std::uint8_t>(code_point), static_cast<std::uint8_t>(code_point >> 8),
      static_cast<std::uint8_t>(code_point >> 16), static_cast<std::uint8_t>(code_point >> 24)};
  return Encoder().Convert(utf32, sizeof utf32, out, sizeof out);
}

}  // namespace vorlanth::gbk_backend
