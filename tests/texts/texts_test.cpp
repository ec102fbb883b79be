#include "texts/texts.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

namespace vorlanth::texts {
namespace {

constexpr Language kLanguages[] = {Language::Chinese, Language::English};

std::vector<std::string> PlaceholdersIn(std::string_view text) {
  std::vector<std::string> found;
  for (const char* placeholder : {"{1}", "{2}", "{3}"}) {
    if (text.find(placeholder) != std::string_view::npos) found.emplace_back(placeholder);
  }
  return found;
}

// The one row that may leave a placeholder out: in English an outcome's
// report word is its text, so --help names it once.
bool MayLeaveOutAPlaceholder(Txt key) { return key == Txt::HelpOutcomeWord; }

TEST(TextCatalog, EveryRowHasEveryLanguageWithTheSamePlaceholders) {
  for (const TextRow& row : AllTexts()) {
    SCOPED_TRACE(std::string(row.chinese));
    for (const Language language : kLanguages) {
      EXPECT_FALSE(row.In(language).empty());
      if (MayLeaveOutAPlaceholder(row.key)) continue;
      EXPECT_EQ(PlaceholdersIn(row.In(language)), PlaceholdersIn(row.chinese));
    }
    EXPECT_EQ(row.chinese.find("{0}"), std::string_view::npos)
        << "only an English text quotes the Chinese one";
  }
}

// The window's texts of one moment are told apart by their Chinese words,
// which the command line's -v lines repeat: no two window rows share them.
TEST(TextCatalog, NoTwoWindowTextsShareTheirChineseWords) {
  std::set<std::string_view> seen;
  for (const TextRow& row : AllTexts()) {
    if (row.key > Txt::StatusResetFailed) break;
    EXPECT_TRUE(seen.insert(row.chinese).second) << row.chinese;
  }
}

TEST(Text, FillsInTheArgumentsAndQuotesTheChineseForZero) {
  const struct {
    const char* name;
    Language language;
    Txt key;
    std::vector<std::string> args;
    std::string text;
  } cases[] = {
      {"no placeholder", Language::Chinese, Txt::StatusSearching, {}, "正在检索......"},
      {"one, in Chinese",
       Language::Chinese,
       Txt::StatusSearchDone,
       {"255"},
       "检索完成，共检测设备255个。"},
      {"one, in English",
       Language::English,
       Txt::StatusSearchDone,
       {"3"},
       "Search done: 3 module(s)."},
      {"three in their order",
       Language::English,
       Txt::SharedIpWarning,
       {"10.0.0.3", "CLOCK 3", "0A:0B:0C:0D:00:03"},
       "Warning: IP address 10.0.0.3 is held by another module in the list (CLOCK 3, MAC "
       "0A:0B:0C:0D:00:03). Configure anyway?"},
      {"the same one twice",
       Language::English,
       Txt::IdAndMacDisagree,
       {"A", "B", "C"},
       "its id A and its mac B name two modules: the module with ID A has module MAC C"},
      {"an argument that looks like a placeholder stays",
       Language::English,
       Txt::SocketReceiveError,
       {"{2}"},
       "receive error: {2}"},
      {"English quoting the Chinese words",
       Language::English,
       Txt::BadIp,
       {},
       "wrong IP address (IP地址输入错误！)"},
      {"the Chinese of the same row", Language::Chinese, Txt::BadIp, {}, "IP地址输入错误！"},
      {"a missing argument is empty",
       Language::Chinese,
       Txt::SocketDatagramDropped,
       {"2"},
       "接收数据处理出错（第 2 次）："},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> args = c.args;
    args.resize(3);
    EXPECT_EQ(Text(c.language, c.key, args[0], args[1], args[2]), c.text);
  }
}

TEST(Text, AKeyOutsideTheCatalogGivesNothing) {
  EXPECT_EQ(Text(Language::Chinese, static_cast<Txt>(AllTexts().size())), "");
}

TEST(LanguageNamed, KnowsZhAndEnOnly) {
  EXPECT_EQ(LanguageNamed("zh"), Language::Chinese);
  EXPECT_EQ(LanguageNamed("en"), Language::English);
  for (const char* other : {"", "EN", "fr", "en_US", "zh_CN"}) {
    SCOPED_TRACE(other);
    EXPECT_EQ(LanguageNamed(other), std::nullopt);
  }
}

TEST(LanguageOfLocale, FollowsTheFirstLocaleVariableThatIsSet) {
  const struct {
    const char* lc_all;
    const char* lc_messages;
    const char* lang;
    Language expected;
  } cases[] = {
      {nullptr, nullptr, nullptr, Language::English},
      {nullptr, nullptr, "zh_CN.UTF-8", Language::Chinese},
      {nullptr, nullptr, "en_US.UTF-8", Language::English},
      {"", "zh_TW.UTF-8", "en_US.UTF-8", Language::Chinese},
      {"C", "zh_CN.UTF-8", "zh_CN.UTF-8", Language::English},
      {"zh_CN.GB18030", nullptr, "C", Language::Chinese},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.lc_all ? c.lc_all : "-") + "/" +
                 (c.lc_messages ? c.lc_messages : "-") + "/" + (c.lang ? c.lang : "-"));
    EXPECT_EQ(LanguageOfLocale(c.lc_all, c.lc_messages, c.lang), c.expected);
  }
}

}  // namespace
}  // namespace vorlanth::texts
