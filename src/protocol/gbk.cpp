/*
 * Walks GBK, GB18030 and UTF-8 text and leaves the character tables to gbk_backend. GbkToUtf8 and
 * Utf8ToGbk go character by character and substitute what cannot be converted, while Gb18030ToUtf8
 * goes line by line and stops at the first line that fails.
 */
#include "protocol/gbk.h"

#include "protocol/unicode.h"

namespace vorlanth {
namespace {

bool IsLeadByte(std::uint8_t byte) { return byte >= 0x81 && byte <= 0xFE; }

}  // namespace

std::string GbkToUtf8(std::span<const std::uint8_t> gbk) {
  std::string out;
  // Two GBK bytes become at most three in UTF-8; this is only a reservation, and the string can
  // still grow.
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
      // For 81 20 the pair fails, 81 becomes U+FFFD, and 20 is then read as a space.
      ++pos;
    }
  }
  return out;
}

DecodedText Gb18030ToUtf8(std::string_view bytes) {
  DecodedText decoded;
  decoded.utf8.reserve(bytes.size() * 3 / 2);
  std::size_t start = 0;
  while (start < bytes.size()) {
    std::size_t end = bytes.find_first_of("\r\n", start);
    if (end == std::string_view::npos) {
      end = bytes.size();
    } else {
      // The whole && chain is the condition: in "a\r\nb" `end` goes from 1 to 3, so the line break
      // is converted with its line.
      end += bytes[end] == '\r' && end + 1 < bytes.size() && bytes[end + 1] == '\n' ? 2 : 1;
    }
    if (!gbk_backend::DecodeGb18030(bytes.substr(start, end - start), decoded.utf8)) {
      decoded.complete = false;
      return decoded;
    }
    start = end;
  }
  return decoded;
}

std::vector<std::uint8_t> Utf8ToGbk(std::string_view utf8) {
  std::vector<std::uint8_t> out;
  out.reserve(utf8.size());
  std::size_t pos = 0;
  while (pos < utf8.size()) {
    char32_t cp;
    const std::size_t length = DecodeUtf8(utf8, pos, cp);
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
    // With two two-byte characters and a limit of 3, the second would end at 4, so the result is
    // 2.
    if (pos + length > limit || pos + length > gbk.size()) break;
    pos += length;
  }
  return pos;
}

}  // namespace vorlanth
