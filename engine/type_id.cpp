/*
 * Numbers classes in the order they are first asked for, and holds the table of kinship answers,
 * which grows on demand.
 */
#include "engine/type_id.h"

#include <typeindex>
#include <unordered_map>

namespace engine::detail {

std::vector<std::vector<Kinship>> gKinship;

uint32_t typeIdOf(const std::type_info& type) {
  static std::unordered_map<std::type_index, uint32_t> ids;
  auto [it, added] = ids.try_emplace(std::type_index(type), static_cast<uint32_t>(ids.size() + 1));
  return it->second;
}

Kinship& growKinship(uint32_t concrete, uint32_t wanted) {
  // Growing can move the cells, so a reference returned by an earlier call must not be kept across
  // this one.
  if (concrete >= gKinship.size()) gKinship.resize(concrete + 1);
  std::vector<Kinship>& row = gKinship[concrete];
  if (wanted >= row.size()) row.resize(wanted + 1, Kinship::Unknown);
  return row[wanted];
}

}  // namespace engine::detail
