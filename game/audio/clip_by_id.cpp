#include "game/audio/clip_by_id.h"

#include <algorithm>
#include <string>

#include "engine/log.h"
#include "engine/media.h"

std::shared_ptr<engine::AudioClip> clipById(const std::vector<std::shared_ptr<engine::AudioClip>>& clips,
                                            int32_t soundId, std::vector<int32_t>& reported,
                                            std::string_view player) {
  if (soundId >= 0 && static_cast<size_t>(soundId) < clips.size() && clips[static_cast<size_t>(soundId)])
    return clips[static_cast<size_t>(soundId)];
  if (std::find(reported.begin(), reported.end(), soundId) == reported.end()) {
    reported.push_back(soundId);
    engine::log::warning("sound: \"" + std::string(player) + "\" has no clip for sound id " +
                         std::to_string(soundId) + "; the request is ignored");
  }
  return nullptr;
}

void playFromStart(engine::AudioSource& source, std::shared_ptr<engine::AudioClip> clip) {
  source.stop();
  source.setClip(std::move(clip));
  source.play();
}
