#include "ui/list_copy.h"

#include <gtest/gtest.h>

namespace vorlanth::ui {
namespace {

const ListRowTexts kHeader = {"模块名", "模块IP", "模块MAC地址"};

TEST(ListAsTabSeparatedText, OneLineARowHeaderFirstBlankRowsLeftOut) {
  const struct {
    const char* name;
    std::vector<ListRowTexts> rows;
    const char* text;
  } cases[] = {
      {"header only", {kHeader}, "模块名\t模块IP\t模块MAC地址\n"},
      {"blank rows before a search", {kHeader, {}, {}, {}}, "模块名\t模块IP\t模块MAC地址\n"},
      {"two modules",
       {kHeader, {"MOD1", "10.0.0.1", "0A:0B:0C:0D:00:01"}, {"", "0.0.0.0", "00:00:00:00:00:00"}},
       "模块名\t模块IP\t模块MAC地址\nMOD1\t10.0.0.1\t0A:0B:0C:0D:00:01\n\t0.0.0.0\t00:00:00:00:00:"
       "00\n"},
      {"a tab or line break in a name",
       {kHeader, {"A\tB\r\nC", "10.0.0.1", "0A:0B:0C:0D:00:01"}},
       "模块名\t模块IP\t模块MAC地址\nA B  C\t10.0.0.1\t0A:0B:0C:0D:00:01\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ListAsTabSeparatedText(c.rows), c.text);
  }
}

}  // namespace
}  // namespace vorlanth::ui
