// Audio sources: real-time playback, pause and resume, looping, volume and one-shots, as the backend hears them.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/media.h"
#include "tests/support/fixtures.h"

using namespace engine;
using testing_support::kFrame;
using testing_support::LogCapture;
using Kind = AudioEvent::Kind;

namespace {

// The length is in seconds. The last field of the clip stays empty, since these tests look at the
// name and the length alone.
std::shared_ptr<AudioClip> clip(std::string name, float length) {
  return std::make_shared<AudioClip>(AudioClip{std::move(name), length, {}});
}

class AudioTest : public ::testing::Test {
 protected:
  AudioTest() : object(engine.createObject("Sound")), source(object.addComponent<AudioSource>()) {
    source.setClip(clip("narration", 1.0f));
  }
  // Valid while the recording backend is in place. Once another backend is set, recording() gives
  // null and this must not be called.
  RecordingAudioBackend& heard() { return *engine.service<AudioSystem>().recording(); }
  // Reduces the recorded calls to their kinds, in order, so that a test can compare the whole
  // sequence and also catch calls that should not be there.
  std::vector<Kind> kinds() {
    std::vector<Kind> out;
    for (const auto& e : heard().events()) out.push_back(e.kind);
    return out;
  }

  LogCapture log;
  Engine engine;
  SceneObject& object;
  AudioSource& source;
};

TEST_F(AudioTest, ClipPlaysForItsLengthInRealTimeEvenWhileTheGameIsPaused) {
  // Moves the clock off zero first, so that the start time checked below can't pass by being left
  // at 0.
  engine.runFor(0.25);
  source.setVolume(0.275f);
  source.play();
  engine.time().setTimeScale(0);
  engine.runFor(0.5);
  EXPECT_TRUE(source.isPlaying());
  EXPECT_NEAR(source.time(), 0.5, 1e-3);
  // 0.5 + 0.45 = 0.95 seconds is just short of the 1 second clip, and the next 0.1 takes it past
  // the end.
  engine.runFor(0.45);
  EXPECT_TRUE(source.isPlaying());
  engine.runFor(0.1);
  EXPECT_FALSE(source.isPlaying());

  ASSERT_EQ(kinds(), std::vector<Kind>{Kind::Start});  // a clip that runs out is not stopped again
  const AudioEvent& start = heard().events().front();
  EXPECT_EQ(start.clip, "narration");
  EXPECT_FLOAT_EQ(start.volume, 0.275f);
  EXPECT_FALSE(start.loop);
  EXPECT_NEAR(start.time, 0.25, 1e-3);
  EXPECT_EQ(start.source, source.instanceId());
}

TEST_F(AudioTest, PauseFreezesThePositionAndResumeGoesOnFromThere) {
  source.play();
  engine.runFor(0.4);
  source.pause();
  EXPECT_FALSE(source.isPlaying());
  EXPECT_TRUE(source.isPaused());
  engine.runFor(3.0);
  EXPECT_NEAR(source.time(), 0.4, 1e-3);

  source.resume();
  EXPECT_TRUE(source.isPlaying());
  // Playback goes on from 0.4, so this reaches 0.9 and the next step 1.05, past the end. Had the 3
  // paused seconds counted, the clip would be over already.
  engine.runFor(0.5);
  EXPECT_TRUE(source.isPlaying());
  engine.runFor(0.15);
  EXPECT_FALSE(source.isPlaying());
  source.resume();  // nothing paused any more: no call reaches the speakers
  EXPECT_EQ(kinds(), (std::vector<Kind>{Kind::Start, Kind::Pause, Kind::Resume}));
}

TEST_F(AudioTest, LoopingClipKeepsPlayingUntilStopped) {
  source.setLoop(true);
  source.play();
  engine.runFor(3.5);
  EXPECT_TRUE(source.isPlaying());
  // The position wraps at the clip's length: 3.5 seconds into a 1 second clip is 0.5.
  EXPECT_NEAR(source.time(), 0.5, 1e-3);
  EXPECT_TRUE(heard().events().front().loop);

  source.stop();
  EXPECT_FALSE(source.isPlaying());
  // Unlike a pause, a stop puts the position back to the start.
  EXPECT_EQ(source.time(), 0);
  source.stop();  // already silent
  EXPECT_EQ(kinds(), (std::vector<Kind>{Kind::Start, Kind::Stop}));
}

TEST_F(AudioTest, PlayAgainRestartsFromTheBeginning) {
  source.play();
  engine.runFor(0.8);
  source.play();
  engine.runFor(0.5);
  // 0.8 + 0.5 is longer than the clip, so it still plays only because the second call began again
  // at 0.
  EXPECT_TRUE(source.isPlaying());
  EXPECT_EQ(heard().events(Kind::Start).size(), 2u);
}

TEST_F(AudioTest, VolumeIsClampedAndEveryChangeWhileSoundingReachesTheSpeakers) {
  source.setVolume(0.3f);  // silent: nothing to tell
  source.play();
  source.setVolume(1.7f);
  source.setVolume(-1.0f);
  source.setVolume(0.6f);
  source.setMute(true);
  // Muting sends 0 to the speakers but leaves the set volume alone, which is how unmuting can
  // bring 0.6 back.
  EXPECT_FLOAT_EQ(source.volume(), 0.6f);
  source.setMute(false);

  std::vector<float> volumes;
  for (const auto& e : heard().events(Kind::Volume)) volumes.push_back(e.volume);
  // 1.7 is cut to 1 and -1 to 0, followed by 0.6, the mute and the unmute. The 0.3 set before
  // playing is missing because it went out with the start.
  EXPECT_EQ(volumes, (std::vector<float>{1.0f, 0.0f, 0.6f, 0.0f, 0.6f}));
  EXPECT_FLOAT_EQ(heard().events(Kind::Start).front().volume, 0.3f);

  source.setMute(true);
  source.play();  // a muted source starts silent
  EXPECT_FLOAT_EQ(heard().events(Kind::Start).back().volume, 0.0f);
}

TEST_F(AudioTest, GainAndVolumeMultiplyAndNeitherUndoesTheOther) {
  source.setVolume(0.4f);
  source.play();
  source.setGain(0.5f);   // a duck while the volume follows its own target
  source.setVolume(0.8f);
  source.setGain(1.0f);
  EXPECT_FLOAT_EQ(source.volume(), 0.8f);
  std::vector<float> volumes;
  for (const auto& e : heard().events(Kind::Volume)) volumes.push_back(e.volume);
  // The products are 0.4 x 0.5, 0.8 x 0.5 and 0.8 x 1. Comparing floats exactly works here because
  // halving one loses nothing.
  EXPECT_EQ(volumes, (std::vector<float>{0.2f, 0.4f, 0.8f}));
}

TEST_F(AudioTest, OneShotsPlayOnTopAtScaledVolumeAndEndWithTheirClip) {
  source.setVolume(0.5f);
  source.play();
  source.playOneShot(clip("coin", 0.3f), 0.5f);
  source.playOneShot(clip("cheer", 2.0f), 4.0f);
  const auto shots = heard().events(Kind::OneShot);
  ASSERT_EQ(shots.size(), 2u);
  EXPECT_EQ(shots[0].clip, "coin");
  // The source's volume times the shot's own scale: 0.5 x 0.5 = 0.25. The second shot would reach
  // 0.5 x 4 = 2 and is cut to 1.
  EXPECT_FLOAT_EQ(shots[0].volume, 0.25f);
  EXPECT_FLOAT_EQ(shots[1].volume, 1.0f);  // never louder than full volume
  // The narration is sounding as well but is not counted as a one-shot.
  EXPECT_EQ(source.oneShotsPlaying(), 2);

  engine.runFor(0.4);
  // The coin lasts 0.3 seconds and has ended, while the cheer has 1.6 seconds left.
  EXPECT_EQ(source.oneShotsPlaying(), 1);
  source.stop();  // stops the one-shots too
  EXPECT_EQ(source.oneShotsPlaying(), 0);

  source.playOneShot(nullptr);
  EXPECT_TRUE(log.hasPart("without a clip"));
}

TEST_F(AudioTest, SwitchingOffStopsAndADisabledSourceRefusesToPlay) {
  source.play();
  object.setActive(false);
  EXPECT_FALSE(source.isPlaying());
  EXPECT_EQ(kinds(), (std::vector<Kind>{Kind::Start, Kind::Stop}));

  source.play();
  source.playOneShot(clip("coin", 0.3f));
  EXPECT_EQ(log.count("Can not play a disabled audio source"), 1);
  EXPECT_EQ(log.count("Can not play a one-shot on a disabled audio source"), 1);
  // Still the start and the stop from above: the two refused calls were logged and did not reach
  // the backend.
  EXPECT_EQ(heard().events().size(), 2u);

  // Set while the object is inactive. It takes effect when the object is switched on again, not
  // just when it is first created.
  source.playOnAwake = true;
  object.setActive(true);
  EXPECT_TRUE(source.isPlaying());
}

TEST_F(AudioTest, NewClipStopsTheOldOne) {
  source.play();
  source.setClip(clip("launch", 2.0f));
  EXPECT_FALSE(source.isPlaying());
  source.play();
  // Longer than the old clip's 1 second and shorter than the new one's 2, so it shows which length
  // is in use.
  engine.runFor(1.5);
  EXPECT_TRUE(source.isPlaying());
  EXPECT_EQ(heard().events().back().clip, "launch");
}

TEST_F(AudioTest, ReplacedBackendGetsTheCallsAndADestroyedSourceIsForgotten) {
  struct Counting : AudioBackend {
    explicit Counting(int& starts) : starts(starts) {}
    void start(int32_t, const AudioClip&, float, bool) override { ++starts; }
    void playOneShot(int32_t, const AudioClip&, float) override {}
    void stop(int32_t) override {}
    void pause(int32_t) override {}
    void resume(int32_t) override {}
    void setVolume(int32_t, float) override {}
    // Refers to the test's local counter, so the backend must be out of use before the test body
    // returns. The fixture's engine lives longer than that.
    int& starts;
  };
  int starts = 0;
  auto& system = engine.service<AudioSystem>();
  system.setBackend(std::make_unique<Counting>(starts));
  EXPECT_EQ(system.recording(), nullptr);
  source.play();
  EXPECT_EQ(starts, 1);

  // The fixture's object and source references must not be used after this.
  engine.destroy(object);
  engine.runFor(0.1);  // the system must not touch the destroyed source
  // Null brings back a recording backend, and its list starts empty: the earlier start went to the
  // counting one.
  system.setBackend(nullptr);
  ASSERT_NE(system.recording(), nullptr);
  EXPECT_TRUE(system.recording()->events().empty());
}

}  // namespace
