#pragma once
// A small world for the sound players: "SoundAndMusic" in a menu with its switch buttons and
// guide, and a flight-like scene whose managers object holds the narration player and its guide.

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/audio/audio_button_controller.h"
#include "game/audio/music_manager.h"
#include "game/audio/other_sounds.h"
#include "game/audio/sound_and_music.h"
#include "game/audio/sound_manager.h"
#include "game/missions/registries.h"
#include "game/missions/orbo_animation_manager.h"
#include "engine/engine.h"
#include "engine/media.h"
#include "tests/support/fixtures.h"

namespace audio_test {

using engine::AudioEvent;
using engine::Ref;
using engine::SceneObject;
using engine::Vec3;
using testing_support::kFrame;

inline constexpr float kClipSeconds = 3;  // every test clip lasts this long
inline constexpr Vec3 kGuideTalks{2, 1, 0};
inline constexpr Vec3 kGuideWaits{-12, 1, 0};

/// The engine with the scenes below; a data directory keeps the preferences between two worlds.
class AudioWorld {
 public:
  explicit AudioWorld(std::filesystem::path dataDir = {});

  /// Registers the scenes and starts with `scene` ("Menu", "Ramp", "Space Scene", "SpaceBuilder").
  void start(const std::string& scene);
  void frames(int n) {
    for (int i = 0; i < n; ++i) engine.runFrame(kFrame);
  }
  void seconds(double s) { frames(static_cast<int>(s * 60 + 0.5)); }

  SceneObject* audioObject() const { return engine.find("SoundAndMusic"); }
  SoundManager& sound() const { return *engine.find("Sound")->getComponent<SoundManager>(); }
  OtherSounds& other() const { return *engine.find("Other")->getComponent<OtherSounds>(); }
  MusicManager& music() const { return *engine.find("Music")->getComponent<MusicManager>(); }
  SoundManager& flightSound() const { return *Managers::SoundManager(); }
  /// Clips started on the source of `player`'s object, in order.
  std::vector<std::string> started(const engine::Component& player) {
    return testing_support::clipsStarted(engine, player.object());
  }
  engine::RecordingAudioBackend& record() { return *engine.service<engine::AudioSystem>().recording(); }

  engine::Engine engine;
  Ref<SceneObject> guide;      // the flight's guide
  Ref<SceneObject> menuGuide;  // "Start_00060"
  bool flightHasAudioObject = false;  // the flight scene brings its own "SoundAndMusic" too
};

class AudioTest : public testing::Test, public AudioWorld {};

}  // namespace audio_test
