/*
 * Checks the music, the two switches with their stored preferences, and what becomes of the audio
 * object and the carried spaceships when scenes change. The tests drive AudioWorld through scene
 * loads and frames, then compare the recorded audio events, the preferences and the off marks on
 * the buttons. The record grows from the first frame on, so a test that asks about a later moment
 * clears it first. Preferences that should shape the start must be set before start is called.
 */
#include <string>
#include <vector>

#include "tests/game/audio/audio_fixture.h"
#include "game/workshop/spaceship_singleton.h"

namespace audio_test {
namespace {

using Names = std::vector<std::string>;

// True means the switch shows as off. The mark is the button's first child, and activeSelf asks
// for its own flag, whatever its parents are.
bool offMarkShown(engine::Engine& e, const char* button) { return e.find(button)->child(0)->activeSelf(); }

TEST_F(AudioTest, FirstStartGreetsAndPlaysTheMusicWithTheSwitchesOn) {
  start("Menu");
  EXPECT_EQ(started(sound()), Names{"sound 7"});
  EXPECT_EQ(started(music()), Names{"music 0"});
  EXPECT_FALSE(offMarkShown(engine, "SoundButton"));
  EXPECT_FALSE(offMarkShown(engine, "MusicButton"));
  EXPECT_TRUE(sound().isSoundActive && other().isSoundActive && music().isMusicActive);
}

// Two worlds over one directory stand for two runs of the game. The inner block ends the first
// world before the second opens the same preferences, which is why this is no fixture test: the
// fixture is itself a single world.
TEST(AudioSettings, MusicSwitchedOffStaysOffAfterARestart) {
  testing_support::TempDir dir;
  {
    AudioWorld first(dir.path());
    first.start("Menu");
    first.engine.find("Canvas")->getComponent<AudioButtonController>()->ChangeMusic();
    EXPECT_FALSE(first.music().getComponent<engine::AudioSource>()->isPlaying());
    first.frames(1);  // the preferences are written at the end of a frame
  }
  AudioWorld second(dir.path());
  second.start("Menu");
  // The fallback is 1, so a 0 can only come from a stored value.
  EXPECT_EQ(second.engine.prefs().getInt("Music", 1), 0);
  EXPECT_TRUE(offMarkShown(second.engine, "MusicButton"));
  EXPECT_TRUE(second.started(second.music()).empty()) << "no music after a restart with music off";
  EXPECT_EQ(second.started(second.sound()), Names{"sound 7"}) << "sound is still on";
}

// Only a stored 1 means on. Both 7 and -1 would pass a plain test for non-zero, so they show that
// the value is compared with 1.
TEST_F(AudioTest, StoredValuesOtherThanOneCountAsOff) {
  engine.prefs().setInt("Sound", 7);
  engine.prefs().setInt("Music", -1);
  start("Menu");
  EXPECT_TRUE(record().events(AudioEvent::Kind::Start).empty());
  EXPECT_TRUE(offMarkShown(engine, "SoundButton"));
  EXPECT_TRUE(offMarkShown(engine, "MusicButton"));
  EXPECT_FALSE(sound().isSoundActive || other().isSoundActive || music().isMusicActive);
}

TEST_F(AudioTest, SoundOffStopsTheNarrationAtOnceAndOnPlaysNothingNew) {
  start("Menu");
  auto& switches = *engine.find("Canvas")->getComponent<AudioButtonController>();
  // The greeting must still be sounding here, or the stop below would prove nothing.
  ASSERT_TRUE(sound().audioSource()->isPlaying());
  switches.ChangeSound();
  EXPECT_FALSE(sound().audioSource()->isPlaying());
  EXPECT_FALSE(sound().isSoundActive || other().isSoundActive);
  EXPECT_TRUE(offMarkShown(engine, "SoundButton"));
  // The fallback is the opposite of the expected value, here and after switching on again, so a
  // missing entry cannot pass for a stored one.
  EXPECT_EQ(engine.prefs().getInt("Sound", 1), 0);

  // Drops the greeting and the first start of the music. The single "music 0" at the end is
  // therefore the one caused by switching the music off and on.
  record().clear();
  switches.ChangeSound();
  EXPECT_TRUE(sound().isSoundActive && other().isSoundActive);
  EXPECT_FALSE(offMarkShown(engine, "SoundButton"));
  EXPECT_EQ(engine.prefs().getInt("Sound", 0), 1);
  EXPECT_TRUE(record().events(AudioEvent::Kind::Start).empty()) << "switching on plays nothing";

  switches.ChangeMusic();
  switches.ChangeMusic();
  EXPECT_EQ(started(music()), Names{"music 0"}) << "music on again starts from the beginning";
}

TEST_F(AudioTest, TheMusicVolumeFollowsTheScene) {
  start("Menu");
  // The reference is kept across two scene loads, which works only because the audio object is
  // carried from scene to scene.
  engine::AudioSource& source = *music().getComponent<engine::AudioSource>();
  seconds(10);
  EXPECT_NEAR(source.volume(), 0.05f, 1e-3f);
  engine.loadScene("Ramp");
  seconds(6);
  EXPECT_NEAR(source.volume(), 0.0f, 1e-3f);
  EXPECT_TRUE(source.isPlaying()) << "it plays on, silent, on the ramp";
  engine.loadScene("Space Scene");
  // One second is too short for the whole way from 0 to 0.12, so the volume must lie between the
  // menu's 0.05 and the flight's 0.12. A jump straight to the new volume would fail the upper
  // bound.
  seconds(1);
  EXPECT_GT(source.volume(), 0.05f);
  EXPECT_LT(source.volume(), 0.12f) << "it comes back gradually";
  seconds(6);
  EXPECT_NEAR(source.volume(), 0.12f, 1e-3f);
  EXPECT_EQ(started(music()), Names{"music 0"}) << "never restarted on the way";
}

TEST_F(AudioTest, ASecondAudioObjectIsRemovedAndTheFirstPlaysOn) {
  flightHasAudioObject = true;
  // The flag above is read when the flight scene is built, so it has to be set before that load.
  start("Menu");
  SceneObject* first = audioObject();
  engine.loadScene("Space Scene");
  // The copy is counted only after two frames, which gives its removal time to take effect.
  frames(2);
  int copies = 0;
  engine.forEachObject([&](SceneObject& o) { copies += o.name() == "SoundAndMusic"; });
  EXPECT_EQ(copies, 1);
  EXPECT_EQ(audioObject(), first);
  EXPECT_EQ(SoundAndMusic::Instance(), first->getComponent<SoundAndMusic>());
  EXPECT_TRUE(music().getComponent<engine::AudioSource>()->isPlaying());
  EXPECT_EQ(started(music()), Names{"music 0"});
}

TEST_F(AudioTest, BackInTheMenuTheFirstAudioObjectGreetsAndRestartsTheMusic) {
  start("Menu");
  SceneObject* first = audioObject();
  engine.loadScene("Space Scene");
  seconds(1);
  // With the first visit's events gone, exactly one greeting and one music start must follow. A
  // second entry in either list would mean that the copy had played as well.
  record().clear();
  engine.loadScene("Menu");  // it brings a copy of its own
  frames(2);
  EXPECT_EQ(audioObject(), first);
  EXPECT_EQ(started(sound()), Names{"sound 7"});
  EXPECT_EQ(started(music()), Names{"music 0"});
  int copies = 0;
  engine.forEachObject([&](SceneObject& o) { copies += o.name() == "SoundAndMusic"; });
  EXPECT_EQ(copies, 1);
}

// Called as a scene load would call it, so the spaceships' own clean-up stays out of the picture.
TEST_F(AudioTest, SceneLoadsClearAwayTheCarriedSpaceship) {
  start("Menu");
  // The second argument picks the kind of ship: -1 has only the tag, 0 has a SpaceshipSingleton
  // not in usage, and 1 has one in usage. The returned Ref turns false once its object is
  // destroyed, which is what the checks below read.
  auto ship = [this](const char* name, int carried) -> Ref<SceneObject> {
    SceneObject& s = engine.createObject(name);
    s.setTag("Spaceship");
    if (carried >= 0) s.addComponent<SpaceshipSingleton>().inUsage = carried == 1;
    return &s;
  };
  // Only the handler is called, so the engine stays in the menu scene. The frame afterwards lets a
  // removal take effect.
  auto loaded = [this](const char* scene) {
    audioObject()->getComponent<SoundAndMusic>()->OnSceneLoaded(scene);
    frames(1);
  };
  Ref<SceneObject> first = ship("First", 0);
  loaded("Ramp");
  EXPECT_TRUE(first->getComponent<SpaceshipSingleton>()->inUsage) << "marked on the ramp";

  // Takes back the mark from the ramp, so that "Launched" is the only ship in usage when the
  // workshop loads.
  first->getComponent<SpaceshipSingleton>()->inUsage = false;
  Ref<SceneObject> onShow = ship("OnShow", -1);
  Ref<SceneObject> launched = ship("Launched", 1);
  loaded("SpaceBuilder");
  EXPECT_FALSE(launched) << "the launched one goes";
  EXPECT_TRUE(first && onShow) << "the others stay";

  loaded("Space Scene");
  EXPECT_TRUE(first && onShow) << "nothing happens elsewhere";
  loaded("Menu");
  // Unequal means exactly one of the two is left; the test leaves open which one.
  EXPECT_NE(bool(first), bool(onShow)) << "the menu clears one spaceship";
}

}  // namespace
}  // namespace audio_test
