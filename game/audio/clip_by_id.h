#pragma once
// The clip a player holds under a sound id, shared by the narration, effect and music players.

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace engine {
struct AudioClip;
class AudioSource;
}  // namespace engine

/// The clip under `soundId`, or null; a missing one is logged once per id (kept in `reported`).
std::shared_ptr<engine::AudioClip> clipById(const std::vector<std::shared_ptr<engine::AudioClip>>& clips,
                                            int32_t soundId, std::vector<int32_t>& reported,
                                            std::string_view player);

/// Starts `clip` from the beginning on `source`, cutting off what it played.
void playFromStart(engine::AudioSource& source, std::shared_ptr<engine::AudioClip> clip);
