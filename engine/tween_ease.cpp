// Easing curves: the formulas are tweeny's (Penner's family); only the end points are ours.
#include <array>
#include <cctype>
#include <cstdint>  // tweeny's header uses fixed-width types without including this
#include <string>
#include <type_traits>

#include <tweeny/easing.h>

#include "engine/tween.h"

namespace engine {

namespace {

struct NamedEase {
  const char* name;  // lower case, without separators
  Ease ease;
};

// Each key is spelled the way easeNamed leaves a name after cleaning it, so an entry with a
// capital, a separator or a missing "ease" would not match. The order is free, because the table
// is scanned from the top.
constexpr std::array kNames{
    NamedEase{"linear", Ease::Linear},
    NamedEase{"easeinquad", Ease::InQuad},       NamedEase{"easeoutquad", Ease::OutQuad},
    NamedEase{"easeinoutquad", Ease::InOutQuad}, NamedEase{"easeincubic", Ease::InCubic},
    NamedEase{"easeoutcubic", Ease::OutCubic},   NamedEase{"easeinoutcubic", Ease::InOutCubic},
    NamedEase{"easeinquart", Ease::InQuart},     NamedEase{"easeoutquart", Ease::OutQuart},
    NamedEase{"easeinoutquart", Ease::InOutQuart}, NamedEase{"easeinquint", Ease::InQuint},
    NamedEase{"easeoutquint", Ease::OutQuint},   NamedEase{"easeinoutquint", Ease::InOutQuint},
    NamedEase{"easeinsine", Ease::InSine},       NamedEase{"easeoutsine", Ease::OutSine},
    NamedEase{"easeinoutsine", Ease::InOutSine}, NamedEase{"easeinexpo", Ease::InExpo},
    NamedEase{"easeoutexpo", Ease::OutExpo},     NamedEase{"easeinoutexpo", Ease::InOutExpo},
    NamedEase{"easeincirc", Ease::InCirc},       NamedEase{"easeoutcirc", Ease::OutCirc},
    NamedEase{"easeinoutcirc", Ease::InOutCirc}, NamedEase{"easeinbounce", Ease::InBounce},
    NamedEase{"easeoutbounce", Ease::OutBounce}, NamedEase{"easeinoutbounce", Ease::InOutBounce},
    NamedEase{"easeinback", Ease::InBack},       NamedEase{"easeoutback", Ease::OutBack},
    NamedEase{"easeinoutback", Ease::InOutBack}, NamedEase{"easeinelastic", Ease::InElastic},
    NamedEase{"easeoutelastic", Ease::OutElastic}, NamedEase{"easeinoutelastic", Ease::InOutElastic},
};

// The curves only come close to their ends (ease-out-expo stops at 0.999); a pass must not.
template <class Curve>
float eased(float t) {
  // Written as a negation so that NaN, which fails every such comparison, also gives 0 instead of
  // reaching the curve.
  if (!(t > 0.0f)) return 0.0f;
  if (t >= 1.0f) return 1.0f;
  return Curve::run(t, 0.0f, 1.0f);
}

// Tweeny's curves are objects, while eased needs their type. This strips const and the reference
// from the object's type and gives the address of the matching eased instance.
template <const auto& Curve>
constexpr EaseFunction curveOf = &eased<std::remove_cvref_t<decltype(Curve)>>;

using E = tweeny::easing;
// In the order of Ease.
constexpr std::array<EaseFunction, 31> kCurves{
    curveOf<E::linear>,
    curveOf<E::quadraticIn>,  curveOf<E::quadraticOut>,  curveOf<E::quadraticInOut>,
    curveOf<E::cubicIn>,      curveOf<E::cubicOut>,      curveOf<E::cubicInOut>,
    curveOf<E::quarticIn>,    curveOf<E::quarticOut>,    curveOf<E::quarticInOut>,
    curveOf<E::quinticIn>,    curveOf<E::quinticOut>,    curveOf<E::quinticInOut>,
    curveOf<E::sinusoidalIn>, curveOf<E::sinusoidalOut>, curveOf<E::sinusoidalInOut>,
    curveOf<E::exponentialIn>, curveOf<E::exponentialOut>, curveOf<E::exponentialInOut>,
    curveOf<E::circularIn>,   curveOf<E::circularOut>,   curveOf<E::circularInOut>,
    curveOf<E::bounceIn>,     curveOf<E::bounceOut>,     curveOf<E::bounceInOut>,
    curveOf<E::backIn>,       curveOf<E::backOut>,       curveOf<E::backInOut>,
    curveOf<E::elasticIn>,    curveOf<E::elasticOut>,    curveOf<E::elasticInOut>,
};
// Compares counts only, 30 + 1 against 31. Two curves swapped in the table would still compile, so
// keep its order in step with Ease by hand.
static_assert(static_cast<size_t>(Ease::InOutElastic) + 1 == kCurves.size(), "one curve per Ease");

}  // namespace

EaseFunction easeFunction(Ease curve) {
  const auto i = static_cast<size_t>(curve);
  // A value outside the table, such as one cast from a number, gets the linear curve instead of
  // reading past the end. A negative one turns into a huge size_t and ends up here too.
  return i < kCurves.size() ? kCurves[i] : curveOf<E::linear>;
}

float ease(Ease curve, float t) { return easeFunction(curve)(t); }

// Cleans the name, then looks for an exact match: "Ease-In_Out Quad" becomes "easeinoutquad" and
// gives InOutQuad. An unknown name gives nullopt, not a default curve.
std::optional<Ease> easeNamed(std::string_view name) {
  std::string key;
  // The cast to unsigned char is needed because tolower is undefined for a negative char, which a
  // UTF-8 byte can be.
  for (char ch : name)
    if (ch != '-' && ch != '_' && ch != ' ') key += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  // "linear" is exempt because its key has no prefix. An empty name becomes "ease" and matches
  // nothing.
  if (key.rfind("ease", 0) != 0 && key != "linear") key = "ease" + key;  // "outExpo" as well as "easeOutExpo"
  for (const auto& n : kNames)
    if (key == n.name) return n.ease;
  return std::nullopt;
}

}  // namespace engine
