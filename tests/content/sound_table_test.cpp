// The sound table as heard: every id that is asked for has a clip, spoken lines are short, clips
// of a kind are equally loud at their players' volumes, and the loops do not click.
#include <gtest/gtest.h>

#include <stdexcept>

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "game/audio/clip_by_id.h"
#include "game/audio/other_sounds.h"
#include "game/audio/sound_ids.h"
#include "game/audio/sound_manager.h"
#include "game/core/run_context.h"
#include "content/audio/clips.h"
#include "content/game_content.h"
#include "content/sound_and_music.h"
#include "engine/engine.h"
#include "engine/media.h"
#include "tests/support/fixtures.h"

namespace {

using content::SoundKind;
using content::SoundRow;

// The 16-bit mono samples of a WAV file made by the build.
std::vector<int16_t> samples(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  for (size_t at = 12; at + 8 <= bytes.size();) {
    uint32_t size = 0;
    std::memcpy(&size, &bytes[at + 4], 4);
    if (std::string(&bytes[at], 4) == "data") {
      std::vector<int16_t> out(std::min<size_t>(size, bytes.size() - at - 8) / 2);
      std::memcpy(out.data(), &bytes[at + 8], out.size() * 2);
      return out;
    }
    at += 8 + size + (size & 1u);
  }
  return {};
}

double rmsDb(const std::vector<int16_t>& s) {
  double sum = 0;
  for (int16_t v : s) sum += double(v) * v;
  return 20 * std::log10(std::sqrt(sum / double(s.size())) / 32768.0);
}

bool spoken(const SoundRow& row) { return row.kind == SoundKind::Narration || row.kind == SoundKind::Cheer; }

// The file of a shared clip, or of a spoken one in the first language.
std::filesystem::path fileOf(const SoundRow& row) { return content::clipFile(row, kLanguages.front()); }

// Every file the build makes for `row`: one, or one per language for a spoken clip.
std::vector<std::filesystem::path> filesOf(const SoundRow& row) {
  if (!spoken(row)) return {fileOf(row)};
  std::vector<std::filesystem::path> files;
  for (Language language : kLanguages) files.push_back(content::clipFile(row, language));
  return files;
}

TEST(SoundTable, EveryLanguageHasAVoiceTheFirstBeingTheFallback) {
  const auto voices = content::voices();
  ASSERT_EQ(voices.size(), kLanguages.size());
  for (size_t i = 0; i < voices.size(); ++i) EXPECT_EQ(voices[i].language, languageCode(kLanguages[i]));
}

// Every narration and cheer of the table has a line and a clip in each language, registered where
// the players look for it, and made by the build.
TEST(SoundTable, EveryNarrationIdHasAClipInEachLanguage) {
  engine::Engine game;
  content::registerGameContent(game);
  int spokenRows = 0;
  for (const SoundRow& row : content::soundTable()) {
    if (!spoken(row)) continue;
    ++spokenRows;
    for (Language language : kLanguages) {
      const std::string what = std::string(row.player) + " " + std::to_string(row.id) + " " + row.clip + " in " +
                               std::string(languageCode(language));
      EXPECT_FALSE(content::lineIn(row, language).empty()) << what;
      const auto clip = game.assets().get<engine::AudioClip>(clipPathIn(language, row.clip));
      ASSERT_NE(clip, nullptr) << what;
      EXPECT_EQ(clip->file, content::clipFile(row, language)) << what;
      EXPECT_GT(clip->length, 0.5f) << what;
    }
  }
  EXPECT_GE(spokenRows, 20);
  // The clip a player holds is the first language's.
  EXPECT_EQ(game.assets().get<engine::AudioClip>("Audio/greeting"),
            game.assets().get<engine::AudioClip>(clipPathIn(kLanguages.front(), "greeting")));
}

// What the players really start: the guide's greeting in the run's language, switched between lines.
TEST(SoundTable, TheGuideSpeaksTheRunsLanguageFromTheNextLineOn) {
  engine::Engine game;
  content::registerGameContent(game);
  game.registerScene("Sound Check", [](engine::Engine& e) { content::buildSoundAndMusic(e); });
  ASSERT_TRUE(game.startWithScene("Sound Check"));
  game.runFrame(testing_support::kFrame);
  auto& narration = *game.find("Sound")->getComponent<SoundManager>();
  const auto playing = [&] { return narration.audioSource()->clip()->file; };
  for (Language language : {Language::English, Language::Turkish, Language::English}) {
    RunContext::of(game).language = language;
    narration.PlaySound(sound_id::sound::kGreeting);
    EXPECT_EQ(playing().parent_path().filename(), languageCode(language));
    EXPECT_EQ(playing().filename(), "greeting.wav");
  }
}

TEST(SoundTable, EveryIdThatIsAskedForHasAClip) {
  const std::map<std::string, std::vector<int>> asked = {
      {"Sound", {0, 1, 2, 3, 6, 7, 8, 9}},
      {"Managers", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18}},
      {"Other", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17}},
      {"Music", {0}},
      {"Rocket", {0}}};
  engine::Engine game;
  content::registerGameContent(game);
  for (const auto& [player, ids] : asked) {
    const auto clips = content::clipsOf(game, player);
    for (int id : ids) {
      ASSERT_LT(static_cast<size_t>(id), clips.size()) << player << " " << id;
      ASSERT_NE(clips[static_cast<size_t>(id)], nullptr) << player << " " << id;
      EXPECT_TRUE(std::filesystem::exists(clips[static_cast<size_t>(id)]->file)) << player << " " << id;
      EXPECT_GT(clips[static_cast<size_t>(id)]->length, 0.05f) << player << " " << id;
    }
  }
}

TEST(SoundTable, SpokenLinesAreShortAndEveryNarrationHasOne) {
  for (const SoundRow& row : content::soundTable()) {
    EXPECT_EQ(std::string_view(row.line), content::lineIn(row, kLanguages.front())) << row.clip;
    for (Language language : kLanguages) {
      std::istringstream words{std::string(content::lineIn(row, language))};
      const auto count = std::distance(std::istream_iterator<std::string>(words), std::istream_iterator<std::string>());
      if (spoken(row)) {
        EXPECT_GE(count, 2) << row.clip;
        EXPECT_LE(count, 12) << row.clip << ": " << content::lineIn(row, language);
      } else {
        EXPECT_EQ(count, 0) << row.clip;
      }
    }
  }
}

// At the volume its player gives it, every clip of a kind is heard within 3 dB of the others.
TEST(SoundTable, ClipsOfAKindAreEquallyLoudAsHeard) {
  std::map<SoundKind, std::pair<double, double>> range;  // quietest and loudest heard level
  for (const SoundRow& row : content::soundTable()) {
    for (const auto& file : filesOf(row)) {
      const auto s = samples(file);
      ASSERT_FALSE(s.empty()) << file;
      const double heard = rmsDb(s) + 20 * std::log10(double(row.volume));
      EXPECT_NEAR(heard, row.heardDb, 3.0) << file;
      auto [it, fresh] = range.try_emplace(row.kind, heard, heard);
      it->second = {std::min(it->second.first, heard), std::max(it->second.second, heard)};
    }
  }
  for (const auto& [kind, r] : range) EXPECT_LE(r.second - r.first, 3.0) << "kind " << int(kind);
}

const SoundRow& rowNamed(std::string_view clip) {
  for (const SoundRow& row : content::soundTable())
    if (clip == row.clip) return row;
  throw std::runtime_error("no clip " + std::string(clip));
}

// Loudness (dBFS RMS) of the clip between two moments.
double levelBetween(const std::vector<int16_t>& s, double from, double to) {
  const auto at = [&s](double t) { return std::min(s.size(), static_cast<size_t>(t * 22050)); };
  return rmsDb(std::vector<int16_t>(s.begin() + static_cast<std::ptrdiff_t>(at(from)),
                                    s.begin() + static_cast<std::ptrdiff_t>(at(to))));
}

// The ramp shows 3, 2 and 1 a second apart and the camera climbs 5 s after the launch.
TEST(SoundTable, TheCountdownBeepsWithEachDigitAndTheLaunchRoarsThroughTheClimb) {
  const auto beeps = samples(fileOf(rowNamed("countdown")));
  for (double digit : {0.0, 1.0, 2.0}) {
    EXPECT_GT(levelBetween(beeps, digit, digit + 0.2), -30) << "a beep at " << digit << " s";
    if (digit < 2) {
      EXPECT_LT(levelBetween(beeps, digit + 0.35, digit + 0.95), -80) << "quiet after " << digit << " s";
    }
  }
  const auto roar = samples(fileOf(rowNamed("launch")));
  ASSERT_GE(static_cast<double>(roar.size()) / 22050, 4.5);
  for (double t = 0.5; t < 4; t += 0.5) EXPECT_GT(levelBetween(roar, t, t + 0.5), -30) << "heard at " << t << " s";
}

TEST(SoundTable, LoopsAreLongEnoughAndDoNotClick) {
  for (const SoundRow& row : content::soundTable()) {
    if (row.kind != SoundKind::Hum && row.kind != SoundKind::Music) continue;
    const auto s = samples(fileOf(row));
    ASSERT_GT(s.size(), 2u) << row.clip;
    // Going round, the last sample runs into the first: a jump larger than the clip's own steps clicks.
    int largestStep = 0;
    for (size_t i = 1; i < s.size(); ++i) largestStep = std::max(largestStep, std::abs(s[i] - s[i - 1]));
    EXPECT_LE(std::abs(s.back() - s.front()), 2 * largestStep + 8) << row.clip;
    if (row.kind == SoundKind::Music) {
      EXPECT_GE(double(s.size()) / 22050, 60.0) << row.clip;
    }
  }
}

// The table's volume is the one the player really uses, so the levelling above is what is heard.
TEST(SoundTable, PlayersGiveEachIdTheVolumeTheTableLevelledFor) {
  engine::Engine game;
  content::registerGameContent(game);
  game.registerScene("Sound Check", [](engine::Engine& e) {
    content::buildSoundAndMusic(e);
    content::buildFlightNarration(e.createObject("Managers"));
  });
  ASSERT_TRUE(game.startWithScene("Sound Check"));
  game.runFrame(testing_support::kFrame);
  auto& record = *game.service<engine::AudioSystem>().recording();
  for (const SoundRow& row : content::soundTable()) {
    const std::string player = row.player;
    if (player == "Music" || player == "Rocket") continue;  // their volumes follow the scene and the steering
    for (const char* name : {"Sound", "Managers", "Other"})  // each id on its own: no voice to wait for
      game.find(name)->getComponent<engine::AudioSource>()->stop();
    record.clear();
    if (player == "Other")
      game.find("Other")->getComponent<OtherSounds>()->PlaySound(row.id);
    else
      game.find(player.c_str())->getComponent<SoundManager>()->PlaySound(row.id);
    const auto starts = record.events(engine::AudioEvent::Kind::Start);
    if (player == "Sound" && row.id == 1) {
      // A coin ticks on top of what plays, so it cuts nothing off.
      const auto ticks = record.events(engine::AudioEvent::Kind::OneShot);
      EXPECT_TRUE(starts.empty());
      ASSERT_EQ(ticks.size(), 1u);
      EXPECT_EQ(ticks[0].clip, row.clip);
      EXPECT_NEAR(ticks[0].volume, row.volume, 1e-4f);
      continue;
    }
    ASSERT_EQ(starts.size(), 1u) << row.clip;
    EXPECT_EQ(starts[0].clip, row.clip);
    EXPECT_FLOAT_EQ(starts[0].volume, row.volume) << row.clip;
  }
}

}  // namespace
