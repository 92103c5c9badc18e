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

#include "game/audio/other_sounds.h"
#include "game/audio/sound_manager.h"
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

std::filesystem::path fileOf(const SoundRow& row) { return content::clipsDirectory() / (std::string(row.clip) + ".wav"); }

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
    std::istringstream words(row.line);
    const auto count = std::distance(std::istream_iterator<std::string>(words), std::istream_iterator<std::string>());
    if (row.kind == SoundKind::Narration || row.kind == SoundKind::Cheer) {
      EXPECT_GE(count, 2) << row.clip;
      EXPECT_LE(count, 12) << row.clip << ": " << row.line;
    } else {
      EXPECT_EQ(count, 0) << row.clip;
    }
  }
}

// At the volume its player gives it, every clip of a kind is heard within 3 dB of the others.
TEST(SoundTable, ClipsOfAKindAreEquallyLoudAsHeard) {
  std::map<SoundKind, std::pair<double, double>> range;  // quietest and loudest heard level
  for (const SoundRow& row : content::soundTable()) {
    const auto s = samples(fileOf(row));
    ASSERT_FALSE(s.empty()) << row.clip;
    const double heard = rmsDb(s) + 20 * std::log10(double(row.volume));
    EXPECT_NEAR(heard, row.heardDb, 3.0) << row.clip;
    auto [it, fresh] = range.try_emplace(row.kind, heard, heard);
    it->second = {std::min(it->second.first, heard), std::max(it->second.second, heard)};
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
