// What a scene change sounds like: the button sound, none into the flight, and a silent
// narration source on the way to the workshop.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>

#include "game/audio/audio_players.h"
#include "game/audio/sound_manager.h"
#include "engine/media.h"
#include "game/scenes/scene_loader.h"
#include "tests/game/scenes/scene_flow_fixture.h"

namespace scenes_test {
namespace {

// Changes scene with a clip already playing on the narration source and checks what is heard
// straight after the call. A parameterised test runs the same setup for four destinations, reading
// the audio system's recorded start events and the source's own state. Clips are named after their
// index in the player's list, so an event's clip name tells which sound started. A last test takes
// away the surrounding audio object and expects silence but a completed change.
std::shared_ptr<engine::AudioClip> clip(const std::string& name) {
  auto c = std::make_shared<engine::AudioClip>();
  c->name = name;
  c->length = 3;
  return c;
}

struct SoundCase {
  const char* destination;
  bool buttonSound;       // the button sound starts
  bool playingAfterwards; // something still sounds on the narration source
};

// GoogleTest calls this to describe a failing case, which then shows its destination instead of
// raw bytes.
void PrintTo(const SoundCase& c, std::ostream* os) { *os << "to \"" << c.destination << '"'; }

class LoaderSoundTest : public SceneFlowTest, public ::testing::WithParamInterface<SoundCase> {};

TEST_P(LoaderSoundTest, ButtonSoundAndNarrationByDestination) {
  const SoundCase& c = GetParam();
  scene("From", [](engine::Engine& e) {
    overlay(e);
    loader(e);
    auto& audio = e.createObject(audio_players::kSoundAndMusic);
    auto& sound = e.createObject(audio_players::kSound, &audio);
    sound.addComponent<engine::AudioSource>();
    auto& player = sound.addComponent<SoundManager>();
    // Eight clips, clip0 to clip7, so index 3 used below exists and clip0 can only be the first
    // entry of the list.
    for (int i = 0; i <= 7; ++i) player.sounds.push_back(clip("clip" + std::to_string(i)));
  });
  for (const char* to : {scenes::kMenu, scenes::kSpaceBuilder, scenes::kRamp, scenes::kSpaceScene}) scene(to);
  ASSERT_TRUE(game.startWithScene("From"));
  game.runFrame(kFrame);
  auto* narration = game.find(audio_players::kSound)->getComponent<SoundManager>();
  narration->PlaySound(3);  // something being said when the button is tapped
  auto& record = *game.service<engine::AudioSystem>().recording();
  // Drops the start event of clip3 and anything from the opening, so the events read below come
  // from loadScene alone.
  record.clear();

  firstLoader().loadScene(c.destination);
  bool buttonSound = false;
  for (const auto& event : record.events(engine::AudioEvent::Kind::Start)) buttonSound |= event.clip == "clip0";
  EXPECT_EQ(buttonSound, c.buttonSound);
  // No frame runs between loadScene and this check, so a three-second clip cannot have run out by
  // itself; a silent source means the call stopped it. The flight case starts no clip0 and leaves
  // the source playing, while the workshop case starts clip0 and still ends silent.
  EXPECT_EQ(narration->audioSource()->isPlaying(), c.playingAfterwards);
}

INSTANTIATE_TEST_SUITE_P(Destinations, LoaderSoundTest,
                         testing::Values(SoundCase{scenes::kMenu, true, true},
                                         SoundCase{scenes::kRamp, true, true},
                                         SoundCase{scenes::kSpaceBuilder, true, false},
                                         SoundCase{scenes::kSpaceScene, false, true}),
                         [](const testing::TestParamInfo<SoundCase>& info) {
                           std::string name = info.param.destination;
                           // GoogleTest accepts only letters, digits and underscores in a test
                           // name, so spaces in a scene name have to go.
                           std::erase(name, ' ');
                           return name;
                         });

TEST_F(SceneFlowTest, WithoutTheAudioObjectTheChangeIsSilentAndStillHappens) {
  scene("From", [](engine::Engine& e) {
    overlay(e);
    loader(e);
    auto& sound = e.createObject(audio_players::kSound);  // a player, but no "SoundAndMusic" around it
    sound.addComponent<engine::AudioSource>();
    sound.addComponent<SoundManager>().sounds.push_back(clip("clip0"));
  });
  scene(scenes::kMenu);
  ASSERT_TRUE(game.startWithScene("From"));
  game.runFrame(kFrame);
  firstLoader().loadScene(scenes::kMenu);
  // The player does hold clip0 here, so the silence comes from the absent parent object and not
  // from an empty sound list.
  EXPECT_TRUE(game.service<engine::AudioSystem>().recording()->events(engine::AudioEvent::Kind::Start).empty());
  EXPECT_TRUE(runUntilScene(scenes::kMenu, 4));
}

}  // namespace
}  // namespace scenes_test
