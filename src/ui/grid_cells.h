// The device list's cells as a list view that draws them asks for them:
// the header row first, then the module rows, three texts each; the
// changes the list view has not yet learnt of; and what copying a cell or
// the whole list yields. No toolkit: the Win32 list keeps its cells here
// (as wide texts, which it draws), the tests as UTF-8.
//
// Rows and cells change here at once (Cell always tells what the list
// shows); the list view learns of them in one go (TakeChanges): one new
// item count and one span of items to redraw for however many changes. The
// list view's items are the rows after the header, item i being row i + 1.
#pragma once

#include <algorithm>
#include <array>
#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "ui/list_copy.h"
#include "ui/window_layout.h"

namespace vorlanth::ui {

// What the list view must be told of the changes since it last was.
struct ListViewChanges {
  // Items from this one on went and came back (or went): they lose their
  // selection and focus, as if the list view had seen them go. -1: none.
  int forget_state_from = -1;
  // The list view's new item count, when it differs from the one it has.
  std::optional<int> item_count;
  // The first rows the list view gets: the first becomes the current one.
  bool select_first = false;
  // The span of items whose texts changed, -1 when none.
  int first_changed = -1;
  int last_changed = -1;
};

// The changes to a list of `items` items that its list view has not yet
// been told of.
class ListViewChangeLog {
 public:
  static constexpr std::chrono::milliseconds kFlushInterval{100};

  // The list now has `items` items.
  void ItemCountChanged(int items);
  // Item `item`'s texts changed.
  void ItemChanged(int item);
  // Whether changes have waited for the list view for kFlushInterval or
  // longer at `now`.
  bool IsOverdue(std::chrono::steady_clock::time_point now) const;
  // What the list view must be told now that the list has `items` items,
  // or nothing when nothing changed; after it the list view has them all.
  std::optional<ListViewChanges> Take(int items);
  // The item count the list view has.
  int ItemsShown() const { return items_shown_; }

 private:
  void Changed();

  int items_shown_ = 0;   // the item count the list view has
  int fewest_items_ = 0;  // the fewest items there were since the last Take
  int first_changed_ = -1;
  int last_changed_ = -1;
  bool changed_ = false;  // since the last Take
  std::chrono::steady_clock::time_point changed_since_{};
};

// `Text` is the texts' type: std::string (UTF-8), std::wstring, ...
template <class Text>
class GridCells {
 public:
  using Row = std::array<Text, kDeviceListColumns>;

  // Rows, the header row included.
  int RowCount() const { return static_cast<int>(rows_.size()); }
  // Never fewer than the header row.
  void SetRowCount(int rows) {
    const std::size_t wanted = static_cast<std::size_t>(std::max(rows, 1));
    if (wanted == rows_.size()) return;
    rows_.resize(wanted);
    changes_.ItemCountChanged(static_cast<int>(wanted) - 1);
  }
  // Sets a cell; returns false, changing nothing, for a cell outside the
  // list.
  bool SetCell(int row, int column, Text text) {
    if (!InList(row, column)) return false;
    rows_[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)] = std::move(text);
    if (row > 0) changes_.ItemChanged(row - 1);
    return true;
  }
  // A cell's text; an empty one outside the list.
  const Text& Cell(int row, int column) const {
    static const Text kNone{};
    if (!InList(row, column)) return kNone;
    return rows_[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
  }

  // What copying the cell in `column` of the list view's item `focused`
  // yields (the list view has no current column); nothing when no item is
  // focused (-1).
  std::optional<Text> CellCopy(int focused, int column) const {
    if (focused < 0) return std::nullopt;
    return Cell(focused + 1, column);
  }
  // What copying the whole list yields: its rows, header first, as
  // ListAsTabSeparatedText writes them, each cell made UTF-8 by `to_utf8`.
  template <class ToUtf8>
  std::string ListCopy(const ToUtf8& to_utf8) const {
    return ListAsTabSeparatedText(
        RowCount(), [this, &to_utf8](int row, int column) { return to_utf8(Cell(row, column)); });
  }

  ListViewChangeLog& Changes() { return changes_; }
  const ListViewChangeLog& Changes() const { return changes_; }

 private:
  bool InList(int row, int column) const {
    return row >= 0 && row < RowCount() && column >= 0 && column < kDeviceListColumns;
  }

  std::vector<Row> rows_ = std::vector<Row>(1);  // the header row first
  ListViewChangeLog changes_;
};

}  // namespace vorlanth::ui
