#pragma once
// Identity of engine objects and weak references to them.
//
// Every scene object and component registers in one table of slots. A Ref keeps a
// slot index and the generation it saw; once the target is destroyed the slot's
// generation moves on and the Ref reads empty. Nothing can dangle, and nothing but
// the owner keeps a target alive.

#include <cstdint>
#include <cstdlib>
#include <type_traits>

namespace engine {

class Object {
 public:
  Object();
  /// A copy is a new object with an identity of its own.
  Object(const Object&);
  /// Assignment keeps each side's identity.
  Object& operator=(const Object&) { return *this; }
  virtual ~Object();

  /// Platform instance identifier: unique for the whole run, never reused.
  int32_t instanceId() const { return serial_; }

 private:
  template <class T>
  friend class Ref;
  uint32_t slot_ = 0;
  uint32_t generation_ = 0;
  int32_t serial_ = 0;
};

namespace detail {
struct ObjectSlot {
  Object* object = nullptr;
  uint32_t generation = 1;
};
/// A plain view of the slot table, so that reading a reference is a bounds check, a load and a
/// compare (references are read everywhere, every frame). Slot 0 holds nothing.
struct ObjectSlots {
  const ObjectSlot* data = nullptr;
  uint32_t size = 0;
};
extern ObjectSlots gObjectSlots;

/// The live object in `slot` if it still has `generation`, otherwise null.
inline Object* resolveSlot(uint32_t slot, uint32_t generation) {
  const ObjectSlots slots = gObjectSlots;
  if (slot >= slots.size) return nullptr;
  const ObjectSlot& s = slots.data[slot];
  return s.generation == generation ? s.object : nullptr;
}
/// Stops the program with a message: an empty reference was dereferenced.
[[noreturn]] void emptyRefDereferenced();
}  // namespace detail

/// A weak reference to an object or component; reads empty once the target is destroyed.
/// It may be declared and held with an incomplete T; setting and reading it need T complete.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  /// Refers to `target` (or to nothing when null).
  Ref(T* target) {
    static_assert(std::is_base_of_v<Object, T>, "Ref targets engine objects");
    if (target) {
      const Object& o = *target;
      slot_ = o.slot_;
      generation_ = o.generation_;
    }
  }
  Ref(T& target) : Ref(&target) {}
  /// A reference to a derived type converts to one of a base type.
  template <class U>
    requires(std::is_base_of_v<T, U> && !std::is_same_v<T, U>)
  Ref(const Ref<U>& other) : Ref(other.get()) {}

  /// The target, or null when it was destroyed or never set.
  T* get() const {
    static_assert(std::is_base_of_v<Object, T>, "Ref targets engine objects");
    Object* o = detail::resolveSlot(slot_, generation_);
    return o ? static_cast<T*>(o) : nullptr;
  }
  /// True while the target is alive.
  explicit operator bool() const { return get() != nullptr; }
  /// The target; dereferencing an empty reference stops the program with a message.
  T* operator->() const {
    T* t = get();
    if (!t) detail::emptyRefDereferenced();
    return t;
  }
  T& operator*() const { return *operator->(); }
  /// Forget the target.
  void reset() { slot_ = generation_ = 0; }
  /// Same target (two empty references are equal).
  bool operator==(const Ref& o) const { return get() == o.get(); }
  bool operator==(const T* p) const { return get() == p; }

 private:
  uint32_t slot_ = 0;
  uint32_t generation_ = 0;
};

/// Casts a reference down to a derived type; empty when the target is not one.
template <class To, class From>
Ref<To> refCast(const Ref<From>& from) {
  return Ref<To>(dynamic_cast<To*>(from.get()));
}

}  // namespace engine
