#pragma once
// The game's sound clips: WAV files made at build time, registered as "Audio/<name>".

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace engine {
class Engine;
}

namespace content {

/// Registers every clip as an engine::AudioClip at "Audio/<name>", with its file and length.
/// Files are looked for in $SPACEGAME_CLIPS_DIR, else in the build's clip folder; a missing
/// file still registers the clip (length 0), which then plays as silence.
void registerClips(engine::Engine& engine);

/// Names of the clips made by the build, in recipe order.
const std::vector<std::string>& clipNames();

/// The folder clips are read from: $SPACEGAME_CLIPS_DIR when set and not empty, else the build's.
std::filesystem::path clipsDirectory();

/// Seconds of sound in a PCM WAV file's bytes; none when they are not a well-formed WAV.
std::optional<float> wavLength(std::span<const uint8_t> bytes);

/// Seconds of sound in a WAV file; none when it cannot be read or is not a WAV.
std::optional<float> wavFileLength(const std::filesystem::path& file);

}  // namespace content
