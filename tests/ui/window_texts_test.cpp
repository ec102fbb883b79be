// The window's texts as its logic hands them to a front end: from the
// catalog by key, in the window's language.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "support/controller_fixture.h"
#include "support/frame_builders.h"
#include "texts/texts.h"
#include "ui/module_commands.h"
#include "ui/window_language.h"
#include "ui/window_layout.h"

namespace vorlanth::ui {
namespace {

// Chooses a language for one test and gives Chinese back after it.
class InLanguage {
 public:
  explicit InLanguage(texts::Language language) { UseWindowLanguage(language); }
  ~InLanguage() { UseWindowLanguage(texts::Language::Chinese); }
  InLanguage(const InLanguage&) = delete;
  InLanguage& operator=(const InLanguage&) = delete;
};

// A box shows its design-time value in every language; every other control
// with a text shows one of the catalog's.
TEST(WindowTexts, EveryTextOfTheLayoutButTheBoxesIsKeyed) {
  const InLanguage english(texts::Language::English);
  for (const ControlEntry& entry : kControls) {
    SCOPED_TRACE(std::string(entry.name));
    if (entry.kind == ControlKind::TextBox) {
      EXPECT_EQ(entry.text.key, std::nullopt);
      EXPECT_EQ(ShownText(entry.text), entry.text.value);
    } else if (entry.text.key) {
      EXPECT_EQ(ShownText(entry.text), texts::Text(texts::Language::English, *entry.text.key));
    } else {
      EXPECT_EQ(ShownText(entry.text), "");
    }
  }
}

class EngineTextsTest : public testing::ControllerTest {
 protected:
  std::vector<std::string> StatusTexts() {
    std::vector<std::string> texts;
    for (const std::string& event : view.Take()) {
      if (event.starts_with("status:")) texts.push_back(event.substr(7));
    }
    return texts;
  }
  // Runs every way an exchange ends; the status texts shown on the way.
  std::vector<std::string> StatusTextsOfEveryEnd() {
    std::vector<std::string> texts;
    const auto collect = [&] {
      const auto more = StatusTexts();
      texts.insert(texts.end(), more.begin(), more.end());
    };
    controller.StartSearch();
    Tick(11);
    collect();
    controller.StartSearch();
    Receive(testing::NumberedModule(1).Datagram());
    Receive(testing::NumberedModule(2).Datagram());
    Tick(11);
    collect();
    table.Select(1);
    const ModuleSettings settings = *CheckBoxTexts(BoxTextsOf(table.Row(1))).settings;
    controller.StartConfigure(settings);
    Receive(testing::NumberedModule(1, REPLY_CONFIGURE).Datagram());
    collect();
    controller.StartConfigure(settings);
    Tick(40);
    collect();
    controller.StartFactoryReset();
    Receive(testing::NumberedModule(1, REPLY_FACTORY_RESET).Datagram());
    collect();
    controller.StartFactoryReset();
    Tick(40);
    collect();
    EXPECT_EQ(controller.Mode(), ExchangeMode::Idle);
    return texts;
  }
};

// The status texts of every way an exchange ends, each the catalog's in the
// window's language.
TEST_F(EngineTextsTest, EveryStatusTextIsInTheWindowsLanguage) {
  const std::vector<std::string> chinese = StatusTextsOfEveryEnd();
  std::vector<std::string> english;
  {
    const InLanguage chosen(texts::Language::English);
    english = StatusTextsOfEveryEnd();
  }
  const std::set<std::string> distinct(chinese.begin(), chinese.end());
  EXPECT_EQ(distinct.size(), 9u) << "searching, none found, found, and three for each command";
  EXPECT_THAT(chinese, ::testing::Contains("检索完成，共检测设备2个。"));
  EXPECT_THAT(english, ::testing::Contains("Search done: 2 module(s)."));
  ASSERT_EQ(english.size(), chinese.size());
  for (std::size_t i = 0; i < chinese.size(); ++i) {
    SCOPED_TRACE(chinese[i]);
    EXPECT_NE(english[i], chinese[i]);
  }
}

}  // namespace
}  // namespace vorlanth::ui
