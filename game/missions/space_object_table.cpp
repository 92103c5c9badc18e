/*
 * Keeps the content's rows and finds one by a linear scan. The pointers handed out point into
 * `rows_`, so a later `set` invalidates them.
 */
#include "game/missions/space_object_table.h"

#include <algorithm>
#include <cassert>

void SpaceObjectTable::set(std::vector<SpaceObjectInfo> rows) {
  // Compares each pair once: two rows with planet id 0 pass, two with id 3 trip the assert.
  for (size_t i = 0; i < rows.size(); ++i)
    for (size_t j = i + 1; j < rows.size(); ++j) {
      assert(rows[i].child != rows[j].child && "two space objects on one child");
      assert((rows[i].planetID == 0 || rows[i].planetID != rows[j].planetID) && "two zones with one planet id");
    }
  rows_ = std::move(rows);
}

const SpaceObjectInfo* SpaceObjectTable::byChild(int32_t child) const {
  const auto it = std::find_if(rows_.begin(), rows_.end(), [child](const SpaceObjectInfo& r) { return r.child == child; });
  return it == rows_.end() ? nullptr : &*it;
}

const SpaceObjectInfo* SpaceObjectTable::byPlanetID(int32_t planetID) const {
  // Several rows may carry 0, so a search would return whichever came first.
  if (planetID == 0) return nullptr;
  const auto it =
      std::find_if(rows_.begin(), rows_.end(), [planetID](const SpaceObjectInfo& r) { return r.planetID == planetID; });
  return it == rows_.end() ? nullptr : &*it;
}
