#include "protocol/gbk.h"

namespace vorlanth {
namespace {

constexpr char32_t kReplacementCharacter = 0xFFFD;

bool IsLeadByte(std::uint8_t byte) { return byte >= 0x81 && byte <= 0xFE; }

void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// Reads one UTF-8 sequence at `pos`. On success stores the code point and
// returns its length; on malformed input returns 0.
std::size_t ReadUtf8(std::string_view text, std::size_t pos, char32_t& cp) {
  const auto lead = static_cast<std::uint8_t>(text[pos]);
  std::size_t length;
  char32_t min_value;
  if (lead < 0x80) {
    cp = lead;
    return 1;
  } else if ((lead & 0xE0) == 0xC0) {
    length = 2, cp = lead & 0x1F, min_value = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, cp = lead & 0x0F, min_value = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, cp = lead & 0x07, min_value = 0x10000;
  } else {
    return 0;
  }
  if (text.size() - pos < length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    const auto next = static_cast<std::uint8_t>(text[pos + i]);
    if ((next & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (next & 0x3F);
  }
  if (cp < min_value || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return length;
}

}  // namespace

std::string GbkToUtf8(std::span<const std::uint8_t> gbk) {
  std::string out;
  out.reserve(gbk.size() * 3 / 2);
  std::size_t pos = 0;
  while (pos < gbk.size()) {
    const std::uint8_t byte = gbk[pos];
    if (byte < 0x80) {
      out += static_cast<char>(byte);
      ++pos;
      continue;
    }
    const std::size_t length = IsLeadByte(byte) ? 2 : 1;
    char32_t cp;
    if (pos + length <= gbk.size() && gbk_backend::DecodeCharacter(gbk.subspan(pos, length), cp)) {
      AppendUtf8(out, cp);
      pos += length;
    } else {
      AppendUtf8(out, kReplacementCharacter);
      ++pos;
    }
  }
  return out;
}

std::vector<std::uint8_t> Utf8ToGbk(std::string_view utf8) {
  std::vector<std::uint8_t> out;
  out.reserve(utf8.size());
  std::size_t pos = 0;
  while (pos < utf8.size()) {
    char32_t cp;
    const std::size_t length = ReadUtf8(utf8, pos, cp);
    if (length == 0) {
      out.push_back('?');
      ++pos;
      continue;
    }
    pos += length;
    if (cp < 0x80) {
      out.push_back(static_cast<std::uint8_t>(cp));
      continue;
    }
    std::uint8_t encoded[2];
    const std::size_t written = gbk_backend::EncodeCharacter(cp, encoded);
    if (written == 0) {
      out.push_back('?');
    } else {
      out.insert(out.end(), encoded, encoded + written);
    }
  }
  return out;
}

std::size_t GbkWholeCharacterPrefix(std::span<const std::uint8_t> gbk, std::size_t limit) {
  std::size_t pos = 0;
  while (pos < gbk.size()) {
    const std::size_t length = IsLeadByte(gbk[pos]) ? 2 : 1;
    if (pos + length > limit || pos + length > gbk.size()) break;
    pos += length;
  }
  return pos;
}

}  // namespace vorlanth
