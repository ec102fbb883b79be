/*
 * Checks the CSV code on short texts written out byte by byte. Reading is tested from text to
 * records, each with the line it starts on, or to an error with its line; the choice of separator
 * is tested apart from it. Writing is tested against the exact bytes and then by reading them
 * back, so the two halves must agree on quoting and on the guard for formulas. The tests share no
 * state and touch no files.
 */
#include "cli/plan/csv.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace vorlanth::cli {
namespace {

using ::testing::ElementsAre;
using Fields = std::vector<std::string>;

TEST(CsvReadTest, ReadsTheQuotingRulesOfSpreadsheetFiles) {
  const struct {
    const char* name;
    std::string_view text;
    std::vector<Fields> records;
    std::vector<int> lines;
  } cases[] = {
      {"plain fields", "a,b,c\n", {{"a", "b", "c"}}, {1}},
      {"no line break at the end", "a,b", {{"a", "b"}}, {1}},
      {"crlf line ends", "a,b\r\nc,d\r\n", {{"a", "b"}, {"c", "d"}}, {1, 2}},
      {"lone cr line ends", "a\rb\r", {{"a"}, {"b"}}, {1, 2}},
      {"byte-order mark skipped", "\xEF\xBB\xBFid,x\r\n", {{"id", "x"}}, {1}},
      {"comma inside quotes", "\"a,b\",c\n", {{"a,b", "c"}}, {1}},
      {"doubled quote", "\"say \"\"hi\"\"\",x\n", {{"say \"hi\"", "x"}}, {1}},
      {"line break inside quotes", "\"one\ntwo\",x\nnext\n", {{"one\ntwo", "x"}, {"next"}}, {1, 3}},
      {"crlf inside quotes kept", "\"a\r\nb\"\r\n", {{"a\r\nb"}}, {1}},
      {"empty fields", ",,\n", {{"", "", ""}}, {1}},
      {"empty quoted field", "\"\",x\n", {{"", "x"}}, {1}},
      {"blank lines left out", "a\n\n\r\nb\n", {{"a"}, {"b"}}, {1, 4}},
      {"quote inside an unquoted field taken as it stands", "a\"b,c\n", {{"a\"b", "c"}}, {1}},
      {"chinese text", "一号楼,钟\n", {{"一号楼", "钟"}}, {1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const CsvDocument document = ReadCsv(c.text);
    EXPECT_FALSE(document.error);
    // Fields and line numbers are taken apart so that each list is compared whole, and a failure
    // shows all of it.
    std::vector<Fields> records;
    std::vector<int> lines;
    for (const auto& record : document.records) {
      records.push_back(record.fields);
      lines.push_back(record.line);
    }
    EXPECT_EQ(records, c.records);
    EXPECT_EQ(lines, c.lines);
  }
}

TEST(CsvReadTest, ReportsTheLineOfABrokenQuote) {
  const struct {
    const char* name;
    std::string_view text;
    CsvError::Problem problem;
    int line;
  } cases[] = {
      {"no closing quote", "a\nb,\"open\nmore\n", CsvError::Problem::UnclosedQuote, 2},
      {"text after the closing quote", "a\n\"x\"y,z\n", CsvError::Problem::TextAfterQuote, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const CsvDocument document = ReadCsv(c.text);
    // Ends the test if there is no error, since the lines below dereference it.
    ASSERT_TRUE(document.error);
    EXPECT_EQ(document.error->problem, c.problem);
    EXPECT_EQ(document.error->line, c.line);
  }
}

TEST(CsvReadTest, TakesTheSeparatorTheHeaderLineHoldsMostOf) {
  // The first row has two commas in its header and three semicolons in the line after it; the
  // comma wins because the header alone counts. In the quoted case three semicolons are inside
  // quotes and two commas outside, so the comma wins again.
  const struct {
    const char* name;
    std::string_view text;
    char separator;
  } cases[] = {
      {"commas", "id,mac,name\r\na;b;c;d\r\n", ','},
      {"semicolons", "id;mac;name\r\n", ';'},
      {"tabs", "id\tmac\tname\n", '\t'},
      {"only one column", "id\n", ','},
      {"empty", "", ','},
      {"separators inside quotes do not count", "\"a;b;c\",id,\"x;y\"\n", ','},
      {"a quoted line break does not end the line", "\"a\nb\";c;d\n", ';'},
      {"a tie goes to the comma", "a,b;c\n", ','},
      {"after a byte-order mark",
       "\xEF\xBB\xBF"
       "id;ip\n",
       ';'},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CsvSeparatorOf(c.text), c.separator);
  }
}

TEST(CsvReadTest, ReadsSemicolonsAndTabsWithTheSameQuoting) {
  const CsvDocument semicolons = ReadCsv("a;\"b;c\";\"d,e\";f,g\n", ';');
  ASSERT_FALSE(semicolons.error);
  ASSERT_EQ(semicolons.records.size(), 1u);
  EXPECT_THAT(semicolons.records[0].fields, ElementsAre("a", "b;c", "d,e", "f,g"));

  // The two tabs in a row enclose an empty field: separators are not run together as blanks would
  // be.
  const CsvDocument tabs = ReadCsv("a\t\"b\tc\"\t\t\"say \"\"hi\"\"\"\r\n", '\t');
  ASSERT_FALSE(tabs.error);
  ASSERT_EQ(tabs.records.size(), 1u);
  EXPECT_THAT(tabs.records[0].fields, ElementsAre("a", "b\tc", "", "say \"hi\""));

  // With a semicolon as separator the comma is ordinary text, and text may not follow a closing
  // quote.
  const CsvDocument comma_after_quote = ReadCsv("\"a\",b\n", ';');
  ASSERT_TRUE(comma_after_quote.error);
  EXPECT_EQ(comma_after_quote.error->problem, CsvError::Problem::TextAfterQuote);
}

TEST(CsvLineTest, CountsEveryKindOfLineEnd) {
  const std::string_view text = "a\r\nb\nc\rd";
  const struct {
    std::size_t offset;
    int line;
  } cases[] = {{0, 1}, {1, 1}, {2, 1}, {3, 2}, {5, 3}, {7, 4}, {8, 4}, {100, 4}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.offset);
    EXPECT_EQ(LineOf(text, c.offset), c.line);
  }
  // A CR that ends the text ends a line.
  EXPECT_EQ(LineOf("a\r", 2), 2);
}

TEST(CsvWriteTest, QuotesOnlyWhatNeedsItAndReadsBackUnchanged) {
  const Fields fields = {"plain", "a,b", "say \"hi\"", "one\ntwo", "", "子钟 1", "cr\r\nlf"};
  const std::string row = CsvRow(fields);
  // The empty field, the space and the Chinese text need no quotes. Line breaks inside a field are
  // kept as they are, and the row itself ends in CRLF.
  EXPECT_EQ(row, "plain,\"a,b\",\"say \"\"hi\"\"\",\"one\ntwo\",,子钟 1,\"cr\r\nlf\"\r\n");
  const CsvDocument back = ReadCsv(row);
  ASSERT_FALSE(back.error);
  ASSERT_EQ(back.records.size(), 1u);
  EXPECT_EQ(back.records[0].fields, fields);
}

TEST(CsvWriteTest, AFormulaIsWrittenBehindItsGuardQuotedAndReadBackAsItWas) {
  // The guard is one apostrophe, put before a cell that starts with a formula character, or with
  // apostrophes followed by one. That second case keeps it reversible: '=1+1 becomes ''=1+1, and
  // taking one off gives back the cell as it was.
  const struct {
    const char* cell;
    const char* written;  // as CsvRow writes it
  } rows[] = {
      {"=1+1", "\"'=1+1\""},
      {"+86", "\"'+86\""},
      {"-3", "\"'-3\""},
      {"@A1", "\"'@A1\""},
      {"|x", "\"'|x\""},
      {"\tA", "\"'\tA\""},
      {"'=1+1", "\"''=1+1\""},  // so that taking a guard off gives it back
      {"''+1", "\"'''+1\""},
      {"'quoted", "\"'quoted\""},  // quoted, but no guard of its own
      {"Hall 1", "Hall 1"},
      {"3/4", "3/4"},  // a value: no form of CSV keeps it from being read as one
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.cell);
    const std::string guarded = WithFormulaGuard(row.cell);
    // The empty second argument leaves off the line end, so the table can hold the cell alone.
    EXPECT_EQ(CsvRow({guarded}, ""), row.written);
    EXPECT_EQ(WithoutFormulaGuard(guarded), row.cell);
  }
}

TEST(Utf8CheckTest, FindsTheLineOfTheFirstByteThatIsNotUtf8) {
  // The GBK case fails at once: D7 opens a two-byte sequence and D3 cannot continue one. E5 AD is
  // two bytes of a three-byte sequence, C0 AF spells a slash in more bytes than it needs, and ED
  // A0 80 would be U+D800, which UTF-8 does not allow.
  const struct {
    const char* name;
    std::string_view text;
    std::optional<int> line;
  } cases[] = {
      {"ascii", "id,name\r\nx,y\r\n", std::nullopt},
      {"chinese", "子钟,一号\n", std::nullopt},
      {"gbk bytes of a spreadsheet saved in the ANSI code page", "id\r\n\xD7\xD3\xD6\xD3\r\n", 2},
      {"cut-off sequence at the end", "a\n\xE5\xAD", 2},
      {"overlong form", "\xC0\xAF", 1},
      {"surrogate", "x\ny\n\xED\xA0\x80", 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FirstLineNotUtf8(c.text), c.line);
  }
}

}  // namespace
}  // namespace vorlanth::cli
