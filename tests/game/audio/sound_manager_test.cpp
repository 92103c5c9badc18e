/*
 * Checks what the sound players do with an id: which clip starts, on which source and how loud,
 * what is counted, and how a narration brings the guide in and sends it away. The tests call
 * PlaySound directly and read the recorded events. They often clear the record after start,
 * because the menu has greeted and begun its music by then. The guide tests step through a 3 s
 * clip, whose guide starts to leave at 2.5 s.
 */
#include <string>
#include <vector>

#include "engine/tween.h"
#include "tests/game/audio/audio_fixture.h"

namespace audio_test {
namespace {

using Names = std::vector<std::string>;

TEST_F(AudioTest, EveryCoinTicksOnTopAndEveryTenthCheers) {
  start("Menu");
  record().clear();
  // No frame runs between the coins, so the count alone decides when a cheer comes. The list is
  // read after each coin: still empty at 9, then one, two and three entries at 10, 20 and 30.
  for (int coin = 1; coin <= 30; ++coin) {
    sound().PlaySound(1);
    const Names cheers = started(other());
    if (coin == 9) {
      EXPECT_TRUE(cheers.empty()) << "nine coins are not yet a cheer";
    }
    if (coin % 10 == 0) {
      EXPECT_EQ(cheers.size(), static_cast<size_t>(coin / 10)) << "coin " << coin;
    }
  }
  EXPECT_EQ(started(other()), (Names{"other 15", "other 15", "other 15"}));
  EXPECT_TRUE(started(sound()).empty()) << "a tick cuts off nothing the narration source plays";
  // A tick is recorded as a OneShot and not as a Start, so it does not show up in started().
  EXPECT_EQ(record().events(AudioEvent::Kind::OneShot).size(), 30u);
  EXPECT_EQ(sound().y, 30);
}

TEST_F(AudioTest, EveryThirdObstacleCheersInTurnAndEachPlaysTheBump) {
  start("Menu");
  record().clear();
  // Twelve hits bring cheers at the 3rd, 6th, 9th and 12th, with clips 14 and 11 taking turns.
  // Unlike a coin's tick, each bump is a Start on the narration source.
  for (int hit = 0; hit < 12; ++hit) sound().PlaySound(2);
  EXPECT_EQ(started(other()), (Names{"other 14", "other 11", "other 14", "other 11"}));
  EXPECT_EQ(started(sound()), Names(12, "sound 2"));
  EXPECT_EQ(sound().x, 12);
}

TEST_F(AudioTest, WithSoundOffNothingPlaysAndNothingIsCounted) {
  start("Menu");
  record().clear();
  sound().isSoundActive = false;
  other().isSoundActive = false;
  // Ten rounds would be enough for a coin cheer and three obstacle cheers if anything were
  // counted. The counters must stay at 0 too, or a cheer would come early once sound is on again.
  for (int i = 0; i < 10; ++i) {
    sound().PlaySound(1);
    sound().PlaySound(2);
    sound().PlaySound(0);
    other().PlaySound(9);
  }
  EXPECT_TRUE(record().events(AudioEvent::Kind::Start).empty());
  EXPECT_EQ(sound().x, 0);
  EXPECT_EQ(sound().y, 0);
}

struct VolumeCase {
  const char* player;  // "Sound", "Managers" or "Other"
  int id;
  float volume;
};

class VolumeTest : public AudioTest, public testing::WithParamInterface<VolumeCase> {};

TEST_P(VolumeTest, EachIdPlaysAtItsVolume) {
  // The menu's players are carried into the flight, so after this load all three players of the
  // table exist side by side.
  start("Menu");
  engine.loadScene("Space Scene");
  frames(1);
  record().clear();
  const VolumeCase c = GetParam();
  const std::string player = c.player;
  engine::Component* component = nullptr;
  if (player == "Other") {
    other().PlaySound(c.id);
    component = &other();
  } else {
    SoundManager& m = player == "Sound" ? sound() : flightSound();
    m.PlaySound(c.id);
    component = &m;
  }
  const auto starts = record().events(AudioEvent::Kind::Start);
  // Exactly one Start is allowed, so a request that also set off a second clip would fail here.
  ASSERT_EQ(starts.size(), 1u);
  EXPECT_EQ(starts[0].source, component->getComponent<engine::AudioSource>()->instanceId());
  EXPECT_FLOAT_EQ(starts[0].volume, c.volume);
}

// Id 1 is listed for "Managers" but not for "Sound", where a coin is a OneShot and gives no Start
// to measure.
INSTANTIATE_TEST_SUITE_P(
    Ids, VolumeTest,
    testing::Values(VolumeCase{"Sound", 0, 0.275f}, VolumeCase{"Sound", 2, 0.275f}, VolumeCase{"Sound", 3, 0.275f},
                    VolumeCase{"Sound", 6, 0.275f}, VolumeCase{"Sound", 7, 1.0f}, VolumeCase{"Sound", 8, 0.1f},
                    VolumeCase{"Sound", 9, 0.1f}, VolumeCase{"Managers", 1, 0.275f},
                    VolumeCase{"Managers", 4, 0.275f}, VolumeCase{"Managers", 9, 0.1f},
                    VolumeCase{"Managers", 10, 0.275f}, VolumeCase{"Managers", 18, 0.275f},
                    VolumeCase{"Other", 0, 0.171f}, VolumeCase{"Other", 8, 0.8f}, VolumeCase{"Other", 9, 0.171f},
                    VolumeCase{"Other", 15, 0.171f}, VolumeCase{"Other", 16, 1.0f}, VolumeCase{"Other", 17, 1.0f}),
    [](const testing::TestParamInfo<VolumeCase>& info) {
      // Gives names such as "Sound_8". They must be unique, so a player and id pair may appear
      // only once in the table.
      return std::string(info.param.player) + "_" + std::to_string(info.param.id);
    });

TEST_F(AudioTest, WithSSetTheVolumeIsLeftAlone) {
  start("Menu");
  sound().s = true;
  // Id 8 plays at 0.1 in the table above, so a Start at 0.6 shows that the source's volume was
  // kept.
  sound().audioSource()->setVolume(0.6f);
  record().clear();
  sound().PlaySound(8);
  EXPECT_FLOAT_EQ(record().events(AudioEvent::Kind::Start).at(0).volume, 0.6f);
}

// The guide slides in with the narration and starts to leave half a second before its clip ends.
TEST_F(AudioTest, ANarrationBringsTheGuideAndSendsItAwayBeforeTheEnd) {
  start("Menu");
  engine.loadScene("Space Scene");
  frames(2);
  ASSERT_EQ(flightSound().orbo.get(), guide.get()) << "the guide is handed to the narration player";
  flightSound().PlaySound(4);
  EXPECT_TRUE(guide->activeSelf());
  EXPECT_EQ(guide->child(0)->getComponent<engine::AnimationController>()->animationSet(), flightSound().anim3);
  EXPECT_TRUE(flightSound().guideSpeaking());
  // The checks fall at 2.4 s, 2.6 s and 3.7 s: just before the guide leaves at 2.5 s, just after,
  // and once it is back and hidden.
  seconds(kClipSeconds - 0.6);
  EXPECT_TRUE(flightSound().guideSpeaking());
  EXPECT_NEAR(guide->localPosition().x, kGuideTalks.x, 1e-3f) << "held where it talks";
  seconds(0.2);
  EXPECT_FALSE(flightSound().guideSpeaking()) << "leaving half a second before the clip ends";
  EXPECT_LT(guide->localPosition().x, kGuideTalks.x);
  seconds(1.1);
  EXPECT_FALSE(guide->activeSelf());
  EXPECT_NEAR(guide->localPosition().x, kGuideWaits.x, 1e-3f);
}

TEST_F(AudioTest, ANewNarrationKeepsTheGuideOutUntilItsOwnEnd) {
  start("Menu");
  engine.loadScene("Space Scene");
  frames(2);
  flightSound().PlaySound(0);
  seconds(1);
  flightSound().PlaySound(8);
  EXPECT_EQ(guide->child(0)->getComponent<engine::AnimationController>()->animationSet(), flightSound().anim4);
  // This is 2.7 s after the first narration began but only 1.7 s into the second. The first one's
  // leaving time has passed, while the second one's is still 0.8 s away.
  seconds(kClipSeconds - 0.5 - 1 + 0.2);  // past the first narration's leaving time
  EXPECT_TRUE(flightSound().guideSpeaking()) << "the old routine must not send the guide away mid-line";
  EXPECT_NEAR(guide->localPosition().x, kGuideTalks.x, 1e-3f);
  seconds(1);
  EXPECT_FALSE(flightSound().guideSpeaking());
}

TEST_F(AudioTest, AClipWithoutTheGuideSendsAGuideThatIsOutAway) {
  start("Menu");
  engine.loadScene("Space Scene");
  frames(2);
  flightSound().PlaySound(0);
  seconds(1.2);
  flightSound().PlaySound(12);  // a planet reveal: no guide
  EXPECT_FALSE(flightSound().guideSpeaking());
  // Only 2.3 s have gone by since the first clip began, which is before its own leaving time. The
  // guide can be gone already only because the second clip sent it off.
  seconds(1.1);
  EXPECT_FALSE(guide->activeSelf()) << "the guide left instead of standing there in silence";
  EXPECT_EQ(started(flightSound()), (Names{"flight 0", "flight 12"}));
}

TEST_F(AudioTest, AnIdWithoutAClipIsLoggedOnceAndTheClipPlayingGoesOn) {
  testing_support::LogCapture log;
  start("Menu");
  // Something has to be playing, so that a bad request could be caught cutting it off.
  sound().PlaySound(6);
  sound().sounds[3] = nullptr;
  record().clear();
  // Covers an empty slot inside the list, an id past its 19 entries and a negative one. Id 3 comes
  // twice to show that it is logged only once.
  for (int id : {3, 3, 40, -1}) sound().PlaySound(id);
  EXPECT_TRUE(record().events().empty()) << "not even a stop";
  EXPECT_TRUE(sound().audioSource()->isPlaying());
  EXPECT_EQ(sound().audioSource()->clip()->name, "sound 6");
  EXPECT_EQ(log.count("sound: \"Sound\" has no clip for sound id 3; the request is ignored"), 1);
  EXPECT_TRUE(log.hasPart("sound id 40"));
  EXPECT_TRUE(log.hasPart("sound id -1"));
}

TEST_F(AudioTest, TheFlightsPlayerWithoutAnEffectPlayerBesideItCountsWithoutFaulting) {
  start("Menu");
  engine.loadScene("Space Scene");
  frames(1);
  flightSound().k = false;
  record().clear();
  // Twelve of each would bring a coin cheer and four obstacle cheers on the menu's player; here
  // only the counters move.
  for (int i = 0; i < 12; ++i) {
    flightSound().PlaySound(1);
    flightSound().PlaySound(2);
  }
  EXPECT_EQ(flightSound().y, 12);
  EXPECT_EQ(flightSound().x, 12);
  EXPECT_TRUE(started(other()).empty()) << "the counted effects belong to the player beside \"Other\"";
  EXPECT_EQ(started(flightSound()).size(), 12u);
}

TEST_F(AudioTest, TheGreetingMovesTheMenuGuideOnlyInTheMenu) {
  start("Menu");  // the switches greet on the menu's first frame
  EXPECT_EQ(started(sound()), Names{"sound 7"});
  seconds(1.1);
  EXPECT_NEAR(menuGuide->localPosition().x, kGuideTalks.x, 1e-3f);
  // About 2.6 s after the greeting began, just past the guide's leaving time. The further 1.1 s
  // below cover its way back.
  seconds(kClipSeconds - 0.5 - 1.1 + 0.1);
  EXPECT_FALSE(menuGuide->getComponent<engine::AnimationController>()->enabled());
  seconds(1.1);
  EXPECT_NEAR(menuGuide->localPosition().x, kGuideWaits.x, 1e-3f) << "back where it waits";

  // The menu's guide goes with its scene while the player is carried on, so the same id now finds
  // no guide to move.
  engine.loadScene("Ramp");
  frames(1);
  record().clear();
  sound().PlaySound(7);
  EXPECT_EQ(started(sound()), Names{"sound 7"});
  EXPECT_FALSE(sound().guideSpeaking()) << "no menu guide outside the menu";
  EXPECT_FALSE(sound().narrationRoutine);
}

TEST_F(AudioTest, StopSoundInTheMenuSendsTheMenuGuideBackEvenInSilence) {
  start("Menu");
  seconds(0.5);
  sound().StopSound();
  EXPECT_FALSE(sound().audioSource()->isPlaying());
  EXPECT_FALSE(sound().narrationRoutine);
  seconds(1.1);
  EXPECT_NEAR(menuGuide->localPosition().x, kGuideWaits.x, 1e-3f);

  sound().StopSound();  // nothing plays now
  // The guide already stands where it waits, so its position could not show the second request;
  // the tween can, even before a frame has run.
  EXPECT_TRUE(engine::tween::hasTween(*menuGuide)) << "it is sent back all the same";
}

TEST_F(AudioTest, ReplayStartsTheClipAgainWithoutTheGuide) {
  start("Menu");
  engine.loadScene("Space Scene");
  frames(2);
  flightSound().PlaySound(12);
  seconds(1);
  // The clip is one second into its three and still playing, so the single Start that follows can
  // only be the replay.
  record().clear();
  flightSound().Replay();
  EXPECT_EQ(started(flightSound()), Names{"flight 12"});
  EXPECT_FALSE(guide->activeSelf());
}

TEST_F(AudioTest, TheFlightsPlayerTakesTheSwitchFromTheMenusPlayer) {
  flightHasAudioObject = true;  // its copy, on by default, goes before anyone reads it
  start("Menu");
  // Set on the player itself, not through the switch, so the flight's player has to take the value
  // from this one.
  sound().isSoundActive = false;
  engine.loadScene("Space Scene");
  frames(1);
  EXPECT_FALSE(flightSound().isSoundActive);
  flightSound().ChangeSound();
  EXPECT_TRUE(flightSound().isSoundActive);
  EXPECT_FALSE(sound().isSoundActive) << "only this instance changes";
}

}  // namespace
}  // namespace audio_test
