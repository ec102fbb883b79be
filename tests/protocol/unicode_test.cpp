/*
 * Checks the UTF-8 and UTF-16 helpers against tables of literal bytes, so that a failure points to
 * one input. The decoder comes first: it reports a character by its length in bytes and a refusal
 * by 0. The encoder test leans on it by reading back what was appended. The remaining tests ask
 * for byte offsets into a string, or for converted text with a flag that tells whether the whole
 * input was used.
 */
#include "protocol/unicode.h"

#include <gtest/gtest.h>

namespace vorlanth {
namespace {

TEST(Utf8Decode, ReadsWellFormedSequencesAndRefusesEveryOtherKind) {
  const struct {
    const char* name;
    std::string_view text;
    std::size_t length;  // 0: refused
    char32_t code_point;
  } cases[] = {
      {"ascii", "A", 1, U'A'},
      {"zero byte", std::string_view("\0", 1), 1, 0},
      {"two bytes", "\xC3\xA9", 2, 0xE9},
      {"three bytes", "中", 3, 0x4E2D},
      {"four bytes", "\xF0\x9F\x95\x90", 4, 0x1F550},
      {"largest code point", "\xF4\x8F\xBF\xBF", 4, 0x10FFFF},
      {"only the first character is read", "ab", 1, U'a'},
      {"stray continuation byte", "\x80", 0, 0},
      {"overlong two bytes", "\xC0\xAF", 0, 0},
      {"overlong three bytes", "\xE0\x80\xAF", 0, 0},
      {"overlong four bytes", "\xF0\x80\x80\xAF", 0, 0},
      {"surrogate", "\xED\xA0\x80", 0, 0},
      {"past U+10FFFF", "\xF4\x90\x80\x80", 0, 0},
      {"lead byte of no sequence", "\xF8\x88\x80\x80\x80", 0, 0},
      {"cut off by the end", "\xE4\xB8", 0, 0},
      {"cut off by another byte", "\xE4\x41\x42", 0, 0},
      {"gbk bytes", "\xD7\xD3", 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    char32_t code_point = 0;
    EXPECT_EQ(DecodeUtf8(c.text, 0, code_point), c.length);
    // The code point is compared only where a length came back; after a refusal nothing is asked
    // of it.
    if (c.length > 0) {
      EXPECT_EQ(code_point, c.code_point);
    }
  }
}

TEST(Utf8Encode, WritesWhatTheDecoderReadsBackAtEveryLengthsEdge) {
  // The length changes between 0x7F and 0x80, 0x7FF and 0x800, 0xFFFF and 0x10000; 0xD7FF and
  // 0xE000 sit on either side of the surrogates.
  for (const char32_t code_point :
       {0x00, 0x7F, 0x80, 0x7FF, 0x800, 0xD7FF, 0xE000, 0xFFFD, 0xFFFF, 0x10000, 0x10FFFF}) {
    SCOPED_TRACE(static_cast<unsigned>(code_point));
    std::string text;
    AppendUtf8(text, code_point);
    char32_t back = 0;
    // A length equal to the whole size shows that exactly one character was appended, with no byte
    // left over.
    EXPECT_EQ(DecodeUtf8(text, 0, back), text.size());
    EXPECT_EQ(back, code_point);
  }
}

TEST(Utf8Check, FindsTheFirstByteOfNoCharacter) {
  const struct {
    std::string_view text;
    // A cut-off sequence is reported at its lead byte: 中 fills bytes 0 to 2, so the broken one
    // behind it gives 3.
    std::size_t offset;
  } cases[] = {
      {"", std::string_view::npos},
      {"子钟 1", std::string_view::npos},
      {"ab\xD7\xD3", 2},
      {"中\xE4\xB8", 3},
      {"\x80", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(FirstByteNotUtf8(c.text), c.offset);
  }
}

TEST(Utf8LastCharacter, StartsBeforeTheTrailingContinuationBytesAndTheirLead) {
  const struct {
    std::string_view text;
    // The walk back stops at the first byte that is no continuation byte, whatever it is, so "a"
    // followed by two stray ones gives 0.
    std::size_t start;
  } cases[] = {
      {"", 0}, {"a", 0}, {"ab", 1}, {"a中", 1}, {"中", 0}, {"\x80\x80", 0}, {"a\x80\x80", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(LastCharacterStart(c.text), c.start);
  }
}

TEST(Utf16Decode, ReadsBothByteOrdersAndStopsAtWhatIsNoCharacter) {
  using std::string_view_literals::operator""sv;
  // The sv suffix keeps the zero bytes at which a plain C string would end. In the surrogate row
  // 3D D8 50 DD reads as D83D DD50, which is 0x10000 + 0x3D * 0x400 + 0x150 = 0x1F550.
  const struct {
    const char* name;
    std::string_view bytes;
    ByteOrder order;
    std::string utf8;
    bool complete;
  } cases[] = {
      {"little endian", "i\0d\0-N"sv, ByteOrder::LittleEndian, "id中", true},
      {"big endian", "\0i\0dN-"sv, ByteOrder::BigEndian, "id中", true},
      {"surrogate pair", "\x3D\xD8\x50\xDD"sv, ByteOrder::LittleEndian, "\xF0\x9F\x95\x90", true},
      {"empty", ""sv, ByteOrder::LittleEndian, "", true},
      {"lone high surrogate at the end", "a\0\x3D\xD8"sv, ByteOrder::LittleEndian, "a", false},
      {"high surrogate before a letter",
       "\x3D\xD8"
       "b\0"sv,
       ByteOrder::LittleEndian, "", false},
      {"lone low surrogate",
       "a\0\x50\xDD"
       "b\0"sv,
       ByteOrder::LittleEndian, "a", false},
      {"odd byte at the end", "a\0b"sv, ByteOrder::LittleEndian, "a", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const DecodedText decoded = Utf16ToUtf8(c.bytes, c.order);
    EXPECT_EQ(decoded.utf8, c.utf8);
    EXPECT_EQ(decoded.complete, c.complete);
  }
}

TEST(UnicodeTest, AWriterInPiecesHoldsBackOnlyASequenceTheNextBytesMayComplete) {
  const struct {
    std::string_view text;
    std::size_t complete;
  } cases[] = {
      {"", 0},
      {"abc", 3},
      {"子钟", 6},
      {"a\xE5\xAD", 1},         // two of three bytes of 子
      {"a\xE5", 1},             // its lead byte alone
      {"\xF0\x9F\x95", 0},      // three of four
      {"a\x80", 2},             // a stray continuation byte: nothing to wait for
      {"\xE5\xAD\x90\xC3", 3},  // 子 and the lead of a two-byte sequence
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(CompleteUtf8Prefix(c.text), c.complete);
  }
}

}  // namespace
}  // namespace vorlanth
