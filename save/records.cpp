#include "save/records.h"

#include <algorithm>

void ItemList::add(ItemRecord record) {
  size = std::clamp<int32_t>(size, 0, static_cast<int32_t>(items.size()));
  if (static_cast<size_t>(size) == items.size()) {
    items.resize(items.empty() ? 4 : items.size() * 2);
  }
  items[static_cast<size_t>(size)] = std::move(record);
  ++size;
  ++version;
}

std::span<const std::optional<ItemRecord>> ItemList::entries() const {
  const auto count = static_cast<size_t>(std::clamp<int32_t>(size, 0, static_cast<int32_t>(items.size())));
  return {items.data(), count};
}

int32_t itemIdOf(const ItemRecord& record) {
  return std::visit([](const auto& item) { return item.itemID; }, record);
}
