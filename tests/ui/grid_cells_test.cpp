/*
 * Exercises the grid behind the module list, with row 0 as the header and module rows after it,
 * and the log that gathers its changes for the list view. Tests write through SetRowCount and
 * SetCell, then read back cells, clipboard copies or the pending changes. Take hands the pending
 * changes over once and empties the log, so tests that care only about later changes take the
 * first ones beforehand. Grid rows count the header, while the log and the focused row count
 * module rows from 0, hence the many RowCount() - 1.
 */
#include "ui/grid_cells.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace vorlanth::ui {
namespace {

using Cells = GridCells<std::string>;

// Leaves the cell as it is, so that the copied text shows just what ListCopy does by itself.
std::string Same(const std::string& cell) { return cell; }

TEST(GridCells, RowsAddedAndReplacedKeepTheHeaderAndIgnoreCellsOutsideTheList) {
  Cells cells;
  EXPECT_EQ(cells.RowCount(), 1);  // the header row, from the start
  // Even a request for no rows leaves the header in place, so the count stays at 1 and RowCount()
  // - 1 can't go negative here.
  cells.SetRowCount(0);
  EXPECT_EQ(cells.RowCount(), 1);
  cells.SetRowCount(3);
  EXPECT_TRUE(cells.SetCell(0, 0, "模块名"));
  EXPECT_TRUE(cells.SetCell(2, 2, "0A:0B:0C:0D:00:01"));
  EXPECT_TRUE(cells.SetCell(2, 2, "0A:0B:0C:0D:00:02"));
  // With three rows and three columns the valid indexes are 0 to 2. Outside them SetCell must
  // return false and Cell must give an empty string rather than fail.
  const struct {
    const char* name;
    int row;
    int column;
    bool in_list;
  } outside[] = {
      {"row above the header", -1, 0, false},
      {"row past the last", 3, 0, false},
      {"column left of the first", 1, -1, false},
      {"column past the last", 1, 3, false},
      {"last cell", 2, 2, true},
  };
  for (const auto& c : outside) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(cells.SetCell(c.row, c.column, "x"), c.in_list);
    EXPECT_EQ(cells.Cell(c.row, c.column), c.in_list ? "x" : "");
  }
  EXPECT_EQ(cells.Cell(0, 0), "模块名");
  // Fewer rows drop the last ones; more come back empty.
  cells.SetRowCount(2);
  // The loop above left "x" in cell (2, 2). Shrinking to two rows drops it, and growing again must
  // not bring it back, while the header survives both steps.
  cells.SetRowCount(3);
  EXPECT_EQ(cells.Cell(2, 2), "");
  EXPECT_EQ(cells.Cell(0, 0), "模块名");
}

// What the list view is told, after each step, of a list that starts
// with no module rows.
TEST(GridCells, TheListViewLearnsOfTheChangesInOneGo) {
  using Step = std::function<void(Cells&)>;
  // The count includes the header: rows(4) makes three list items. Likewise cell(1) and cell(3)
  // touch grid rows 1 and 3, which are items 0 and 2, the expected first and last changed.
  const auto rows = [](int count) { return [count](Cells& cells) { cells.SetRowCount(count); }; };
  const auto cell = [](int row) {
    return [row](Cells& cells) { cells.SetCell(row, 1, "10.0.0.1"); };
  };
  const struct {
    const char* name;
    std::vector<Step> steps;
    bool told;
    // Compared only where told is true; the empty braces in the other cases are fillers.
    ListViewChanges changes;
  } cases[] = {
      {"nothing changed", {}, false, {}},
      // The header's texts go to the list view's columns as they come.
      {"the header's texts alone", {[](Cells& c) { c.SetCell(0, 0, "模块名"); }}, false, {}},
      {"the first rows: the first becomes the current one",
       {rows(4), cell(1), cell(3)},
       true,
       {-1, 3, true, 0, 2}},
      {"the same count again", {rows(1)}, false, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Cells cells;
    for (const Step& step : c.steps) step(cells);
    const std::optional<ListViewChanges> told = cells.Changes().Take(cells.RowCount() - 1);
    ASSERT_EQ(told.has_value(), c.told);
    if (!told) continue;
    EXPECT_EQ(told->forget_state_from, c.changes.forget_state_from);
    EXPECT_EQ(told->item_count, c.changes.item_count);
    EXPECT_EQ(told->select_first, c.changes.select_first);
    EXPECT_EQ(told->first_changed, c.changes.first_changed);
    EXPECT_EQ(told->last_changed, c.changes.last_changed);
    // Taking the changes must also clear them, or the list view would be given the same update
    // again.
    EXPECT_FALSE(cells.Changes().Take(cells.RowCount() - 1).has_value()) << "told twice";
  }
}

// A list of five module rows the list view has seen, then changed.
TEST(GridCells, RowsThatWentAndCameBackLoseTheirSelection) {
  // Five items are shown at first. With {4, 6} the list falls to three items and returns to five:
  // items 3 and 4 are new rows under old indexes, so state is forgotten from 3, and no item count
  // is told because it ends where it began. With {4} nothing came back, so there is nothing to
  // forget.
  const struct {
    const char* name;
    std::vector<int> row_counts;  // header included
    ListViewChanges changes;
  } cases[] = {
      {"rows kept, one added", {7}, {-1, 6, false, -1, -1}},
      {"the last two went", {4}, {-1, 3, false, -1, -1}},
      {"two went and came back", {4, 6}, {3, std::nullopt, false, -1, -1}},
      {"two went, three came back", {4, 7}, {3, 6, false, -1, -1}},
      // A new search: the first of the new rows is the current one again.
      {"all went and came back", {1, 6}, {0, 5, true, -1, -1}},
      {"all went", {1}, {-1, 0, false, -1, -1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Cells cells;
    cells.SetRowCount(6);
    // Takes the initial five items out of the log, so that the rows below are measured against a
    // list the view has already seen.
    ASSERT_TRUE(cells.Changes().Take(5).has_value());
    for (const int count : c.row_counts) cells.SetRowCount(count);
    const std::optional<ListViewChanges> told = cells.Changes().Take(cells.RowCount() - 1);
    ASSERT_TRUE(told.has_value());
    EXPECT_EQ(told->forget_state_from, c.changes.forget_state_from);
    EXPECT_EQ(told->item_count, c.changes.item_count);
    EXPECT_EQ(told->select_first, c.changes.select_first);
    EXPECT_EQ(cells.Changes().ItemsShown(), cells.RowCount() - 1);
  }
}

TEST(GridCells, ChangesAreOverdueAfterTheFlushIntervalFromTheFirst) {
  Cells cells;
  // The first change happens somewhere between these two readings, which makes the checks
  // independent of how fast the test runs. The later SetCell must not restart the interval, or a
  // steady stream of changes could put the update off without end.
  const auto before = std::chrono::steady_clock::now();
  cells.SetRowCount(2);
  const auto after = std::chrono::steady_clock::now();
  cells.SetCell(1, 0, "MOD1");
  EXPECT_FALSE(cells.Changes().IsOverdue(before));
  EXPECT_TRUE(cells.Changes().IsOverdue(after + ListViewChangeLog::kFlushInterval));
  cells.Changes().Take(1);
  EXPECT_FALSE(cells.Changes().IsOverdue(after + ListViewChangeLog::kFlushInterval));
}

TEST(GridCells, CopiesYieldTheFocusedRowsCellOrTheWholeListHeaderFirst) {
  Cells cells;
  cells.SetRowCount(4);
  const char* const texts[][kDeviceListColumns] = {
      {"模块名", "模块IP", "模块MAC地址"},
      {"MOD1", "10.0.0.1", "0A:0B:0C:0D:00:01"},
      {"", "", ""},  // a blank row, which the list's copy leaves out
      {"A\tB", "10.0.0.3", "0A:0B:0C:0D:00:03"},
  };
  for (int row = 0; row < 4; ++row) {
    for (int column = 0; column < kDeviceListColumns; ++column) {
      cells.SetCell(row, column, texts[row][column]);
    }
  }
  const struct {
    const char* name;
    // An item index, not a grid row: 0 is the first module row, which is grid row 1, and -1 means
    // no focus. No focus gives no copy at all, while a column outside the list gives an empty one.
    int focused;
    int column;
    std::optional<std::string> copy;
  } cell_cases[] = {
      {"no row focused", -1, 0, std::nullopt},
      {"the first row's name", 0, 0, "MOD1"},
      {"the last row's MAC", 2, 2, "0A:0B:0C:0D:00:03"},
      {"a column outside the list", 0, 3, ""},
  };
  for (const auto& c : cell_cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(cells.CellCopy(c.focused, c.column), c.copy);
  }
  // The tab inside "A\tB" comes out as a space, since a real tab would split the name over two
  // columns when pasted.
  EXPECT_EQ(cells.ListCopy(Same),
            "模块名\t模块IP\t模块MAC地址\nMOD1\t10.0.0.1\t0A:0B:0C:0D:00:01\n"
            "A B\t10.0.0.3\t0A:0B:0C:0D:00:03\n");
  // Each cell goes through the conversion given.
  EXPECT_EQ(cells.ListCopy([](const std::string& cell) { return cell.empty() ? cell : "x"; }),
            "x\tx\tx\nx\tx\tx\nx\tx\tx\n");
}

}  // namespace
}  // namespace vorlanth::ui
