// Easing curves: the formulas are tweeny's (Penner's family); only the end points are ours.
#include <array>
#include <cctype>
#include <cstdint>  // tweeny's header uses fixed-width types without including this
#include <string>

#include <tweeny/easing.h>

#include "engine/tween.h"

namespace engine {

namespace {

template <class Curve>
float run(const Curve& curve, float t) {
  return curve.run(t, 0.0f, 1.0f);
}

struct NamedEase {
  const char* name;  // lower case, without separators
  Ease ease;
};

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

}  // namespace

float ease(Ease curve, float t) {
  // The curves only come close to their ends (ease-out-expo stops at 0.999); a pass must not.
  if (!(t > 0.0f)) return 0.0f;
  if (t >= 1.0f) return 1.0f;
  using E = tweeny::easing;
  switch (curve) {
    case Ease::Linear: return run(E::linear, t);
    case Ease::InQuad: return run(E::quadraticIn, t);
    case Ease::OutQuad: return run(E::quadraticOut, t);
    case Ease::InOutQuad: return run(E::quadraticInOut, t);
    case Ease::InCubic: return run(E::cubicIn, t);
    case Ease::OutCubic: return run(E::cubicOut, t);
    case Ease::InOutCubic: return run(E::cubicInOut, t);
    case Ease::InQuart: return run(E::quarticIn, t);
    case Ease::OutQuart: return run(E::quarticOut, t);
    case Ease::InOutQuart: return run(E::quarticInOut, t);
    case Ease::InQuint: return run(E::quinticIn, t);
    case Ease::OutQuint: return run(E::quinticOut, t);
    case Ease::InOutQuint: return run(E::quinticInOut, t);
    case Ease::InSine: return run(E::sinusoidalIn, t);
    case Ease::OutSine: return run(E::sinusoidalOut, t);
    case Ease::InOutSine: return run(E::sinusoidalInOut, t);
    case Ease::InExpo: return run(E::exponentialIn, t);
    case Ease::OutExpo: return run(E::exponentialOut, t);
    case Ease::InOutExpo: return run(E::exponentialInOut, t);
    case Ease::InCirc: return run(E::circularIn, t);
    case Ease::OutCirc: return run(E::circularOut, t);
    case Ease::InOutCirc: return run(E::circularInOut, t);
    case Ease::InBounce: return run(E::bounceIn, t);
    case Ease::OutBounce: return run(E::bounceOut, t);
    case Ease::InOutBounce: return run(E::bounceInOut, t);
    case Ease::InBack: return run(E::backIn, t);
    case Ease::OutBack: return run(E::backOut, t);
    case Ease::InOutBack: return run(E::backInOut, t);
    case Ease::InElastic: return run(E::elasticIn, t);
    case Ease::OutElastic: return run(E::elasticOut, t);
    case Ease::InOutElastic: return run(E::elasticInOut, t);
  }
  return t;
}

std::optional<Ease> easeNamed(std::string_view name) {
  std::string key;
  for (char ch : name)
    if (ch != '-' && ch != '_' && ch != ' ') key += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  if (key.rfind("ease", 0) != 0 && key != "linear") key = "ease" + key;  // "outExpo" as well as "easeOutExpo"
  for (const auto& n : kNames)
    if (key == n.name) return n.ease;
  return std::nullopt;
}

}  // namespace engine
