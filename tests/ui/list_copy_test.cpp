/*
 * Checks the text put together for copying the module list, with tabs between columns and a line
 * feed after each row. One function takes plain rows of the three visible columns, the other reads
 * a device table and writes all the settings under its own header.
 */
#include "ui/list_copy.h"

#include <gtest/gtest.h>

#include "support/frame_builders.h"

namespace vorlanth::ui {
namespace {

const ListRowTexts kHeader = {"模块名", "模块IP", "模块MAC地址"};

TEST(ListAsTabSeparatedText, OneLineARowHeaderFirstBlankRowsLeftOut) {
  const struct {
    const char* name;
    // A row is left out only when all its texts are empty: the module with no name stays and its
    // line starts with a tab. A tab, carriage return or line feed inside a name each becomes one
    // space, so "\r\n" gives two.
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

// The modules answered 3, 1, 2; module 2's address is the lowest.
TEST(ModuleListText, EverySettingOfEachModuleInTheCommandLinesOrderAndHeads) {
  DeviceTable table;
  // The expected order is 2, 1, 3, by address as a number. Sorting the addresses as text would put
  // a first octet of 10 before 9 and fail here.
  for (const int n : {3, 1, 2}) {
    testing::ModuleReply reply = testing::NumberedModule(n);
    if (n == 2) reply.ip = {9, 0, 0, 1};
    if (n == 3) reply.name = testing::Ascii("A\tB");
    table.Append(reply.Datagram());
  }
  EXPECT_EQ(
      ModuleListText(table),
      "模块ID\t模块MAC地址\t模块名\t模块IP\t子网掩码\t默认网关\tNTP服务器\t轮训间隔（*10ms）\n"
      "02:00:00:00:00:02\t0A:0B:0C:0D:00:02\tMOD2\t9.0.0.1\t255.255.255.0\t192.168.0.1\t"
      "192.168.0.69\t60000\n"
      "02:00:00:00:00:01\t0A:0B:0C:0D:00:01\tMOD1\t10.0.0.1\t255.255.255.0\t192.168.0.1\t"
      "192.168.0.69\t60000\n"
      "02:00:00:00:00:03\t0A:0B:0C:0D:00:03\tA B\t10.0.0.3\t255.255.255.0\t192.168.0.1\t"
      "192.168.0.69\t60000\n");
}

}  // namespace
}  // namespace vorlanth::ui
