#include "protocol/text_input.h"

#include <limits>

#include "protocol/gbk.h"
#include "protocol/unicode.h"

namespace vorlanth {
namespace {

constexpr char kQuote = '"';
constexpr char kFieldSeparator = '.';

bool IsBlank(char c) {
  const auto code = static_cast<unsigned char>(c);
  return code >= 1 && code <= 32;
}

// Where char is signed, UTF-8 bytes from 0x80 up are negative; without the cast they would compare
// as 32 or less and end the field.
bool EndsField(char c) { return static_cast<unsigned char>(c) <= 32 || c == kFieldSeparator; }

std::string_view WithoutTrailingBlanks(std::string_view text) {
  while (!text.empty() && static_cast<unsigned char>(text.back()) <= 32) text.remove_suffix(1);
  return text;
}

// Cuts a whole UTF-8 character, so a multi-byte one isn't left in half; an empty text stays empty.
void DropLastCharacter(std::string& text) { text.resize(LastCharacterStart(text)); }

// Reads the quoted field that starts at text[pos] (a quote) and leaves pos
// just after its closing quote, or at the end when there is none.
std::string TakeQuotedField(std::string_view text, std::size_t& pos) {
  std::string field;
  ++pos;
  for (;;) {
    const std::size_t quote = text.find(kQuote, pos);
    if (quote == std::string_view::npos) {
      field.append(text.substr(pos));
      pos = text.size();
      DropLastCharacter(field);
      return field;
    }
    field.append(text.substr(pos, quote - pos));
    // A doubled quote is one literal quote and the field goes on after it: "a""b" gives a"b.
    if (quote + 1 < text.size() && text[quote + 1] == kQuote) {
      field += kQuote;
      pos = quote + 2;
      continue;
    }
    pos = quote + 1;
    return field;
  }
}

std::optional<std::uint32_t> ReadHexDigits(std::string_view digits) {
  constexpr int kMostSignificantDigits = 8;
  std::uint32_t value = 0;
  int significant = 0;
  for (const char c : digits) {
    const int digit = HexDigitValue(c);
    if (digit < 0) return std::nullopt;
    // Leading zeros don't use up the eight digits, so 0000000001 is accepted. With at most eight
    // counted digits, the shift below can't push a set bit out of the 32.
    if (value == 0 && digit == 0) continue;
    if (++significant > kMostSignificantDigits) return std::nullopt;
    value = value << 4 | static_cast<std::uint32_t>(digit);
  }
  return value;
}

std::optional<std::int32_t> ReadDecimalDigits(std::string_view digits, bool negative) {
  // One past the largest magnitude, so the loop never overflows.
  constexpr std::int64_t kCap = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 2;
  std::int64_t value = 0;
  for (const char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
    if (value >= kCap) return std::nullopt;
  }
  // The sign is applied before the range test because the lower bound reaches one further:
  // 2147483648 passes only with a minus.
  if (negative) value = -value;
  if (value < std::numeric_limits<std::int32_t>::min() ||
      value > std::numeric_limits<std::int32_t>::max()) {
    return std::nullopt;
  }
  return static_cast<std::int32_t>(value);
}

std::optional<std::int32_t> ReadInRange(std::string_view text, std::int32_t low,
                                        std::int32_t high) {
  const auto value = ReadInteger(text);
  if (!value || *value < low || *value > high) return std::nullopt;
  return value;
}

}  // namespace

int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::vector<std::string> SplitAddressFields(std::string_view text) {
  text = text.substr(0, text.find('\0'));
  std::vector<std::string> fields;
  std::size_t pos = 0;
  while (pos < text.size() && IsBlank(text[pos])) ++pos;
  // Blanks are skipped and a zero byte has ended the text by now, so each pass stands on a quote,
  // a dot or a field character and moves on. A dot here gives an empty field before it is
  // consumed, as at the second dot of 1..2.
  while (pos < text.size()) {
    if (text[pos] == kQuote) {
      fields.push_back(TakeQuotedField(text, pos));
    } else {
      const std::size_t start = pos;
      while (pos < text.size() && !EndsField(text[pos])) ++pos;
      fields.emplace_back(text.substr(start, pos - start));
    }
    while (pos < text.size() && IsBlank(text[pos])) ++pos;
    if (pos < text.size() && text[pos] == kFieldSeparator) {
      // Only a dot that is the very last character adds a field: "1." gives two fields, but "1. "
      // with a blank after the dot gives one.
      if (pos + 1 == text.size()) fields.emplace_back();
      do {
        ++pos;
      } while (pos < text.size() && IsBlank(text[pos]));
    }
  }
  return fields;
}

std::optional<std::int32_t> ReadInteger(std::string_view text) {
  std::size_t pos = 0;
  while (pos < text.size() && text[pos] == ' ') ++pos;
  bool negative = false;
  if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
    negative = text[pos] == '-';
    ++pos;
  }
  bool hex = false;
  if (pos < text.size() && (text[pos] == '$' || text[pos] == 'x' || text[pos] == 'X')) {
    hex = true;
    pos += 1;
  } else if (pos + 1 < text.size() && text[pos] == '0' &&
             (text[pos + 1] == 'x' || text[pos + 1] == 'X')) {
    hex = true;
    pos += 2;
  }
  const std::string_view digits = text.substr(pos);
  // Both digit readers would return 0 for no digits, so a lone sign or prefix has to be turned
  // away here.
  if (digits.empty()) return std::nullopt;
  if (!hex) return ReadDecimalDigits(digits, negative);

  const auto bits = ReadHexDigits(digits);
  if (!bits) return std::nullopt;
  // Negating in unsigned arithmetic wraps as the 32-bit value does.
  return static_cast<std::int32_t>(negative ? 0u - *bits : *bits);
}

std::optional<Ipv4Address> ReadAddress(std::string_view text) {
  const auto fields = SplitAddressFields(text);
  if (fields.size() != kAddressLength) return std::nullopt;
  Ipv4Address address{};
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const auto number = ReadInRange(fields[i], 0, 255);
    if (!number) return std::nullopt;
    address[i] = static_cast<std::uint8_t>(*number);
  }
  return address;
}

std::optional<std::int32_t> ReadInterval(std::string_view text) {
  return ReadInRange(text, 0, kLargestInterval);
}

std::vector<std::uint8_t> ModuleNameBytes(std::string_view name_text) {
  return Utf8ToGbk(WithoutTrailingBlanks(name_text));
}

NameFault ModuleNameFault(std::string_view name_text) {
  const std::string_view name = WithoutTrailingBlanks(name_text);
  const std::vector<std::uint8_t> bytes = Utf8ToGbk(name);
  if (GbkToUtf8(bytes) != name) return NameFault::NotGbk;
  if (bytes.size() > kNameLength) return NameFault::TooLong;
  return NameFault::None;
}

}  // namespace vorlanth
