/*
 * Checks the table that turns the program's Chinese texts into the language the window shows.
 * InUiLanguage is given a finished text, its parts already filled in, and finds the entry by the
 * Chinese wording; this is why Chinese texts must be unique and placeholders must agree between
 * languages. The chosen language is state shared by the tests, so InLanguage sets it for one
 * scope. The controller fixture runs real exchanges to gather the status texts that need an entry.
 */
#include "ui/text_catalog.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "support/controller_fixture.h"
#include "support/frame_builders.h"
#include "ui/module_commands.h"
#include "ui/ui_language.h"
#include "ui/window_layout.h"

namespace vorlanth::ui {
namespace {

// The loops below cover just these languages; a new one has to be added here to be checked.
constexpr std::array kLanguages = {UiLanguage::Chinese, UiLanguage::English};

// Chooses a language for one test and gives Chinese back after it.
class InLanguage {
 public:
  explicit InLanguage(UiLanguage language) { UseUiLanguage(language); }
  // Gives back Chinese, not the language chosen before, so nesting two of these would leave the
  // outer scope in Chinese. It also runs when an ASSERT leaves the test early.
  ~InLanguage() { UseUiLanguage(UiLanguage::Chinese); }
  // A copy would reset the language when it is destroyed, while the first object is still in use.
  InLanguage(const InLanguage&) = delete;
  InLanguage& operator=(const InLanguage&) = delete;
};

// Reports a placeholder once, in number order, however often and wherever it stands. "{2} at {1}"
// and "{1}: {2}" both give {1}, {2}, so a translation may reorder its parts but not lose one.
std::vector<std::string> PlaceholdersIn(std::string_view text) {
  std::vector<std::string> found;
  for (const char* placeholder : {"{1}", "{2}", "{3}"}) {
    if (text.find(placeholder) != std::string_view::npos) found.emplace_back(placeholder);
  }
  return found;
}

TEST(TextCatalog, EveryEntryHasEveryLanguageWithTheSamePlaceholders) {
  std::set<std::string_view> keys;
  std::set<std::string_view> sources;
  for (const CatalogEntry& entry : kTextCatalog) {
    SCOPED_TRACE(std::string(entry.key));
    EXPECT_TRUE(keys.insert(entry.key).second) << "a key used twice";
    EXPECT_TRUE(sources.insert(entry.In(UiLanguage::Chinese)).second)
        << "a Chinese text used twice could not be told apart";
    for (const UiLanguage language : kLanguages) {
      EXPECT_FALSE(entry.In(language).empty());
      EXPECT_EQ(PlaceholdersIn(entry.In(language)), PlaceholdersIn(entry.In(UiLanguage::Chinese)));
    }
  }
}

// Every text a filled-in source gives turns into its own entry's text, with
// the same parts, and the Chinese mode leaves it byte for byte.
TEST(TextCatalog, EachFilledInTextTurnsIntoItsOwnEntry) {
  for (const CatalogEntry& entry : kTextCatalog) {
    SCOPED_TRACE(std::string(entry.key));
    // Built straight from the entry's Chinese text, so it does not depend on the language in
    // force. The three values are passed whatever number the entry uses.
    const std::string shown =
        FillIn(entry.In(UiLanguage::Chinese), "10.0.0.3", "CLOCK 3", "0A:0B:0C:0D:00:03");
    for (const UiLanguage language : kLanguages) {
      // Lives for one turn of the loop; Chinese is back before the next turn.
      const InLanguage chosen(language);
      EXPECT_EQ(InUiLanguage(shown),
                FillIn(entry.In(language), "10.0.0.3", "CLOCK 3", "0A:0B:0C:0D:00:03"));
    }
  }
}

TEST(TextCatalog, TextsOutsideTheCatalogStayAsTheyAre) {
  const InLanguage english(UiLanguage::English);
  // The found text without its count is among these: a text has to fit an entry as a whole, and a
  // mere beginning stays untranslated.
  for (const char* text : {"", "SNTP_MODULE11", "192.168.0.200", "Could not bind socket.",
                           "检索完成，共检测设备", "正在检索......!", " "}) {
    SCOPED_TRACE(text);
    EXPECT_EQ(InUiLanguage(text), text);
  }
}

TEST(TextCatalog, EveryTextOfTheLayoutIsInTheCatalog) {
  std::vector<std::string_view> texts;
  for (const ControlEntry& entry : kControls) {
    // Empty texts are skipped because no catalog entry may be empty.
    if (entry.kind != ControlKind::TextBox && !entry.text.empty()) texts.push_back(entry.text);
  }
  texts.insert(texts.end(), kDeviceListHeader.begin(), kDeviceListHeader.end());
  for (const std::string_view text : texts) {
    SCOPED_TRACE(std::string(text));
    EXPECT_TRUE(std::any_of(kTextCatalog.begin(), kTextCatalog.end(), [text](const auto& entry) {
      return entry.In(UiLanguage::Chinese) == text;
    }));
  }
}

class EngineTextsTest : public testing::ControllerTest {
 protected:
  std::vector<std::string> StatusTexts() {
    std::vector<std::string> texts;
    for (const std::string& event : view.Take()) {
      // Cuts off the seven characters of the prefix: "status:abc" gives "abc".
      if (event.starts_with("status:")) texts.push_back(event.substr(7));
    }
    return texts;
  }
};

// The status texts of every way an exchange ends, each in the catalog.
TEST_F(EngineTextsTest, EveryStatusTextIsInTheCatalog) {
  std::vector<std::string> texts;
  const auto collect = [&] {
    const auto more = StatusTexts();
    texts.insert(texts.end(), more.begin(), more.end());
  };
  controller.StartSearch();
  // Nobody answers during these ticks, so the search ends with none found; the next one gets two
  // answers.
  Tick(11);
  collect();
  controller.StartSearch();
  Receive(testing::NumberedModule(1).Datagram());
  Receive(testing::NumberedModule(2).Datagram());
  Tick(11);
  collect();
  table.Select(1);
  // The settings come from the row's own texts, taken through the same check as typed ones. The
  // dereference relies on the simulated record passing that check.
  const ModuleSettings settings = *CheckBoxTexts(BoxTextsOf(table.Row(1))).settings;
  controller.StartConfigure(settings);
  Receive(testing::NumberedModule(1, REPLY_CONFIGURE).Datagram());
  collect();
  controller.StartConfigure(settings);
  // This time no answer is received, and the ticks carry the command to its failure text.
  Tick(40);
  collect();
  controller.StartFactoryReset();
  Receive(testing::NumberedModule(1, REPLY_FACTORY_RESET).Datagram());
  collect();
  controller.StartFactoryReset();
  Tick(40);
  collect();
  ASSERT_EQ(controller.Mode(), ExchangeMode::Idle);

  // Chosen after the collecting, as InUiLanguage looks texts up by their Chinese wording.
  const InLanguage english(UiLanguage::English);
  // A set, because starting the same exchange twice gives its opening text twice. Three for the
  // search and three for each of two commands make 9.
  std::set<std::string> distinct(texts.begin(), texts.end());
  EXPECT_EQ(distinct.size(), 9u) << "searching, none found, found, and three for each command";
  for (const std::string& text : distinct) {
    SCOPED_TRACE(text);
    // A text without an entry would come back unchanged, so a difference shows that one was found.
    EXPECT_NE(InUiLanguage(text), text);
  }
}

TEST(UiLanguageNamed, KnowsZhAndEnOnly) {
  EXPECT_EQ(UiLanguageNamed("zh"), UiLanguage::Chinese);
  EXPECT_EQ(UiLanguageNamed("en"), UiLanguage::English);
  // The match is exact: neither capitals nor a locale name such as zh_CN will do.
  for (const char* other : {"", "EN", "fr", "en_US", "zh_CN"}) {
    SCOPED_TRACE(other);
    EXPECT_EQ(UiLanguageNamed(other), std::nullopt);
  }
}

}  // namespace
}  // namespace vorlanth::ui
