/*
 * Grows a part list and its saved capacity together, and reads a part's itemID whichever class it
 * holds.
 */
#include "save/records.h"

#include <limits>

void ItemList::add(ItemRecord record) {
  constexpr int32_t kMost = std::numeric_limits<int32_t>::max();
  if (capacity < size()) capacity = size();
  // Past half the int32_t range doubling would overflow, so growth stops at kMost.
  if (capacity == size()) capacity = capacity == 0 ? 4 : (capacity > kMost / 2 ? kMost : capacity * 2);
  items.push_back(std::move(record));
  version = static_cast<int32_t>(static_cast<uint32_t>(version) + 1);  // a counter: wraps, never traps
}

int32_t itemIdOf(const ItemRecord& record) {
  return std::visit([](const auto& item) { return item.itemID; }, record);
}
