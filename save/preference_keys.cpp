#include "save/preference_keys.h"

namespace preference_keys {

void guardPreferences(engine::PreferenceStore& prefs) {
  using Value = engine::PreferenceStore::Value;
  prefs.setRule(
      kCollectedCoin, [](const Value& v) { return std::holds_alternative<int32_t>(v) && std::get<int32_t>(v) >= 0; },
      "a whole number of coins from 0");
  const auto isInt = [](const Value& v) { return std::holds_alternative<int32_t>(v); };
  prefs.setRule(kSound, isInt, "a whole number");
  prefs.setRule(kMusic, isInt, "a whole number");
  prefs.setRule(kCaptions, isInt, "a whole number");
  const auto isText = [](const Value& v) { return std::holds_alternative<std::string>(v); };
  prefs.setRule(kColorID, isText, "text");
  // Which codes the game speaks is the game's to say: an unknown one reads as no choice there.
  prefs.setRule(kLanguage, isText, "a language code");
}

}  // namespace preference_keys
