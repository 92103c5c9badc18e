#pragma once
// The clip a player holds under a sound id, shared by the narration, effect and music players; a
// spoken clip in the run's language, read when it is played, so a change of language is heard
// from the next line on.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "game/core/language.h"

namespace engine {
struct AudioClip;
class AudioSource;
class Engine;
}  // namespace engine

/// The asset path of the spoken clip `clip` in `language`: "Audio/<code>/<clip>".
inline std::string clipPathIn(Language language, std::string_view clip) {
  return "Audio/" + std::string(languageCode(language)) + "/" + std::string(clip);
}

/// The clip under `soundId`, or null; a missing one is logged once per id (kept in `reported`).
/// A spoken clip comes in the run's language; where that language has none, the clip held
/// (the first language's) plays, logged once per clip and language.
std::shared_ptr<engine::AudioClip> clipById(engine::Engine& engine,
                                            const std::vector<std::shared_ptr<engine::AudioClip>>& clips,
                                            int32_t soundId, std::vector<int32_t>& reported,
                                            std::string_view player);

/// `clip` as spoken in the run's language (itself when it is not spoken, or has no such clip).
std::shared_ptr<engine::AudioClip> inRunLanguage(engine::Engine& engine, std::shared_ptr<engine::AudioClip> clip);

/// Starts `clip` from the beginning on `source`, cutting off what it played.
void playFromStart(engine::AudioSource& source, std::shared_ptr<engine::AudioClip> clip);
