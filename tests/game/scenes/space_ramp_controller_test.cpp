// The launch ramp: the six countdown steps, the launch, the vibration and the overlay watch.
#include <gtest/gtest.h>

#include <cmath>

#include "game/audio/audio_players.h"
#include "game/audio/other_sounds.h"
#include "game/flight/child_layout.h"
#include "engine/camera.h"
#include "platform/device.h"
#include "engine/media.h"
#include "engine/tween.h"
#include "game/scenes/space_ramp_controller.h"
#include "tests/game/scenes/scene_flow_fixture.h"

namespace scenes_test {
namespace {

// Steps a launch ramp through its countdown by calling setTimer directly and checks the display,
// the ship, the camera and the device after each stage. The fixture builds a whole ramp scene in
// code, runs one frame so the controller can start, and offers small lookups for the objects the
// tests inspect. Six calls make a launch, after which the tests let game time run to follow the
// climb and the vibration. The last test leaves the countdown alone and watches how the overlay
// affects the narration.
std::shared_ptr<engine::Sprite> digit(const char* name) {
  auto s = std::make_shared<engine::Sprite>();
  s->name = name;
  return s;
}

class RampTest : public SceneFlowTest {
 protected:
  // The objects are found by child index as well as by name, so the creation order matters: under
  // the ship, Exhaust is child 0, SideRockets 1, Tank 2 and LaunchEffect 3. Everything that the
  // launch switches on begins inactive.
  void SetUp() override {
    scene(scenes::kRamp, [this](engine::Engine& e) {
      auto& camera = e.createObject("Main Camera");
      camera.addComponent<engine::Camera>().setMainCamera(true);
      auto& move = camera.addComponent<engine::TweenEvent>();
      move.kind = engine::TweenKind::Move;
      move.axes = {.y = 8};
      move.params.time = 3;

      auto& display = e.createObject("CountDown");
      display.addComponent<engine::SpriteRenderer>().setSprite(three);
      display.addComponent<engine::TweenEvent>().kind = engine::TweenKind::Scale;  // driven by hand here
      auto& sparks = e.createObject("Sparks", &display);
      sparks.setActive(false);
      sparks.addComponent<engine::ParticleEffect>().playOnAwake = false;

      auto& ship = e.createObject("Spaceship1");
      ship.setTag(scenes::kSpaceshipTag);
      auto& exhaust = e.createObject("Exhaust", &ship);
      for (const char* n : {"Left", "Right"}) e.createObject(n, &exhaust).setActive(false);
      for (const char* n : {"SideRockets", "Tank", "LaunchEffect"}) e.createObject(n, &ship).setActive(false);

      overlay(e);
      auto& sound = e.createObject(audio_players::kSound);
      auto& source = sound.addComponent<engine::AudioSource>();
      auto clip = std::make_shared<engine::AudioClip>();
      clip->name = "greeting";
      // Much longer than the test runs, so the narration can only fall silent because something
      // stopped it.
      clip->length = 30;
      source.setClip(clip);

      auto& other = e.createObject(audio_players::kOther);
      other.addComponent<engine::AudioSource>();
      auto& effects = other.addComponent<OtherSounds>();
      // The list has to reach the countdown index itself, hence <=. With a countdown index of n
      // there are n + 1 clips, and the name effectN tells which index was played.
      for (int i = 0; i <= SpaceRampController::kCountdownSound; ++i) {
        auto c = std::make_shared<engine::AudioClip>();
        c->name = "effect" + std::to_string(i);
        c->length = 3;
        effects.sounds.push_back(c);
      }

      auto& ramp = e.createObject("Ramp").addComponent<SpaceRampController>();
      ramp.countDown = &display;
      ramp.img1 = one;
      ramp.img2 = two;
      ramp.img3 = three;
    });
    ASSERT_TRUE(game.startWithScene(scenes::kRamp));
    game.runFrame(kFrame);
  }
  SpaceRampController& ramp() { return *game.findComponent<SpaceRampController>(); }
  SceneObject& display() { return *game.find("CountDown"); }
  SceneObject& ship() { return *game.find("Spaceship1"); }
  engine::ParticleEffect& sparks() { return *display().child(0)->getComponent<engine::ParticleEffect>(); }
  const std::vector<engine::VibrationPulse>& pulses() { return game.service<engine::Device>().recording()->pulses(); }
  // The first exhaust child stands for the launch here; it is inactive from setup until the sixth
  // setTimer call.
  bool launched() { return ship().child(0)->child(0)->activeSelf(); }

  // Shared by the scene's build function and the expected steps, which compare sprites by pointer
  // and not by name. As members they exist before SetUp runs.
  std::shared_ptr<engine::Sprite> one = digit("1"), two = digit("2"), three = digit("3");
};

TEST_F(RampTest, StartPlaysTheDisplayAndSwitchesOnItsEffectToTheCountdownSound) {
  EXPECT_TRUE(engine::tween::hasTween(display()));
  // Other sounds may be in the recording too, so the whole list is searched for the one clip.
  bool countdown = false;
  for (const auto& e : game.service<engine::AudioSystem>().recording()->events(engine::AudioEvent::Kind::Start))
    countdown |= e.clip == "effect" + std::to_string(SpaceRampController::kCountdownSound);
  EXPECT_TRUE(countdown);
  EXPECT_TRUE(display().child(0)->activeSelf());
  EXPECT_FALSE(launched());
}

TEST_F(RampTest, SixStepsShowTwoThenOneThenLaunch) {
  struct Step {
    std::shared_ptr<engine::Sprite> shown;
    bool sparks;
  };
  // What each of the first five calls must leave behind. The digit changes on calls 2 and 4, and
  // the sparks play only on those two; calls 1, 3 and 5 keep the digit they find.
  const Step steps[] = {{three, false}, {two, true}, {two, false}, {one, true}, {one, false}};
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE("call " + std::to_string(i + 1));
    // Stopping the sparks first makes isPlaying() speak for this call alone; otherwise the burst
    // from call 2 would still count in call 3.
    sparks().stop();
    ramp().setTimer();
    EXPECT_EQ(display().getComponent<engine::SpriteRenderer>()->sprite(), steps[i].shown);
    EXPECT_EQ(sparks().isPlaying(), steps[i].sparks);
    EXPECT_FALSE(launched());
    EXPECT_TRUE(pulses().empty());
  }
  ramp().setTimer();
  EXPECT_TRUE(launched());
  EXPECT_TRUE(ship().child(0)->child(1)->activeSelf());
  EXPECT_TRUE(ship().child(SpaceshipChild::LaunchEffect)->activeSelf());
  EXPECT_FALSE(engine::tween::hasTween(display())) << "the countdown's own tween stops";
  EXPECT_TRUE(engine::tween::hasTween(*game.find("Main Camera"))) << "the camera's launch move plays";
  // No frame has run since the sixth call, so the first pulse is given by the launch itself and
  // not half a second later.
  EXPECT_EQ(pulses().size(), 1u);
}

TEST_F(RampTest, SpaceshipClimbsToItsTargetInFifteenSecondsWhileTheDeviceBuzzesForFive) {
  for (int i = 0; i < 6; ++i) ramp().setTimer();
  const double launchedAt = game.time().time();
  // 14.9 s is just short of the fifteen-second climb, and the 0.2 s that follow take it to 15.1 s,
  // where the position must equal the target exactly.
  game.runFor(14.9);
  EXPECT_LT(ship().position().y, SpaceRampController::kLaunchTarget.y);
  EXPECT_GT(ship().position().y, 25) << "ease-in-out: nearly there";
  game.runFor(0.2);
  EXPECT_EQ(ship().position(), SpaceRampController::kLaunchTarget);

  // Pulses at 0, 0.5, 1.0 and so on up to 4.5 s make ten. About 15 s have run by now, so a buzz
  // that went on too long would show as extra pulses.
  ASSERT_EQ(pulses().size(), 10u) << "every half second for five seconds";
  // Pulses can only come on a frame, so each may be off by up to one and a half frames. The error
  // must not add up: pulse 9 is still expected at 4.5 s after launch.
  for (size_t i = 0; i < pulses().size(); ++i)
    EXPECT_NEAR(pulses()[i].time - launchedAt, 0.5 * static_cast<double>(i), 1.5 * kFrame) << "pulse " << i;
}

TEST_F(RampTest, OverlayStopsTheNarrationOnceThoughItStaysShown) {
  auto* source = game.find(audio_players::kSound)->getComponent<engine::AudioSource>();
  source->play();
  game.runFor(0.5);
  ASSERT_TRUE(source->isPlaying()) << "nothing stops it before the overlay shows";
  panel()->setActive(true);
  // The overlay is noticed in a frame update, so one frame has to pass before the source is
  // silent.
  game.runFrame(kFrame);
  EXPECT_FALSE(source->isPlaying());
  source->play();  // something plays again while the overlay is still up
  game.runFor(0.5);
  EXPECT_TRUE(source->isPlaying()) << "the narration was stopped only once";
}

}  // namespace
}  // namespace scenes_test
