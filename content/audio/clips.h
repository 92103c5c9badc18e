#pragma once
// The game's sound clips: WAV files made at build time, registered as "Audio/<name>"; a spoken
// clip also once per language, as "Audio/<code>/<name>" (game/audio/clip_by_id.h).

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "game/core/language.h"

namespace engine {
class Engine;
struct AudioClip;
}  // namespace engine

namespace content {

/// What a clip is, for levelling: clips of one kind are heard equally loud.
enum class SoundKind { Narration, Cheer, Effect, Hum, Music };

/// The number of languages clips.cmake gives a voice.
inline constexpr size_t kVoiceCount = SPACEGAME_VOICE_COUNT;

/// A language's voice (a row of clips.cmake): who speaks its lines.
struct Voice {
  const char* language;  // its code: "tr", "en"
  const char* synth;     // "espeak-ng" or "festival"
  const char* name;      // the synthesiser's voice
};

/// One row of the sound table (clips.cmake): who plays which clip under which id.
struct SoundRow {
  const char* player;  // "Sound", "Managers", "Other", "Music" or "Rocket"
  int32_t id;          // index in that player's clip list
  const char* clip;    // clip name: "Audio/<clip>"
  float volume;        // the volume the player gives this id
  SoundKind kind;
  float heardDb;       // RMS loudness (dBFS) the clip is heard at, at that volume (spoken ones are levelled
                       // by their EBU R128 loudness instead, which lands within a few dB of it)
  const char* line;    // what the guide says in the first voice's language ("" when not spoken)
  std::array<const char*, kVoiceCount> lines;  // ... in each voice's language, in voices() order ("": none)
};

/// The gain on the sum of every sound (dB) and the true peak it is limited to (dBTP): clips.cmake.
inline constexpr float kMixMakeUpDb = SPACEGAME_MIX_MAKEUP_DB;
inline constexpr float kMixCeilingDbtp = SPACEGAME_MIX_CEILING_DBTP;

/// Every row of the sound table, by player and id.
std::span<const SoundRow> soundTable();

/// Every voice, the first being the one a line missing in another language is spoken in.
std::span<const Voice> voices();

/// What the guide says in `row` in `language`: "" when the row is not spoken or has no such line.
std::string_view lineIn(const SoundRow& row, Language language);

/// The file the build makes for `row`, for spoken rows the one in `language`, in clipsDirectory().
std::filesystem::path clipFile(const SoundRow& row, Language language);

/// The clip list of one player, indexed by id; ids without a row hold null.
std::vector<std::shared_ptr<engine::AudioClip>> clipsOf(engine::Engine& engine, std::string_view player);

/// The spoken line of every clip that has one, by clip name (the captions).
std::vector<std::pair<std::string, std::string>> spokenLines();

/// Registers every clip as an engine::AudioClip at "Audio/<name>", with its file and length; a
/// spoken one also at "Audio/<code>/<name>" for each language it has a line in, "Audio/<name>"
/// being the first language's. Files are looked for in clipsDirectory(); a missing shared or
/// first-language file still registers the clip (length 0), which then plays as silence; a
/// missing file of another language registers nothing, so the first language's line is spoken.
void registerClips(engine::Engine& engine);

/// The folder clips are read from: $SPACEGAME_CLIPS_DIR when set and not empty, else
/// share/spacegame/clips of the tree the program stands in (installed or its build); empty when none.
std::filesystem::path clipsDirectory();

/// Seconds of sound in a PCM WAV file's bytes; none when they are not a well-formed WAV.
std::optional<float> wavLength(std::span<const uint8_t> bytes);

/// Seconds of sound in a WAV file; none when it cannot be read or is not a WAV.
std::optional<float> wavFileLength(const std::filesystem::path& file);

}  // namespace content
