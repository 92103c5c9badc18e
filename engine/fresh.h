#pragma once
// engine::Fresh<T>: a member that a copy does not take over. Run-time state (routines,
// handles, held buttons, looked-up bodies) belongs to the component that made it; a copied
// component starts with T{} there and takes only its settings, so its copy constructor can
// stay defaulted. Otherwise a Fresh<T> is used as the T it holds.

#include <type_traits>
#include <utility>

namespace engine {

template <class T, bool = std::is_class_v<T>>
class Fresh : public T {
 public:
  Fresh() = default;
  Fresh(const Fresh&) : T() {}
  Fresh(T&& value) : T(std::move(value)) {}
  Fresh& operator=(const Fresh&) = delete;  // assign the T instead
  /// Assigns to the T it holds.
  template <class U>
    requires(!std::is_same_v<std::remove_cvref_t<U>, Fresh> && std::is_assignable_v<T&, U &&>)
  Fresh& operator=(U&& value) {
    static_cast<T&>(*this) = std::forward<U>(value);
    return *this;
  }
  Fresh& operator=(T value) {
    static_cast<T&>(*this) = std::move(value);
    return *this;
  }
};

/// A number or flag: converts to and from T, with the compound assignments a field needs.
template <class T>
class Fresh<T, false> {
 public:
  Fresh() = default;
  Fresh(T value) : value_(value) {}
  Fresh(const Fresh&) {}
  Fresh& operator=(const Fresh& o) {  // only a copy starts afresh; `a = b = x` assigns
    value_ = o.value_;
    return *this;
  }
  Fresh& operator=(T value) {
    value_ = value;
    return *this;
  }
  operator T&() { return value_; }
  operator const T&() const { return value_; }
  template <class U>
  Fresh& operator+=(const U& u) {
    value_ += u;
    return *this;
  }
  template <class U>
  Fresh& operator-=(const U& u) {
    value_ -= u;
    return *this;
  }

 private:
  T value_{};
};

}  // namespace engine
