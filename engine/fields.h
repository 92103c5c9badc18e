#pragma once
// A component's reference fields, listed once in its listFields(), and the values it shows.
// The one list drives the remapping of references after a hierarchy is copied, the wiring
// check after a scene is built, and anything else that walks fields (dumps, inspectors):
//
//   void GameManager::listFields(engine::Fields& f) {  // in the .cpp: the targets are complete there
//     f.ref("cam", cam, engine::Wiring::Required)
//         .ref("bcg", bcg)  // optional: may stay empty by design
//         .refs("stars", stars);
//   }
//
// Required: the scene data must fill it, and the wiring check names it when it is empty.
// Optional (the default): found at run time, filled only in some scenes, or not read.
// show("text", text_) lists a value a dump or an inspector reads; remapping and the wiring
// check pass over it.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "engine/math.h"
#include "engine/object.h"

namespace engine {

class RefRemap;

enum class Wiring { Optional, Required };

/// One listed field as an inspection sees it.
struct FieldInfo {
  std::string_view name;
  Wiring wiring = Wiring::Optional;
  bool list = false;           // a list of references
  size_t count = 0;            // references set (0 or 1 for a single one; live entries of a list)
  const Object* target = nullptr;  // a single reference's target, null when empty
};

/// A value a component shows; a colour is shown as its "#RRGGBBAA" text.
using ShownValue = std::variant<bool, float, std::string>;

namespace detail {
// Through a template, so this header may be read before RefRemap is complete.
template <class Remap, class T>
void remapOne(const Remap& remap, Ref<T>& ref) {
  remap.apply(ref);
}
}  // namespace detail

class Fields {
 public:
  /// Points each listed reference that targets something copied at its copy.
  explicit Fields(const RefRemap& remap) : remap_(&remap) {}
  /// Shows each listed field to `inspect`.
  explicit Fields(std::function<void(const FieldInfo&)> inspect) : inspect_(std::move(inspect)) {}
  /// Shows each value listed with show() to `values`.
  explicit Fields(std::function<void(std::string_view, const ShownValue&)> values) : values_(std::move(values)) {}

  template <class T>
  Fields& ref(std::string_view name, Ref<T>& r, Wiring wiring = Wiring::Optional) {
    if (remap_) {
      detail::remapOne(*remap_, r);
    } else if (inspect_) {
      const Object* target = r.get();
      inspect_({name, wiring, false, target ? 1u : 0u, target});
    }
    return *this;
  }

  template <class T>
  Fields& refs(std::string_view name, std::vector<Ref<T>>& list, Wiring wiring = Wiring::Optional) {
    if (remap_) {
      for (Ref<T>& r : list) detail::remapOne(*remap_, r);
    } else if (inspect_) {
      size_t live = 0;
      for (const Ref<T>& r : list) live += r.get() != nullptr ? 1 : 0;
      inspect_({name, wiring, true, live, nullptr});
    }
    return *this;
  }

  /// A value the component shows (built only when something reads it).
  Fields& show(std::string_view name, bool value) { return shown(name, value); }
  Fields& show(std::string_view name, float value) { return shown(name, value); }
  Fields& show(std::string_view name, const std::string& value) { return shown(name, value); }
  Fields& show(std::string_view name, Rgba colour) {
    if (values_) values_(name, ShownValue(colour.toHex()));
    return *this;
  }
  Fields& show(std::string_view name, const char* value) = delete;  // would be shown as a bool

 private:
  template <class T>
  Fields& shown(std::string_view name, const T& value) {
    if (values_) values_(name, ShownValue(value));
    return *this;
  }

  const RefRemap* remap_ = nullptr;
  std::function<void(const FieldInfo&)> inspect_;
  std::function<void(std::string_view, const ShownValue&)> values_;
};

}  // namespace engine
