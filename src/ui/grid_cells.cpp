#include "ui/grid_cells.h"

namespace vorlanth::ui {

void ListViewChangeLog::Changed() {
  if (!changed_) changed_since_ = std::chrono::steady_clock::now();
  changed_ = true;
}

void ListViewChangeLog::ItemCountChanged(int items) {
  fewest_items_ = std::min(fewest_items_, items);
  Changed();
}

void ListViewChangeLog::ItemChanged(int item) {
  Changed();
  if (item < 0) return;
  first_changed_ = first_changed_ < 0 ? item : std::min(first_changed_, item);
  last_changed_ = std::max(last_changed_, item);
}

bool ListViewChangeLog::IsOverdue(std::chrono::steady_clock::time_point now) const {
  return changed_ && now - changed_since_ >= kFlushInterval;
}

std::optional<ListViewChanges> ListViewChangeLog::Take(int items) {
  if (!changed_) return std::nullopt;
  changed_ = false;
  ListViewChanges changes;
  // Items that went and came back since the last Take come back as new
  // ones; setting the list view's count twice would lay it out twice.
  if (fewest_items_ < std::min(items, items_shown_)) {
    changes.forget_state_from = fewest_items_;
    if (fewest_items_ == 0) items_shown_ = 0;
  }
  fewest_items_ = items;
  if (items != items_shown_) {
    changes.item_count = items;
    // At start the first data row is the current one.
    changes.select_first = items_shown_ == 0 && items > 0;
    items_shown_ = items;
  }
  changes.first_changed = first_changed_;
  changes.last_changed = last_changed_;
  first_changed_ = -1;
  last_changed_ = -1;
  return changes;
}

}  // namespace vorlanth::ui
