// One voice at a time across the narration players and the effect player, and the music making
// room for it.
#include <string>
#include <vector>

#include "tests/game/audio/audio_fixture.h"

namespace audio_test {
namespace {

using Names = std::vector<std::string>;

class VoiceTurnsTest : public AudioTest {
 protected:
  // The clips of the fixture, spoken as the game's are: lines of the guide and short cheers.
  void speak() {
    for (auto& clip : flightSound().sounds) clip->speech = engine::Speech::Line;
    for (int id : {7, 8, 9}) sound().sounds[static_cast<size_t>(id)]->speech = engine::Speech::Line;
    sound().sounds[3]->speech = engine::Speech::Cheer;
    for (int id : {11, 14, 15}) other().sounds[static_cast<size_t>(id)]->speech = engine::Speech::Cheer;
  }
  std::vector<std::string> overlaps() {
    std::map<std::string, std::shared_ptr<const engine::AudioClip>> byName;
    for (const auto* list : {&sound().sounds, &flightSound().sounds, &other().sounds})
      for (const auto& clip : *list) byName[clip->name] = clip;
    return testing_support::spokenOverlaps(record(), [&byName](const std::string& name) {
      auto it = byName.find(name);
      return it == byName.end() ? nullptr : it->second;
    });
  }
  void SetUp() override {
    flightHasAudioObject = true;
    start("Space Scene");
    speak();
    record().clear();
  }
};

TEST_F(VoiceTurnsTest, ALineAskedForInTheCheersFrameWaitsForItsEnd) {
  sound().PlaySound(3);        // the arrival's cheer ...
  flightSound().PlaySound(4);  // ... and the planet's line, in the same frame
  EXPECT_TRUE(started(flightSound()).empty()) << "the line waits";
  seconds(kClipSeconds - 0.2);
  EXPECT_TRUE(started(flightSound()).empty());
  seconds(0.4);
  EXPECT_EQ(started(flightSound()), (Names{"flight 4"})) << "the line, once the cheer is done";
  EXPECT_TRUE(overlaps().empty()) << overlaps().front();
}

TEST_F(VoiceTurnsTest, ACheerWhileTheGuideSpeaksIsLetGoButAnEffectStillPlays) {
  flightSound().PlaySound(10);
  for (int coin = 0; coin < 10; ++coin) sound().PlaySound(1);  // the tenth coin's cheer
  sound().PlaySound(3);
  other().PlaySound(9);  // turbo: not spoken
  EXPECT_EQ(started(other()), (Names{"other 9"}));
  EXPECT_TRUE(started(sound()).empty());
  EXPECT_EQ(record().events(AudioEvent::Kind::OneShot).size(), 10u) << "every coin still ticks";
  EXPECT_EQ(sound().y, 10) << "and is counted";
  seconds(kClipSeconds + 1);
  EXPECT_TRUE(started(sound()).empty()) << "a cheer that was let go does not come later";
  EXPECT_TRUE(overlaps().empty()) << overlaps().front();
}

TEST_F(VoiceTurnsTest, AWaitingLineGoesWithStopOrTheSwitchAndTheNewestWaitingLineWins) {
  sound().PlaySound(3);
  flightSound().PlaySound(11);
  flightSound().PlaySound(12);  // replaces the line waiting before it
  seconds(kClipSeconds + 0.5);
  EXPECT_EQ(started(flightSound()), (Names{"flight 12"}));

  record().clear();
  flightSound().PlaySound(13);
  sound().PlaySound(8);  // a line on the other player waits for it
  flightSound().StopSound();
  frames(2);
  EXPECT_EQ(started(sound()), (Names{"sound 8"})) << "the voice it waited for was stopped";

  record().clear();
  sound().PlaySound(3);
  flightSound().PlaySound(14);
  flightSound().isSoundActive = false;
  seconds(kClipSeconds + 0.5);
  EXPECT_TRUE(started(flightSound()).empty()) << "switched off while waiting";
  EXPECT_TRUE(overlaps().empty()) << overlaps().front();
}

TEST_F(VoiceTurnsTest, TheMusicDucksSixDecibelsWhileAVoiceSpeaksAndTheVolumeFollowGoesOn) {
  auto& music = *this->music().getComponent<engine::AudioSource>();
  this->music().PlaySound(0);
  seconds(0.5);
  EXPECT_FLOAT_EQ(music.gain(), 1.0f);
  flightSound().PlaySound(4);
  seconds(0.5);
  EXPECT_NEAR(music.gain(), 0.5f, 0.01f) << "6 dB down";
  const float followed = music.volume();
  seconds(1);
  EXPECT_NE(music.volume(), followed) << "the scene's volume follow is not held by the duck";
  seconds(kClipSeconds);
  EXPECT_FLOAT_EQ(music.gain(), 1.0f) << "back once the voice is done";
  other().PlaySound(9);  // an effect is no voice
  seconds(0.3);
  EXPECT_FLOAT_EQ(music.gain(), 1.0f);
}

}  // namespace
}  // namespace audio_test
