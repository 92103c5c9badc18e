#pragma once
// The persistent sound players, reached by name and only while the audio settings object is there.

class SoundManager;
class OtherSounds;
namespace engine {
class Engine;
}

namespace audio_players {
/// The narration player on "Sound", or null without "SoundAndMusic".
SoundManager* sound(const engine::Engine& engine);
/// The effects player on "Other", or null without "SoundAndMusic".
OtherSounds* other(const engine::Engine& engine);
}  // namespace audio_players
