/*
 * Gives each live object a table slot and a generation that moves on when the object dies, so an
 * old slot and generation pair resolves to null even after the slot is reused. The table is one
 * static without a lock, so calls must not overlap between threads.
 */
#include "platform/object.h"

#include <cstdio>
#include <vector>

namespace engine {

namespace {

struct Slot {
  Object* object = nullptr;
  uint32_t generation = 1;
};

// Slot 0 is never used, so a default Ref reads empty.
struct ObjectTable {
  std::vector<Slot> slots{Slot{}};
  std::vector<uint32_t> freeSlots;
  int32_t nextSerial = 1;
};

ObjectTable& table() {
  static ObjectTable t;
  return t;
}

}  // namespace

namespace detail {

Object* resolveSlot(uint32_t slot, uint32_t generation) {
  if (slot == 0) return nullptr;
  const auto& slots = table().slots;
  if (slot >= slots.size()) return nullptr;
  const Slot& s = slots[slot];
  return s.generation == generation ? s.object : nullptr;
}

void emptyRefDereferenced() {
  std::fputs("engine: a reference to a destroyed or missing object was used\n", stderr);
  std::abort();
}

}  // namespace detail

Object::Object() {
  ObjectTable& t = table();
  if (!t.freeSlots.empty()) {
    slot_ = t.freeSlots.back();
    t.freeSlots.pop_back();
  } else {
    slot_ = static_cast<uint32_t>(t.slots.size());
    t.slots.push_back(Slot{});
  }
  t.slots[slot_].object = this;
  generation_ = t.slots[slot_].generation;
  serial_ = t.nextSerial++;
}

// A copy takes its own slot and serial; sharing them would let one object's destructor free the
// other's slot.
Object::Object(const Object&) : Object() {}

Object::~Object() {
  ObjectTable& t = table();
  Slot& s = t.slots[slot_];
  s.object = nullptr;
  ++s.generation;
  // On wrapping past 0xFFFFFFFF, 0 is skipped, so no live object has generation 0.
  if (s.generation == 0) s.generation = 1;
  t.freeSlots.push_back(slot_);
}

}  // namespace engine
