// The workshop screens: panel changes and their sounds, the button sounds, the teleporter,
// the rocks of the menu, and the upgrade advice.

#include "game/audio/sound_manager.h"
#include "engine/camera.h"
#include "engine/media.h"
#include "engine/physics.h"
#include "engine/tween.h"
#include "tests/game/workshop/workshop_fixture.h"
#include "game/workshop/menu_effect_controller.h"
#include "game/workshop/store_effect_controller.h"

namespace workshop_test {
namespace {

using ScreensTest = WorkshopTest;

TEST_F(ScreensTest, APanelChangeTakesOneAndAHalfSeconds) {
  open();
  ui->panelSelection("rocket");
  EXPECT_TRUE(ui->disableClick);
  seconds(0.2);
  ui->panelSelection("tank");  // ignored while the change runs
  EXPECT_EQ(ui->currentType, "rocket");
  // 1.4 s after the tap, just short of the end: the new controller must still be off and the taps
  // still blocked.
  seconds(1.2);
  EXPECT_FALSE(rockets->isActiveAndEnabled());
  EXPECT_TRUE(ui->disableClick);
  seconds(0.2);  // 1.6 s after the tap
  EXPECT_TRUE(rockets->isActiveAndEnabled());
  EXPECT_FALSE(ui->disableClick);
  EXPECT_EQ(rocketPanel->position(), inPoint->position());
  EXPECT_EQ(bodyPanel->position(), outPoint->position());
  EXPECT_FALSE(body->isActiveAndEnabled());
  // The chooser of the kind in front cannot be pressed, while that of the kind just left can be
  // again.
  EXPECT_FALSE(chooser[2]->getComponent<engine::Button>()->interactable());
  EXPECT_TRUE(chooser[0]->getComponent<engine::Button>()->interactable());
}

TEST_F(ScreensTest, TheSideRocketAndTankPanelsHaveTheirOwnSounds) {
  open({.owned = {RocketItem{1, "", "", 2, 30, 5}}});
  forgetSounds();
  // The kinds are 0 hulls, 1 colours, 2 side rockets and 3 tanks. Just the last two add a sound,
  // 16 and 17, so the list stays as it was after the switches to 1 and 0.
  switchTo(1);
  EXPECT_TRUE(others().empty());
  switchTo(2);
  EXPECT_EQ(others(), std::vector<int32_t>{16});
  switchTo(3);
  EXPECT_EQ(others(), (std::vector<int32_t>{16, 17}));
  switchTo(0);
  EXPECT_EQ(others(), (std::vector<int32_t>{16, 17}));
}

TEST_F(ScreensTest, TheKindInFrontChangesNothing) {
  open();
  forgetSounds();
  ui->panelSelection("body");
  EXPECT_FALSE(ui->disableClick);
  // No tween on the panel means that no slide was started, so the panel in front does not leave
  // and come back.
  EXPECT_FALSE(engine::tween::hasTween(*bodyPanel));
  EXPECT_TRUE(others().empty());
}

TEST_F(ScreensTest, AButtonSoundNeverPlaysTwiceInARow) {
  open();
  forgetSounds();
  // Sixty presses over eight sounds: a free draw would repeat its predecessor about seven times,
  // so a broken rule would almost surely show here.
  for (int i = 0; i < 60; ++i) ui->callButtonClick();
  const auto played = others();
  ASSERT_EQ(played.size(), 60u);
  for (size_t i = 1; i < played.size(); ++i) EXPECT_NE(played[i], played[i - 1]) << "at " << i;
  EXPECT_TRUE(std::all_of(played.begin(), played.end(), [](int v) { return v >= 0 && v <= 7; }));
}

TEST_F(ScreensTest, WithoutTheAudioObjectsNothingIsDrawnOrPlayed) {
  open({.audio = false});
  ui->callButtonClick();
  // lastVal remembers the last sound drawn, and -1 means none yet. Without the audio objects the
  // draw itself has to be skipped, not just the playing.
  EXPECT_EQ(ui->lastVal, -1);
}

TEST_F(ScreensTest, OwnedPartsLoseTheirPadlocks) {
  open({.owned = {BodyItem{3, "", "", 120, 15}, TankItem{2, "", "", 45, 7}, RocketItem{2, "", "", 2, 60, 9}}});
  EXPECT_FALSE(lockShown(bodyPanel, 3));
  EXPECT_TRUE(lockShown(bodyPanel, 2));
  EXPECT_FALSE(lockShown(tankPanel, 2));
  EXPECT_TRUE(lockShown(tankPanel, 1));
  EXPECT_FALSE(lockShown(rocketPanel, 2));
  EXPECT_FALSE(lockShown(bodyPanel, 1));  // free
}

// Adds the store's teleporter to an open workshop. The workshop comes first because its Other
// object plays the sounds that others() reads.
class TeleporterTest : public WorkshopTest {
 protected:
  Ref<StoreEffectController> effect;
  Ref<SceneObject> teleporter, line;
  void openWithTeleporter() {
    open();
    SceneObject& root = engine->createObject("Store");
    SceneObject& t = engine->createObject("Teleporter", &root);
    t.setPosition({-3, 2, 0});
    // Kept from starting by itself, so isPlaying() later proves that startTeleporter started the
    // effect.
    t.addComponent<engine::ParticleEffect>().playOnAwake = false;
    t.setActive(false);
    SceneObject& i = engine->createObject("Item", &root);
    // The item needs a TweenEvent of its own. This one scales it to 1.2 in x and y.
    auto& pop = i.addComponent<engine::TweenEvent>();
    pop.kind = engine::TweenKind::Scale;
    pop.axes = {.x = 1.2f, .y = 1.2f};
    SceneObject& l = engine->createObject("Line", &root);
    auto& e = root.addComponent<StoreEffectController>();
    e.teleporter = &t;
    e.item = &i;
    e.line = &l;
    effect = &e;
    teleporter = &t;
    line = &l;
    // One frame lets the new component start before the sounds are forgotten, so each test counts
    // from an empty list.
    frames(1);
    forgetSounds();
  }
};

TEST_F(TeleporterTest, GoesRoundItsFourStates) {
  openWithTeleporter();
  effect->moveTeleporter();  // before it shows: nothing moves
  EXPECT_EQ(effect->itemStatus, 0);
  EXPECT_FALSE(engine::tween::hasTween(*teleporter));
  effect->startTeleporter();
  EXPECT_EQ(effect->itemStatus, 1);
  EXPECT_TRUE(teleporter->activeSelf());
  EXPECT_TRUE(teleporter->getComponent<engine::ParticleEffect>()->isPlaying());
  effect->startTeleporter();  // again: only a sound
  EXPECT_EQ(effect->itemStatus, 1);
  effect->visibleTeleporter();
  effect->moveTeleporter();
  EXPECT_EQ(effect->itemStatus, 3);
  // The trip is over within 5.1 s. The teleporter is then hidden and back at its first position,
  // ready to be started again from state 0.
  seconds(5.1);
  EXPECT_EQ(effect->itemStatus, 0);
  EXPECT_FALSE(teleporter->activeSelf());
  EXPECT_EQ(teleporter->position(), (engine::Vec3{-3, 2, 0}));
  EXPECT_EQ(others().size(), 4u);  // every call plays a sound
}

TEST_F(TeleporterTest, FlipsTurnTheLineBackAndForth) {
  openWithTeleporter();
  effect->flipItem();
  // The angle is read as -180, not as the equal 180, so the direction of the turn is checked as
  // well.
  EXPECT_FLOAT_EQ(line->localEulerAngles().x, -180);
  effect->flipItem();
  EXPECT_FLOAT_EQ(line->localEulerAngles().x, 0);
}

struct AdviceCase {
  const char* name;
  int32_t missionIndex;
  int32_t total;  // power on show, with thresholds 10/20/30
  int32_t sound;
};
// GoogleTest calls this to print the parameter. Without it a failure would show the raw bytes of
// the struct.
void PrintTo(const AdviceCase& c, std::ostream* os) { *os << c.name; }


class AdviceTest : public WorkshopTest, public ::testing::WithParamInterface<AdviceCase> {};

TEST_P(AdviceTest, SaysWhetherTheSpaceshipIsStrongEnough) {
  WorkshopOptions options;
  options.missionIndex = GetParam().missionIndex;
  // The free hull carries the total before the workshop opens: the advice comes after 0.1 s.
  open(options);
  // The free colour adds its own power, so the hull gets the total less that amount. For a total
  // of 15 the two together give 15, which lies between the thresholds 10 and 20 and so is level 2.
  item<_BodyItem>(bodyPanel, 1).power = GetParam().total - kColours[0].power;
  forgetSounds();
  seconds(0.2);
  EXPECT_EQ(sounds(), std::vector<int32_t>{GetParam().sound});
}

// Sound 8 says strong enough and 9 says too weak. Level 1 is enough for mission index 0 but not
// for index 1, which needs level 2. The fixture has three missions, so index 3 lies past the last
// one and gives 8 even at level 1.
INSTANTIATE_TEST_SUITE_P(Cases, AdviceTest,
                         ::testing::Values(AdviceCase{"LevelOneFirstMission", 0, 9, 8},
                                           AdviceCase{"LevelOneSecondMission", 1, 9, 9},
                                           AdviceCase{"LevelTwoSecondMission", 1, 15, 8},
                                           AdviceCase{"EveryMissionDone", 3, 9, 8}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ScreensTest, ClosingTheAdviceHidesItAndStopsTheNarration) {
  open();
  auto& voice = *engine->find("Sound")->getComponent<engine::AudioSource>();
  auto clip = std::make_shared<engine::AudioClip>();
  // Long enough to be still playing when the advice closes, so the silence afterwards comes from
  // CloseAlert and not from the end of the clip.
  clip->length = 10;
  voice.setClip(clip);
  voice.play();
  ASSERT_TRUE(voice.isPlaying());
  alert->CloseAlert();
  EXPECT_FALSE(alertPanel->activeSelf());
  EXPECT_FALSE(voice.isPlaying());
}

// Uses a small menu scene of its own instead of the workshop: a camera, a rock to copy, a holder
// for the copies, a floor height and a bin.
class RockTest : public ::testing::Test {
 protected:
  testing_support::LogCapture log;
  engine::Engine engine;
  Ref<SceneObject> rocks, bin;
  void SetUp() override {
    engine.registerScene("Menu", [this](engine::Engine& e) {
      SceneObject& cam = e.createObject("Camera");
      cam.setPosition({0, 0, -10});
      cam.addComponent<engine::Camera>().setOrthographicSize(5);
      SceneObject& rock = e.createObject("Rock");
      rock.addComponent<engine::SpriteRenderer>();
      rock.addComponent<engine::Rigidbody>().setVelocity({0, -8});  // the menu has no gravity: rocks come falling
      rock.addComponent<engine::CircleCollider>().setRadius(0.3f);
      // The rock is just the pattern for the copies. Left active, it would fall into the bin
      // itself.
      rock.setActive(false);
      SceneObject& holder = e.createObject("Rocks");
      SceneObject& floor = e.createObject("Bottom");
      floor.setPosition({0, -3, 0});
      SceneObject& area = e.createObject("Bin");
      area.setPosition({0, -5, 0});
      // Centred at y -5 and 1 high, the bin spans y -5.5 to -4.5, below the floor at -3. Its width
      // of 40 catches rocks dropped far to either side. As a trigger it reports a rock without
      // stopping it.
      auto& box = area.addComponent<engine::BoxCollider>();
      box.setSize({40, 1});
      box.setTrigger(true);
      auto& effect = area.addComponent<MenuEffectController>();
      effect.rock = &rock;
      effect.rocks = &holder;
      effect.bottom = &floor;
      rocks = &holder;
      bin = &area;
    });
    engine.startWithScene("Menu");
  }
  // The press and the release get a frame each, so the game sees a finger go down and then come
  // up.
  void tap(engine::Vec2 pixel) {
    engine.input().touchDown(0, pixel);
    engine.runFrame(kFrame);
    engine.input().touchUp(0, pixel);
    engine.runFrame(kFrame);
  }
};

TEST_F(RockTest, ATapAboveTheFloorDropsARockThatFallsAway) {
  tap({640, 600});
  ASSERT_EQ(rocks->childCount(), 1);
  SceneObject& dropped = *rocks->child(0);
  EXPECT_TRUE(dropped.activeSelf());
  EXPECT_EQ(dropped.getComponent<engine::SpriteRenderer>()->sortingOrder(), -1);
  EXPECT_GT(dropped.position().y, 0);
  // Pixel heights count upwards, so 50 lies near the bottom of the screen and 600 near the top.
  tap({640, 50});  // below the floor
  EXPECT_EQ(rocks->childCount(), 1);
  // The limit of 300 frames keeps a rock that is never removed from hanging the test; the check
  // below then fails.
  for (int i = 0; i < 300 && rocks->childCount() > 0; ++i) engine.runFrame(kFrame);
  EXPECT_EQ(rocks->childCount(), 0);
}

TEST_F(RockTest, ElevenRocksAtMost) {
  // More taps than the limit, in case some rocks are gone before eleven are there. The loop stops
  // at eleven, so the count is checked before the first rocks reach the bin.
  for (int i = 0; i < 14; ++i) {
    engine.input().touchDown(0, {640, 700});
    engine.runFrame(kFrame);
    engine.input().touchUp(0, {640, 700});
    engine.runFrame(kFrame);
    if (rocks->childCount() == 11) break;
  }
  EXPECT_EQ(rocks->childCount(), 11);
  tap({640, 700});
  // At most, not exactly: a rock may fall into the bin during the two frames of this tap.
  EXPECT_LE(rocks->childCount(), 11);
}

}  // namespace
}  // namespace workshop_test
