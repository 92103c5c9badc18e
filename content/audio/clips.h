#pragma once
// The game's sound clips: WAV files made at build time, registered as "Audio/<name>".

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Engine;
struct AudioClip;
}  // namespace engine

namespace content {

/// What a clip is, for levelling: clips of one kind are heard equally loud.
enum class SoundKind { Narration, Cheer, Effect, Hum, Music };

/// One row of the sound table (clips.cmake): who plays which clip under which id.
struct SoundRow {
  const char* player;  // "Sound", "Managers", "Other", "Music" or "Rocket"
  int32_t id;          // index in that player's clip list
  const char* clip;    // clip name: "Audio/<clip>"
  float volume;        // the volume the player gives this id
  SoundKind kind;
  float heardDb;       // RMS loudness (dBFS) the clip is heard at, at that volume
  const char* line;    // what the guide says ("" for sounds that are not spoken)
};

/// The gain on the sum of every sound (dB) and the true peak it is limited to (dBTP): clips.cmake.
inline constexpr float kMixMakeUpDb = SPACEGAME_MIX_MAKEUP_DB;
inline constexpr float kMixCeilingDbtp = SPACEGAME_MIX_CEILING_DBTP;

/// Every row of the sound table, by player and id.
std::span<const SoundRow> soundTable();

/// The clip list of one player, indexed by id; ids without a row hold null.
std::vector<std::shared_ptr<engine::AudioClip>> clipsOf(engine::Engine& engine, std::string_view player);

/// The spoken line of every clip that has one, by clip name (the captions).
std::vector<std::pair<std::string, std::string>> spokenLines();

/// Registers every clip as an engine::AudioClip at "Audio/<name>", with its file and length.
/// Files are looked for in clipsDirectory(); a missing
/// file still registers the clip (length 0), which then plays as silence.
void registerClips(engine::Engine& engine);

/// Names of the clips made by the build, in recipe order.
const std::vector<std::string>& clipNames();

/// The folder clips are read from: $SPACEGAME_CLIPS_DIR when set and not empty, else
/// share/spacegame/clips of the tree the program stands in (installed or its build); empty when none.
std::filesystem::path clipsDirectory();

/// Seconds of sound in a PCM WAV file's bytes; none when they are not a well-formed WAV.
std::optional<float> wavLength(std::span<const uint8_t> bytes);

/// Seconds of sound in a WAV file; none when it cannot be read or is not a WAV.
std::optional<float> wavFileLength(const std::filesystem::path& file);

}  // namespace content
