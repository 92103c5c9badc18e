#include "content/audio/clips.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>

#include "platform/art.h"
#include "platform/engine.h"
#include "platform/log.h"

namespace content {

namespace {

uint32_t le32(std::span<const uint8_t> b, size_t at) {
  return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}
uint16_t le16(std::span<const uint8_t> b, size_t at) { return uint16_t(b[at] | b[at + 1] << 8); }
bool tagIs(std::span<const uint8_t> b, size_t at, const char* tag) {
  for (size_t i = 0; i < 4; ++i)
    if (b[at + i] != static_cast<uint8_t>(tag[i])) return false;
  return true;
}

}  // namespace

std::span<const SoundRow> soundTable() {
  static constexpr SoundRow rows[] = {
#include "sound_table.inc"
  };
  return rows;
}

std::vector<std::shared_ptr<engine::AudioClip>> clipsOf(engine::Engine& engine, std::string_view player) {
  std::vector<std::shared_ptr<engine::AudioClip>> clips;
  for (const SoundRow& row : soundTable()) {
    if (player != row.player) continue;
    if (clips.size() <= static_cast<size_t>(row.id)) clips.resize(static_cast<size_t>(row.id) + 1);
    clips[static_cast<size_t>(row.id)] = engine.assets().get<engine::AudioClip>(std::string("Audio/") + row.clip);
  }
  return clips;
}

std::vector<std::pair<std::string, std::string>> spokenLines() {
  std::vector<std::pair<std::string, std::string>> lines;
  for (const SoundRow& row : soundTable())
    if (*row.line) lines.emplace_back(row.clip, row.line);
  return lines;
}

const std::vector<std::string>& clipNames() {
  static const std::vector<std::string> names = {
#include "clip_names.inc"
  };
  return names;
}

std::filesystem::path clipsDirectory() {
  if (const char* env = std::getenv("SPACEGAME_CLIPS_DIR"); env && *env) return env;
  return SPACEGAME_CLIPS_DIR;
}

std::optional<float> wavLength(std::span<const uint8_t> bytes) {
  if (bytes.size() < 12 || !tagIs(bytes, 0, "RIFF") || !tagIs(bytes, 8, "WAVE")) return std::nullopt;
  uint32_t byteRate = 0;
  // Chunks follow one another, each padded to an even size; "fmt " must come before "data".
  for (size_t at = 12; at + 8 <= bytes.size();) {
    const uint32_t size = le32(bytes, at + 4);
    const size_t body = at + 8;
    if (tagIs(bytes, at, "fmt ")) {
      if (size < 16 || body + 16 > bytes.size()) return std::nullopt;
      if (le16(bytes, body) != 1 && le16(bytes, body) != 0xFFFE) return std::nullopt;  // PCM only
      byteRate = le32(bytes, body + 8);
      if (byteRate == 0) return std::nullopt;
    } else if (tagIs(bytes, at, "data")) {
      if (byteRate == 0) return std::nullopt;
      // A writer that streamed the file may leave the size too large: count what is there.
      const size_t available = std::min<size_t>(size, bytes.size() - body);
      return static_cast<float>(static_cast<double>(available) / byteRate);
    }
    if (size > bytes.size() - body) return std::nullopt;
    at = body + size + (size & 1u);
  }
  return std::nullopt;
}

std::optional<float> wavFileLength(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return wavLength(bytes);
}

void registerClips(engine::Engine& engine) {
  const auto dir = clipsDirectory();
  int missing = 0;
  for (const auto& name : clipNames()) {
    auto clip = std::make_shared<engine::AudioClip>();
    clip->name = name;
    clip->file = dir / (name + ".wav");
    if (auto length = wavFileLength(clip->file)) clip->length = *length;
    else ++missing;
    engine.assets().add<engine::AudioClip>("Audio/" + name, std::move(clip));
  }
  if (missing > 0)
    engine::log::warning("sound: " + std::to_string(missing) + " clips are missing in " + dir.string() +
                         "; they play as silence");
}

}  // namespace content
