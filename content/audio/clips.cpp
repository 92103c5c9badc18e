#include "content/audio/clips.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <memory>

#include "game/audio/clip_by_id.h"
#include "engine/art.h"
#include "engine/engine.h"
#include "engine/install_location.h"
#include "engine/log.h"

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

std::span<const Voice> voices() {
  static constexpr Voice rows[] = {
#include "voices.inc"
  };
  return rows;
}

std::string_view lineIn(const SoundRow& row, Language language) {
  const auto all = voices();
  for (size_t i = 0; i < all.size(); ++i)
    if (languageCode(language) == all[i].language) return row.lines[i];
  return {};
}

namespace {

bool spoken(const SoundRow& row) { return row.kind == SoundKind::Narration || row.kind == SoundKind::Cheer; }

}  // namespace

std::filesystem::path clipFile(const SoundRow& row, Language language) {
  const std::filesystem::path dir = clipsDirectory();
  const std::string file = std::string(row.clip) + ".wav";
  return spoken(row) ? dir / languageCode(language) / file : dir / file;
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

std::filesystem::path clipsDirectory() {
  if (const char* env = std::getenv("SPACEGAME_CLIPS_DIR"); env && *env) return env;
  const std::filesystem::path share = engine::findShareDirectory("spacegame", "clips");
  return share.empty() ? std::filesystem::path() : share / "clips";
}

namespace {

// Walks the chunks in `head`, the first bytes of a file of `total` bytes, so that a file's sound
// need not be read to learn its length.
std::optional<float> wavLengthOf(std::span<const uint8_t> head, uint64_t total) {
  if (head.size() < 12 || !tagIs(head, 0, "RIFF") || !tagIs(head, 8, "WAVE")) return std::nullopt;
  uint32_t byteRate = 0;
  // Chunks follow one another, each padded to an even size; "fmt " must come before "data".
  for (uint64_t at = 12; at + 8 <= head.size();) {
    const uint32_t size = le32(head, at + 4);
    const uint64_t body = at + 8;
    if (tagIs(head, at, "fmt ")) {
      if (size < 16 || body + 16 > head.size()) return std::nullopt;
      if (le16(head, body) != 1 && le16(head, body) != 0xFFFE) return std::nullopt;  // PCM only
      byteRate = le32(head, body + 8);
      if (byteRate == 0) return std::nullopt;
    } else if (tagIs(head, at, "data")) {
      if (byteRate == 0) return std::nullopt;
      // A writer that streamed the file may leave the size too large: count what is there.
      const uint64_t available = std::min<uint64_t>(size, total - body);
      return static_cast<float>(static_cast<double>(available) / byteRate);
    }
    if (size > total - body) return std::nullopt;
    at = body + size + (size & 1u);
  }
  return std::nullopt;
}

}  // namespace

std::optional<float> wavLength(std::span<const uint8_t> bytes) { return wavLengthOf(bytes, bytes.size()); }

std::optional<float> wavFileLength(const std::filesystem::path& file) {
  // The headers sit in the first few kilobytes; the sound itself is never read here.
  constexpr uint64_t kHeadBytes = 64 * 1024;
  std::error_code error;
  const uint64_t total = std::filesystem::file_size(file, error);
  if (error) return std::nullopt;
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::vector<uint8_t> head(static_cast<size_t>(std::min(total, kHeadBytes)));
  in.read(reinterpret_cast<char*>(head.data()), static_cast<std::streamsize>(head.size()));
  head.resize(static_cast<size_t>(in.gcount()));
  // A file that shrank since it was measured counts only what was read.
  return wavLengthOf(head, head.size() < kHeadBytes ? head.size() : total);
}

namespace {

engine::Speech speechOf(const SoundRow& row) {
  if (row.kind == SoundKind::Narration) return engine::Speech::Line;
  if (row.kind == SoundKind::Cheer) return engine::Speech::Cheer;
  return engine::Speech::None;
}

// How long a spoken line whose file is missing stays up as a caption: about as long as the guide
// takes to say it (a tenth of a second a letter), so a child without sound still reads it.
float readingSeconds(std::string_view line) {
  constexpr float kSecondsPerLetter = 0.1f, kShortest = 2;
  const auto letters = std::count_if(line.begin(), line.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; });
  return std::max(kShortest, kSecondsPerLetter * static_cast<float>(letters));
}

// A clip named `name` for `row` read from `file`; with no folder there is no file (a bare name
// would be looked for in the current folder). A missing clip plays as silence: a spoken one for
// as long as its caption takes to read, as captions never depend on the sound being there.
std::shared_ptr<engine::AudioClip> clipAt(const SoundRow& row, Language language, const std::filesystem::path& dir,
                                          const std::filesystem::path& file, bool& found) {
  auto clip = std::make_shared<engine::AudioClip>();
  clip->name = row.clip;
  clip->speech = speechOf(row);
  if (!dir.empty()) clip->file = file;
  const auto length = dir.empty() ? std::nullopt : wavFileLength(clip->file);
  found = length.has_value();
  if (length)
    clip->length = *length;
  else if (spoken(row))
    clip->length = readingSeconds(lineIn(row, language).empty() ? std::string_view(row.line) : lineIn(row, language));
  return clip;
}

}  // namespace

void registerClips(engine::Engine& engine) {
  const auto dir = clipsDirectory();
  int missing = 0, found = 0, fallBack = 0;
  std::vector<std::string_view> registered;  // a clip in several players' rows is registered once
  for (const SoundRow& row : soundTable()) {
    if (std::find(registered.begin(), registered.end(), row.clip) != registered.end()) continue;
    registered.emplace_back(row.clip);
    const Language first = kLanguages.front();
    bool here = false;
    auto clip = clipAt(row, first, dir, clipFile(row, first), here);
    here ? ++found : ++missing;
    if (spoken(row)) {
      engine.assets().add<engine::AudioClip>(clipPathIn(first, row.clip), clip);
      for (Language language : kLanguages) {
        if (language == first || lineIn(row, language).empty()) continue;
        auto own = clipAt(row, language, dir, clipFile(row, language), here);
        if (!here && !dir.empty()) {
          ++fallBack;  // the first language's line is spoken in its place
          continue;
        }
        if (here) ++found;
        engine.assets().add<engine::AudioClip>(clipPathIn(language, row.clip), std::move(own));
      }
    }
    engine.assets().add<engine::AudioClip>("Audio/" + std::string(row.clip), std::move(clip));
  }
  if (dir.empty()) {
    std::string looked;
    for (const std::filesystem::path& share : engine::shareDirectoryCandidates("spacegame"))
      looked += (looked.empty() ? "" : ", ") + (share / "clips").string();
    engine::log::warning("sound: no clips folder in " + (looked.empty() ? std::string("(the program's folder is unknown)") : looked) +
                         ", and SPACEGAME_CLIPS_DIR is not set; " + std::to_string(missing) +
                         " clips play as silence, the guide's captions still show");
  }
  else if (missing > 0)
    engine::log::warning("sound: " + std::to_string(missing) + " clips are missing in " + dir.string() +
                         "; they play as silence");
  else
    engine::log::info("sound: " + std::to_string(found) + " clips found in " + dir.string());
  if (fallBack > 0)
    engine::log::warning("sound: " + std::to_string(fallBack) + " clips of a language other than " +
                         std::string(languageCode(kLanguages.front())) + " are missing in " + dir.string() +
                         "; the " + std::string(languageCode(kLanguages.front())) + " ones play in their place");
}

}  // namespace content
