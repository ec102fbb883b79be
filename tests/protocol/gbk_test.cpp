/*
 * Pins down, through tables of inputs and expected outputs, how GBK and GB18030 bytes turn into
 * UTF-8 and how text goes back to GBK. The GBK conversions put a replacement where they cannot
 * convert and carry on, while the GB18030 reader stops at a bad byte and reports it through a
 * flag. The GB18030 cases share one case type and one checking helper, and those that need
 * platform tables ask the backend first.
 */
#include "protocol/gbk.h"

#include <gtest/gtest.h>

#include "support/frame_builders.h"

namespace vorlanth {
namespace {

using testing::Bytes;

const std::string kReplacement = "\xEF\xBF\xBD";  // U+FFFD

// A bad byte costs one replacement and uses up one byte: 0xAA 0xA1 gives two, and after a failed
// 0x81 the space is still read as itself.
TEST(GbkDecode, TableOfByteSequences) {
  const struct {
    const char* name;
    Bytes gbk;
    std::string utf8;
  } cases[] = {
      {"ASCII", {'S', 'N', 'T', 'P', '_', '1'}, "SNTP_1"},
      {"two-byte characters", {0xD6, 0xD0, 0xCE, 0xC4}, "中文"},
      {"ideographic space", {0xA1, 0xA1}, "\u3000"},
      {"code page 936 euro", {0x80}, "€"},
      {"invalid byte keeps the next letter", {0xFF, 'A'}, kReplacement + "A"},
      {"lead byte with bad trail keeps the trail", {0x81, ' ', 'B'}, kReplacement + " B"},
      {"cut-off lead at the end", {'A', 0xD6}, "A" + kReplacement},
      {"bad pair between good characters",
       {0xD6, 0xD0, 0xFF, 0xCE, 0xC4},
       "中" + kReplacement + "文"},
      {"user-defined area is no character", {0xAA, 0xA1}, kReplacement + kReplacement},
      {"empty", {}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(GbkToUtf8(c.gbk), c.utf8);
  }
}

// A well-formed character without a GBK form gives one ?, however many UTF-8 bytes it has, as the
// four-byte emoji shows. Malformed input gives one ? per byte, so 0xC0 0xAF gives two.
TEST(GbkEncode, TableOfTexts) {
  const struct {
    const char* name;
    std::string utf8;
    Bytes gbk;
  } cases[] = {
      {"ASCII", "Clock 7", {'C', 'l', 'o', 'c', 'k', ' ', '7'}},
      {"Chinese", "中文", {0xD6, 0xD0, 0xCE, 0xC4}},
      {"no GBK form becomes ?", "A😀B", {'A', '?', 'B'}},
      {"Korean Hangul becomes ?", "한", {'?'}},
      {"private use becomes ?", "\uE000", {'?'}},
      {"malformed UTF-8 byte by byte", "A\xC3", {'A', '?'}},
      {"stray continuation bytes", "\x80\x80Z", {'?', '?', 'Z'}},
      {"overlong encoding", "\xC0\xAF", {'?', '?'}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Utf8ToGbk(c.utf8), c.gbk);
  }
}

TEST(GbkRoundTrip, CommonNamesSurvive) {
  for (const std::string text : {"一号楼大厅子钟", "SNTP_MODULE11", "机房-3F №2"}) {
    SCOPED_TRACE(text);
    EXPECT_EQ(GbkToUtf8(Utf8ToGbk(text)), text);
  }
}

struct Gb18030Case {
  const char* name;
  std::string bytes;
  std::string utf8;
  // False means decoding stopped early; utf8 then holds just the lines before the bad one, without
  // good characters that precede the bad byte on its own line.
  bool complete;
};

void ExpectDecoded(const Gb18030Case& c) {
  SCOPED_TRACE(c.name);
  const DecodedText decoded = Gb18030ToUtf8(c.bytes);
  EXPECT_EQ(decoded.utf8, c.utf8);
  EXPECT_EQ(decoded.complete, c.complete);
}

TEST(Gb18030Decode, ReadsWholeTextsAndStopsBeforeTheLineOfABadByte) {
  const Gb18030Case cases[] = {
      {"ascii", "id,name\r\n", "id,name\r\n", true},
      {"two-byte characters", "\xD6\xD0\xCE\xC4", "中文", true},
      {"empty", "", "", true},
      {"a bad byte ends it before its line", "a\r\nb\n\xD6\xD0\xFF\nc", "a\r\nb\n", false},
      {"a lone CR ends a line", "a\r\xFF", "a\r", false},
      {"a lead byte cut off by the line end", "a\n\xD6\nb", "a\n", false},
      {"a lead byte cut off by the end", "\xD6", "", false},
      {"a four-byte character cut short", "ok\n\x81\x30\x81", "ok\n", false},
  };
  for (const auto& c : cases) ExpectDecoded(c);
}

TEST(Gb18030Decode, ReadsWhatGbkHasNotWhereThePlatformHasItsTables) {
  if (!gbk_backend::HasGb18030()) GTEST_SKIP() << "no code page 54936 here (Wine)";
  const Gb18030Case cases[] = {
      {"four-byte characters", "\x81\x30\x81\x30|\x94\x39\xFC\x36", "\u0080|\U0001F600", true},
      {"the euro sign of GB18030", "\xA2\xE3", "€", true},
      {"0x80 is no GB18030 character", "ok\n\x80", "ok\n", false},
  };
  for (const auto& c : cases) ExpectDecoded(c);
}

TEST(GbkWholeCharacterPrefix, NeverSplitsATwoByteCharacter) {
  // 0xD0 and 0xC4 are trail bytes here but could also be lead bytes, so the byte at the cut does
  // not tell by itself whether a character is split. Limit 5 falls inside the last pair and gives
  // 4.
  const Bytes text = {'A', 0xD6, 0xD0, 'B', 0xCE, 0xC4};
  const struct {
    std::size_t limit, length;
  } cases[] = {{0, 0}, {1, 1}, {2, 1}, {3, 3}, {4, 4}, {5, 4}, {6, 6}, {100, 6}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.limit);
    EXPECT_EQ(GbkWholeCharacterPrefix(text, c.limit), c.length);
  }
  // A lead byte with nothing after it is not a whole character.
  EXPECT_EQ(GbkWholeCharacterPrefix(Bytes{'A', 0xD6}, 64), 1u);
}

}  // namespace
}  // namespace vorlanth
