#pragma once
// The audio objects that live for the whole run, by name, and the players on them. A scene
// started on its own may lack them, so the players are found only while "SoundAndMusic" is there.

class SoundManager;
class OtherSounds;
class MusicManager;
namespace engine {
class Engine;
}

namespace audio_players {

inline constexpr const char* kSoundAndMusic = "SoundAndMusic";  // the root; kept across scenes
inline constexpr const char* kMusic = "Music";
inline constexpr const char* kSound = "Sound";  // narration and counted effects
inline constexpr const char* kOther = "Other";  // the other effects

/// The narration player on "Sound", or null without "SoundAndMusic".
SoundManager* sound(const engine::Engine& engine);
/// The effects player on "Other", or null without "SoundAndMusic".
OtherSounds* other(const engine::Engine& engine);
/// The music player on "Music", or null without "SoundAndMusic".
MusicManager* music(const engine::Engine& engine);
/// The sound switch, as the flight's own narration player or else the one on "Sound" holds it;
/// on when there is neither (a scene started on its own).
bool soundOn(const engine::Engine& engine);

}  // namespace audio_players
