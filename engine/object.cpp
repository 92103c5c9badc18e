#include "engine/object.h"

#include <cstdio>
#include <vector>

namespace engine {

namespace detail {
ObjectSlots gObjectSlots;
}  // namespace detail

namespace {

using detail::ObjectSlot;

// Slot 0 is never used, so a default Ref reads empty.
struct ObjectTable {
  std::vector<ObjectSlot> slots{ObjectSlot{}};
  std::vector<uint32_t> freeSlots;
  int32_t nextSerial = 1;
  ObjectTable() { publish(); }
  ~ObjectTable() { detail::gObjectSlots = {}; }
  // Keeps the inline view in step with the vector after it grew.
  void publish() { detail::gObjectSlots = {slots.data(), static_cast<uint32_t>(slots.size())}; }
};

ObjectTable& table() {
  static ObjectTable t;
  return t;
}

}  // namespace

namespace detail {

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
    t.slots.push_back(ObjectSlot{});
    t.publish();
  }
  t.slots[slot_].object = this;
  generation_ = t.slots[slot_].generation;
  serial_ = t.nextSerial++;
}

Object::Object(const Object&) : Object() {}

Object::~Object() {
  ObjectTable& t = table();
  ObjectSlot& s = t.slots[slot_];
  s.object = nullptr;
  ++s.generation;
  if (s.generation == 0) s.generation = 1;
  t.freeSlots.push_back(slot_);
}

}  // namespace engine
