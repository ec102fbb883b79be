// GBK conversion through the Windows code page 936 tables, the code page a
// Chinese Windows uses for its own texts (GBK plus 0x80 for the euro sign),
// and GB18030 text through code page 54936.
#include <windows.h>

#include <climits>
#include <string>

#include "protocol/gbk.h"

namespace vorlanth::gbk_backend {
namespace {

constexpr UINT kCodePage = 936;
constexpr UINT kGb18030CodePage = 54936;

bool IsHighSurrogate(wchar_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(wchar_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// Windows gives the byte values that code page 936 leaves undefined (and
// its user-defined ranges) code points in the Private Use Area. They name
// no character, so they are treated like any other invalid byte.
bool IsPrivateUse(char32_t cp) { return cp >= 0xE000 && cp <= 0xF8FF; }

}  // namespace

bool DecodeCharacter(std::span<const std::uint8_t> bytes, char32_t& out) {
  if (bytes.empty() || bytes.size() > 2) return false;
  wchar_t wide[2];
  const int units =
      MultiByteToWideChar(kCodePage, MB_ERR_INVALID_CHARS, reinterpret_cast<LPCCH>(bytes.data()),
                          static_cast<int>(bytes.size()), wide, 2);
  char32_t cp;
  if (units == 1 && !IsHighSurrogate(wide[0]) && !IsLowSurrogate(wide[0])) {
    cp = wide[0];
  } else if (units == 2 && IsHighSurrogate(wide[0]) && IsLowSurrogate(wide[1])) {
    cp = 0x10000 + ((static_cast<char32_t>(wide[0]) - 0xD800) << 10) +
         (static_cast<char32_t>(wide[1]) - 0xDC00);
  } else {
    return false;
  }
  if (IsPrivateUse(cp)) return false;
  out = cp;
  return true;
}

bool HasGb18030() { return IsValidCodePage(kGb18030CodePage) != FALSE; }

bool DecodeGb18030(std::string_view bytes, std::string& out) {
  if (bytes.empty()) return true;
  if (!HasGb18030()) {
    // Wine: the GBK part through the code page 936 tables, where a byte
    // that starts no character decodes to U+FFFD.
    const std::string text =
        GbkToUtf8({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
    std::string replacement;
    AppendUtf8(replacement, kReplacementCharacter);
    if (text.find(replacement) != std::string::npos) return false;
    out += text;
    return true;
  }
  if (bytes.size() > static_cast<std::size_t>(INT_MAX / 2)) return false;
  const int length = static_cast<int>(bytes.size());
  const int units =
      MultiByteToWideChar(kGb18030CodePage, MB_ERR_INVALID_CHARS, bytes.data(), length, nullptr, 0);
  if (units <= 0) return false;
  std::wstring wide(static_cast<std::size_t>(units), L'\0');
  if (MultiByteToWideChar(kGb18030CodePage, MB_ERR_INVALID_CHARS, bytes.data(), length, wide.data(),
                          units) != units) {
    return false;
  }
  // Windows' wide characters are UTF-16 code units in little-endian order.
  const DecodedText decoded = Utf16ToUtf8(
      std::string_view(reinterpret_cast<const char*>(wide.data()), wide.size() * sizeof(wchar_t)),
      ByteOrder::LittleEndian);
  if (!decoded.complete) return false;
  out += decoded.utf8;
  return true;
}

std::size_t EncodeCharacter(char32_t code_point, std::uint8_t (&out)[2]) {
  if (code_point > 0x10FFFF || (code_point >= 0xD800 && code_point <= 0xDFFF) ||
      IsPrivateUse(code_point)) {
    return 0;
  }
  wchar_t wide[2];
  int units = 1;
  if (code_point >= 0x10000) {
    wide[0] = static_cast<wchar_t>(0xD800 + ((code_point - 0x10000) >> 10));
    wide[1] = static_cast<wchar_t>(0xDC00 + ((code_point - 0x10000) & 0x3FF));
    units = 2;
  } else {
    wide[0] = static_cast<wchar_t>(code_point);
  }
  char encoded[4];
  BOOL used_default = FALSE;
  // Without WC_NO_BEST_FIT_CHARS Windows would write a look-alike (an "A"
  // for an "Å"), which would silently change a module's name.
  const int written = WideCharToMultiByte(kCodePage, WC_NO_BEST_FIT_CHARS, wide, units, encoded,
                                          sizeof encoded, nullptr, &used_default);
  if (written < 1 || written > 2 || used_default) return 0;
  for (int i = 0; i < written; ++i) out[i] = static_cast<std::uint8_t>(encoded[i]);
  return static_cast<std::size_t>(written);
}

}  // namespace vorlanth::gbk_backend
