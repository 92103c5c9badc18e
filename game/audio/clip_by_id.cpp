/*
 * Turns a sound id into the clip to play and starts it on a source. clipById checks the id against
 * the player's list, then hands the clip to inRunLanguage, which swaps a spoken one for its
 * counterpart in the run's language. Misses are logged once: ids in the list the caller passes in,
 * language and clip pairs in a service on the engine that its players share.
 */
#include "game/audio/clip_by_id.h"

#include <algorithm>
#include <set>
#include <string>
#include <utility>

#include "game/core/run_context.h"
#include "engine/art.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/media.h"

namespace {

// The spoken clips already logged as missing in a language, for one engine's run.
class MissingLanguageClips : public engine::Service {
 public:
  using Service::Service;
  std::set<std::pair<Language, std::string>> reported;
};

}  // namespace

std::shared_ptr<engine::AudioClip> inRunLanguage(engine::Engine& engine, std::shared_ptr<engine::AudioClip> clip) {
  const Language language = RunContext::of(engine).language;
  if (!clip || clip->speech == engine::Speech::None || language == kLanguages.front()) return clip;
  // For code "tr" and a clip named "arrive_mars" this asks for "Audio/tr/arrive_mars".
  if (auto own = engine.assets().get<engine::AudioClip>(clipPathIn(language, clip->name))) return own;
  // emplace reports true only when the pair is new, so a repeated line does not log again.
  if (engine.service<MissingLanguageClips>().reported.emplace(language, clip->name).second)
    engine::log::warning("sound: no " + std::string(languageCode(language)) + " clip for \"" + clip->name +
                         "\"; the " + std::string(languageCode(kLanguages.front())) + " one plays");
  return clip;
}

std::shared_ptr<engine::AudioClip> clipById(engine::Engine& engine,
                                            const std::vector<std::shared_ptr<engine::AudioClip>>& clips,
                                            int32_t soundId, std::vector<int32_t>& reported,
                                            std::string_view player) {
  // With three clips, ids 0 to 2 pass; -1, 3 or an empty slot falls through to the log and null.
  if (soundId >= 0 && static_cast<size_t>(soundId) < clips.size() && clips[static_cast<size_t>(soundId)])
    return inRunLanguage(engine, clips[static_cast<size_t>(soundId)]);
  if (std::find(reported.begin(), reported.end(), soundId) == reported.end()) {
    reported.push_back(soundId);
    engine::log::warning("sound: \"" + std::string(player) + "\" has no clip for sound id " +
                         std::to_string(soundId) + "; the request is ignored");
  }
  return nullptr;
}

// Does not check for a null clip itself; MusicManager::PlaySound returns before this call when
// clipById finds none.
void playFromStart(engine::AudioSource& source, std::shared_ptr<engine::AudioClip> clip) {
  source.stop();
  source.setClip(std::move(clip));
  source.play();
}
