#pragma once
// Per-class ids for components, so that a lookup by type reads a small table instead of walking
// the class hierarchy with dynamic_cast each time (as EnTT's type ids). The first question "is a
// component of class C a T?" is answered by one dynamic_cast; every later one by the table.

#include <cstdint>
#include <typeinfo>
#include <vector>

namespace engine::detail {

/// The id of a class (1, 2, ...): one per class for the whole run, in every library.
uint32_t typeIdOf(const std::type_info& type);

/// The id of T, worked out once.
template <class T>
uint32_t typeId() {
  static const uint32_t id = typeIdOf(typeid(T));
  return id;
}

/// Whether a component of the class with id `concrete` is a `wanted`.
enum class Kinship : uint8_t { Unknown, Is, IsNot };

/// Rows by concrete class id, columns by wanted class id.
extern std::vector<std::vector<Kinship>> gKinship;
/// Grows the table so that (concrete, wanted) has a cell.
Kinship& growKinship(uint32_t concrete, uint32_t wanted);

inline Kinship& kinship(uint32_t concrete, uint32_t wanted) {
  if (concrete < gKinship.size()) {
    std::vector<Kinship>& row = gKinship[concrete];
    if (wanted < row.size()) return row[wanted];
  }
  return growKinship(concrete, wanted);
}

}  // namespace engine::detail
