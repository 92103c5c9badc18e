// Loudness as a child hears it, measured to EBU R128 (libebur128): every clip of the sound table at
// the volume its player gives it and through the mix's make-up gain, and disk-audio recordings of
// the game (raw 16-bit stereo at 44.1 kHz, as SDL's "disk" driver writes them). scripts/loudness-check.sh
// runs it on every scene.
//
//   bench_loudness_check clips             figures by kind of sound, and whether they meet the targets
//   bench_loudness_check raw NAME FILE...  integrated loudness, loudest 3 s and true peak of recordings
//
// Exits 1 when a target is missed.
#include <ebur128.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "content/audio/clips.h"

namespace {

// Targets as heard (LUFS): the guide's voice, and the music and effects against it.
constexpr double kNarration = -18, kNarrationSlack = 2;
constexpr double kLanguagesApart = 0.5;  // one language's voice as loud as another's, on average
constexpr double kEffectsSlack = 3;                        // effects within this of the narration
constexpr double kMusicUnderMin = 8, kMusicUnderMax = 12;  // flight and workshop music under the voice it ducks for
constexpr double kDuckDb = 6;
constexpr double kMenuMusicFloor = -32;
constexpr float kFlightMusicVolume = 0.12f, kMenuMusicVolume = 0.05f;  // the music's volume follow

struct Meter {
  explicit Meter(unsigned long rate)
      : state(ebur128_init(2, rate, EBUR128_MODE_I | EBUR128_MODE_S | EBUR128_MODE_TRUE_PEAK)) {}
  ~Meter() { ebur128_destroy(&state); }
  Meter(const Meter&) = delete;
  Meter& operator=(const Meter&) = delete;
  ebur128_state* state;
  double loudestShortTerm = -HUGE_VAL;  // loudest 3 s
  double loudestMomentary = -HUGE_VAL;  // loudest 0.4 s: how loud a short sound is heard

  void add(const std::vector<short>& stereo, unsigned long rate) {
    const size_t step = rate / 20;
    for (size_t at = 0; at < stereo.size() / 2; at += step) {
      const size_t n = std::min(step, stereo.size() / 2 - at);
      ebur128_add_frames_short(state, stereo.data() + at * 2, n);
      double s = -HUGE_VAL;
      if (ebur128_loudness_shortterm(state, &s) == EBUR128_SUCCESS && std::isfinite(s))
        loudestShortTerm = std::max(loudestShortTerm, s);
      if (ebur128_loudness_momentary(state, &s) == EBUR128_SUCCESS && std::isfinite(s))
        loudestMomentary = std::max(loudestMomentary, s);
    }
  }
  double integrated() const {
    double out = -HUGE_VAL;
    ebur128_loudness_global(state, &out);
    return out;
  }
  double truePeakDb() const {
    double peak = 0;
    for (unsigned c = 0; c < 2; ++c) {
      double p = 0;
      ebur128_true_peak(state, c, &p);
      peak = std::max(peak, p);
    }
    return peak > 0 ? 20 * std::log10(peak) : -HUGE_VAL;
  }
};

struct Wav {
  unsigned long rate = 0;
  std::vector<short> mono;
};

std::optional<Wav> readWav(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const std::vector<unsigned char> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto le = [&b](size_t at, int bytes) {
    unsigned long v = 0;
    for (int i = 0; i < bytes; ++i) v |= static_cast<unsigned long>(b[at + static_cast<size_t>(i)]) << (8 * i);
    return v;
  };
  if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 8, "WAVE", 4) != 0)
    return std::nullopt;
  Wav w;
  unsigned long channels = 0, bits = 0;
  for (size_t at = 12; at + 8 <= b.size();) {
    const size_t size = le(at + 4, 4), body = at + 8;
    if (body + size > b.size()) break;
    if (std::memcmp(b.data() + at, "fmt ", 4) == 0 && size >= 16) {
      channels = le(body + 2, 2);
      w.rate = le(body + 4, 4);
      bits = le(body + 14, 2);
    } else if (std::memcmp(b.data() + at, "data", 4) == 0 && channels == 1 && bits == 16) {
      for (size_t i = 0; i + 1 < size; i += 2) w.mono.push_back(static_cast<short>(le(body + i, 2)));
      return w;
    }
    at = body + size + (size & 1u);
  }
  return std::nullopt;
}

// A mono clip as the mix plays it: on both speakers, at `gain`, clipped where the sum would clip;
// with silence around it, so that a sound shorter than a meter's window is measured whole.
std::vector<short> heard(const Wav& w, double gain) {
  const std::vector<short> quiet(w.rate * 2 / 2, 0);  // 0.5 s
  std::vector<short> out(quiet);
  for (short s : w.mono) {
    const auto v = static_cast<short>(std::clamp(std::lround(s * gain), -32768L, 32767L));
    out.push_back(v);
    out.push_back(v);
  }
  out.insert(out.end(), quiet.begin(), quiet.end());
  return out;
}

struct Heard {
  double integrated, momentary;
};

Heard loudnessOf(const Wav& w, float volume) {
  Meter m(w.rate);
  m.add(heard(w, volume * std::pow(10.0, content::kMixMakeUpDb / 20.0)), w.rate);
  return {m.integrated(), m.loudestMomentary};
}

struct Spread {
  double sum = 0, low = HUGE_VAL, high = -HUGE_VAL;
  int n = 0;
  void add(double v) {
    sum += v;
    low = std::min(low, v);
    high = std::max(high, v);
    ++n;
  }
  double mean() const { return n ? sum / n : -HUGE_VAL; }
};

bool check(bool ok, const char* what) {
  std::printf("  %-62s %s\n", what, ok ? "ok" : "MISSED");
  return ok;
}

int clips() {
  const auto dir = content::clipsDirectory();
  std::map<std::string, Spread> kinds;
  std::optional<double> music;
  bool allRead = true;
  // Spoken clips are measured in every language, each language's voice against the same target.
  const auto spokenKind = [](const content::SoundRow& row, Language language) {
    return std::string(row.kind == content::SoundKind::Narration ? "narration" : "cheers") + " (" +
           std::string(languageCode(language)) + ")";
  };
  std::printf("LUFS as heard: integrated, and the loudest 0.4 s (how loud a short sound is heard)\n");
  std::printf("clip                      player    id  volume  integrated  loudest 0.4 s\n");
  for (const content::SoundRow& row : content::soundTable()) {
    const bool spoken = row.kind == content::SoundKind::Narration || row.kind == content::SoundKind::Cheer;
    for (Language language : kLanguages) {
      if (!spoken && language != kLanguages.front()) break;
      const std::string name = spoken ? std::string(languageCode(language)) + "/" + row.clip : std::string(row.clip);
      const auto wav = readWav(content::clipFile(row, language).string());
      if (!wav) {
        std::printf("%-25s cannot be read in %s\n", name.c_str(), dir.c_str());
        allRead = false;
        continue;
      }
      const bool isMusic = row.kind == content::SoundKind::Music;
      const Heard lufs = loudnessOf(*wav, isMusic ? kFlightMusicVolume : row.volume);
      std::printf("%-25s %-8s %3d  %6.3f  %10.1f  %13.1f\n", name.c_str(), row.player, row.id, row.volume,
                  lufs.integrated, lufs.momentary);
      switch (row.kind) {
        case content::SoundKind::Narration:
        case content::SoundKind::Cheer: kinds[spokenKind(row, language)].add(lufs.integrated); break;
        case content::SoundKind::Effect: kinds["effects (loudest 0.4 s)"].add(lufs.momentary); break;
        case content::SoundKind::Hum: kinds["thruster hum"].add(lufs.integrated); break;
        case content::SoundKind::Music: music = lufs.integrated; break;
      }
    }
  }
  std::printf("\nkind                       mean  lowest  loudest (LUFS)\n");
  for (const auto& [kind, s] : kinds) std::printf("%-24s %6.1f  %6.1f  %6.1f\n", kind.c_str(), s.mean(), s.low, s.high);
  // The first language's voice is the one the music and the effects are set against.
  const double voice = kinds["narration (" + std::string(languageCode(kLanguages.front())) + ")"].mean();
  const double menuMusic = music ? *music + 20 * std::log10(kMenuMusicVolume / kFlightMusicVolume) : -HUGE_VAL;
  if (music) {
    std::printf("music, flight and workshop (volume %.2f): %6.1f, %.1f dB under the narration\n",
                kFlightMusicVolume, *music, voice - *music);
    std::printf("music, menu (volume %.2f):                %6.1f\n", kMenuMusicVolume, menuMusic);
    std::printf("music while the guide speaks (ducked %.0f dB): %.1f dB under the narration\n", kDuckDb,
                voice - *music + kDuckDb);
  }
  std::printf("\ntargets\n");
  bool ok = check(allRead, "every clip made and read");
  for (Language language : kLanguages) {
    const std::string code(languageCode(language));
    ok &= check(std::abs(kinds["narration (" + code + ")"].mean() - kNarration) <= kNarrationSlack,
                ("narration (" + code + ") about -18 LUFS").c_str());
    if (language == kLanguages.front()) continue;
    const std::string first(languageCode(kLanguages.front()));
    for (const char* kind : {"narration", "cheers"}) {
      const std::string own = std::string(kind) + " (" + code + ")", theirs = std::string(kind) + " (" + first + ")";
      ok &= check(std::abs(kinds[own].mean() - kinds[theirs].mean()) <= kLanguagesApart,
                  (own + " within 0.5 LU of " + theirs).c_str());
    }
  }
  ok &= check(std::abs(kinds["effects (loudest 0.4 s)"].mean() - voice) <= kEffectsSlack, "effects level with the narration");
  // The menu's music is 7.6 dB under the flight's (volumes 0.05 and 0.12) and no quieter than
  // -32 LUFS, so the flight's music is under the narration by its ducking while the guide speaks.
  const double under = music ? voice - *music + kDuckDb : 0;
  ok &= check(under >= kMusicUnderMin && under <= kMusicUnderMax,
              "flight and workshop music 8 to 12 dB under the guide's voice");
  ok &= check(menuMusic >= kMenuMusicFloor, "menu music no quieter than -32 LUFS");
  return ok ? 0 : 1;
}

int recordings(const std::string& name, int argc, char** argv) {
  constexpr unsigned long kRate = 44100;
  bool ok = true;
  double loudestPeak = -HUGE_VAL;
  for (int i = 0; i < argc; ++i) {
    std::ifstream in(argv[i], std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<short> pcm(bytes.size() / sizeof(short) / 2 * 2);
    std::memcpy(pcm.data(), bytes.data(), pcm.size() * sizeof(short));
    if (pcm.empty()) {
      std::printf("%-19s no recording\n", name.c_str());
      ok = false;
      continue;
    }
    Meter m(kRate);
    m.add(pcm, kRate);
    loudestPeak = std::max(loudestPeak, m.truePeakDb());
    std::printf("%-19s %5.1f s  integrated %6.1f LUFS  loudest 3 s %6.1f LUFS  true peak %6.1f dBTP\n", name.c_str(),
                static_cast<double>(pcm.size()) / 2 / kRate, m.integrated(), m.loudestShortTerm, m.truePeakDb());
  }
  if (loudestPeak > content::kMixCeilingDbtp + 1e-3) {
    std::printf("%-19s true peak above %.1f dBTP: MISSED\n", name.c_str(), content::kMixCeilingDbtp);
    ok = false;
  }
  return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "clips") return clips();
  if (mode == "raw" && argc > 3) return recordings(argv[2], argc - 3, argv + 3);
  std::fprintf(stderr, "usage: %s clips | raw NAME FILE...\n", argv[0]);
  return 2;
}
