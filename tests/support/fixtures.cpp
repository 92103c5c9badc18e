/*
 * Helpers for tests: they make audio clips with numbered names, read back from the recorded audio
 * events what was started, capture log output and own a temporary directory. The clip helpers form
 * a round trip: numberedClips puts an index after the last space of each name, clipsStarted
 * collects the names started on one source, and soundIdsStarted cuts the index back out.
 * spokenOverlaps instead turns the events of all sources into time intervals and compares them in
 * pairs.
 */
#include "tests/support/fixtures.h"

#include <algorithm>
#include <map>
#include <cstdlib>
#include <stdexcept>

#include "engine/media.h"

namespace testing_support {

std::vector<std::shared_ptr<engine::AudioClip>> numberedClips(const std::string& prefix, int count, float seconds) {
  std::vector<std::shared_ptr<engine::AudioClip>> clips;
  for (int i = 0; i < count; ++i)
    clips.push_back(std::make_shared<engine::AudioClip>(engine::AudioClip{prefix + " " + std::to_string(i), seconds, {}}));
  return clips;
}

std::vector<std::string> clipsStarted(engine::Engine& engine, const engine::SceneObject& object) {
  std::vector<std::string> names;
  const auto* source = object.getComponent<engine::AudioSource>();
  const auto* record = engine.service<engine::AudioSystem>().recording();
  // An object without an audio source, or an engine without a recording, gives the same empty list
  // as a source that started nothing.
  if (!source || !record) return names;
  for (const auto& e : record->events(engine::AudioEvent::Kind::Start))
    if (e.source == source->instanceId()) names.push_back(e.clip);
  return names;
}

std::vector<std::string> spokenOverlaps(
    const engine::RecordingAudioBackend& record,
    const std::function<std::shared_ptr<const engine::AudioClip>(const std::string&)>& clipNamed) {
  struct Spoken {
    std::string clip;
    int32_t source;
    double from, to;
  };
  std::vector<Spoken> spoken;
  std::map<int32_t, size_t> sounding;  // source -> its spoken clip in `spoken`, while it may still sound
  for (const auto& e : record.events()) {
    using Kind = engine::AudioEvent::Kind;
    if (e.kind != Kind::Start && e.kind != Kind::Stop) continue;
    // Any start or stop ends the spoken clip on that source, so this runs before the new clip is
    // judged; a clip without speech cuts speech off too.
    if (auto it = sounding.find(e.source); it != sounding.end()) {
      // The minimum keeps the natural end if the event comes later: a 3 s clip begun at 2 ends at
      // 4 when stopped at 4, but at 5 when stopped at 9.
      spoken[it->second].to = std::min(spoken[it->second].to, e.time);  // cut off
      sounding.erase(it);
    }
    if (e.kind != Kind::Start) continue;
    const auto clip = clipNamed(e.clip);
    if (!clip || clip->speech == engine::Speech::None) continue;
    // Taken before the push, the size is the index the new entry will have; an index stays valid
    // when the vector grows.
    sounding[e.source] = spoken.size();
    spoken.push_back({e.clip, e.source, e.time, e.time + clip->length});
  }
  std::vector<std::string> overlaps;
  // In seconds: a clip that starts just as another ends is not an overlap, even with rounding.
  constexpr double kSlack = 1e-6;
  for (size_t i = 0; i < spoken.size(); ++i)
    for (size_t j = i + 1; j < spoken.size(); ++j)
      if (spoken[i].source != spoken[j].source && spoken[j].from + kSlack < spoken[i].to &&
          spoken[i].from + kSlack < spoken[j].to)
        overlaps.push_back(spoken[j].clip + " over " + spoken[i].clip + " at " + std::to_string(spoken[j].from) + " s");
  return overlaps;
}

std::vector<int32_t> soundIdsStarted(engine::Engine& engine, const engine::SceneObject& object) {
  std::vector<int32_t> ids;
  // Only the text after the last space is parsed, so "voice 2 11" gives 11. Without a space npos +
  // 1 wraps to 0 and the whole name is parsed; std::stoi throws if it finds no number.
  for (const std::string& name : clipsStarted(engine, object))
    ids.push_back(static_cast<int32_t>(std::stoi(name.substr(name.rfind(' ') + 1))));
  return ids;
}

LogCapture::LogCapture() {
  engine::log::setStderr(false);
  // The listener holds this object's address, so the destructor has to remove it by its token
  // before the vectors go away.
  token_ = engine::log::addListener([this](engine::LogLevel level, std::string_view line) {
    lines_.emplace_back(line);
    if (level == engine::LogLevel::Error) errors_.emplace_back(line);
  });
}

LogCapture::~LogCapture() {
  engine::log::removeListener(token_);
  engine::log::setStderr(true);
}

bool LogCapture::has(const std::string& line) const {
  return std::find(lines_.begin(), lines_.end(), line) != lines_.end();
}

bool LogCapture::hasPart(const std::string& part) const {
  return std::any_of(lines_.begin(), lines_.end(), [&](const std::string& l) { return l.find(part) != std::string::npos; });
}

int LogCapture::count(const std::string& line) const {
  return static_cast<int>(std::count(lines_.begin(), lines_.end(), line));
}

TempDir::TempDir() {
  // mkdtemp() replaces the X's in place, so it needs a writable string, and the path is taken from
  // it only afterwards.
  std::string tmpl = (std::filesystem::temp_directory_path() / "spacegame-test-XXXXXX").string();
  if (!::mkdtemp(tmpl.data())) throw std::runtime_error("cannot create a temporary directory");
  path_ = tmpl;
}

TempDir::~TempDir() {
  // With an error code remove_all() reports failure without throwing, and the destructor ignores
  // it.
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

}  // namespace testing_support
