// The celebration, the badge screen and collection, and the guide, on small fixtures.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "game/core/flight_context.h"
#include "game/audio/sound_manager.h"
#include "game/flight/player_controller.h"
#include "game/missions/registries.h"
#include "game/missions/badge_canvas_animation.h"
#include "game/missions/badges_manager.h"
#include "game/missions/mission_complete_animation.h"
#include "game/missions/orbo_animation_manager.h"
#include "engine/engine.h"
#include "engine/media.h"
#include "engine/tween.h"
#include "engine/ui.h"
#include "save/data_manager.h"
#include "tests/support/fixtures.h"

namespace {

using engine::SceneObject;
using engine::Vec3;
using testing_support::kFrame;

// Sets up the few shared objects that the mission screens reach through the flight context: the
// saved progress, the main canvas and a rocket in flight. Each test adds the one screen or guide
// it needs, calls it directly and reads the result from the scene. Effects that take time are
// checked by running frames; the badge tests run none, so what they check has to happen within the
// call itself.
class PresentationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SceneObject& managers = e.createObject("Managers");
    data = &managers.addComponent<DataManager>();
    // Nine flags, all false, so the valid badge indexes run from 0 to 8 and none is earned yet.
    data->gamePrefs.badgesCompletedStatus = std::make_shared<std::vector<bool>>(9);
    FlightContext::of(e).dataManager = data;
    SceneObject& hud = e.createObject("MainCanvas");
    FlightContext::of(e).mainCanvas = &hud;
    SceneObject& rocket = e.createObject("Rocket");
    auto& controller = rocket.addComponent<PlayerController>();
    // Both speeds start at 9, so a stop shows as 0 and a resume has a value to bring back.
    controller.velocity = controller.velocityMax = 9;
    FlightContext::of(e).player = &rocket;
  }
  void run(double seconds) {
    // Adding 0.5 rounds to the nearest frame: 0.05 s gives 3 frames and 1.1 s gives 66, even if
    // the product lands a hair below the whole number.
    for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5); ++i) e.runFrame(kFrame);
  }
  BadgeCanvasAnimation& badgeScreen(int pictures) {
    SceneObject& screen = e.createObject("BadgeCanvas");
    auto& badges = screen.addComponent<BadgeCanvasAnimation>();
    badges.mainBadgeImage = &e.createObject("Badge", &screen).addComponent<engine::Image>();
    badges.badgeText = &e.createObject("Text", &screen).addComponent<engine::Text>();
    SceneObject& glow = e.createObject("Glow", &screen);
    // The odd z of 1.5 makes this starting scale recognisable: a reset to plain zero would not
    // pass for it.
    glow.setLocalScale({0, 0, 1.5f});
    badges.imageEffect = &glow;
    for (int i = 0; i < pictures; ++i) {
      // Each picture has a sprite of its own, so comparing pointers tells which one is on show.
      auto picture = std::make_shared<engine::Sprite>();
      badges.badgeImage.emplace_back(&e.createObject("Picture", &screen).addComponent<engine::Image>(picture));
      badges.badgesInfo.push_back("badge " + std::to_string(i));
    }
    // The screen starts hidden, so finding it active later proves that a call opened it.
    screen.setActive(false);
    return badges;
  }

  testing_support::TempDir dir;
  testing_support::LogCapture log;
  engine::Engine e{engine::EngineConfig{.dataDirectory = dir.path(), .seed = 1, .screen = {1280, 720}}};
  DataManager* data = nullptr;
};

TEST_F(PresentationTest, ABadgeIsAwardedOnceAndShownWithItsPictureAndText) {
  BadgeCanvasAnimation& badges = badgeScreen(9);
  badges.BadgeUnlocked(3);
  EXPECT_TRUE((*data->gamePrefs.badgesCompletedStatus)[3]);
  EXPECT_TRUE(badges.object().activeSelf());
  EXPECT_EQ(badges.badgeText->text(), "badge 3");
  EXPECT_EQ(badges.mainBadgeImage->sprite(), badges.badgeImage[3]->sprite());
  EXPECT_FALSE(SceneObjects::MainCanvas()->activeSelf());
  EXPECT_FLOAT_EQ(SceneObjects::Player()->getComponent<PlayerController>()->velocityMax, 0);

  // Time is slowed by hand here, to check that closing the screen puts it back to normal speed.
  e.time().setTimeScale(0.25f);
  badges.CloseCanvas();
  EXPECT_FLOAT_EQ(e.time().timeScale(), 1);
  EXPECT_TRUE(SceneObjects::MainCanvas()->activeSelf());
  EXPECT_EQ(badges.imageEffect->localScale(), (Vec3{0, 0, 1.5f}));
  EXPECT_FLOAT_EQ(SceneObjects::Player()->getComponent<PlayerController>()->velocityMax, 9);

  // Flag 3 was set by the first award, so this call has to leave the closed screen as it is.
  badges.BadgeUnlocked(3);
  EXPECT_FALSE(badges.object().activeSelf()) << "a badge earned already shows nothing";
}

TEST_F(PresentationTest, ABadgeIndexOutsideAnyArrayIsLoggedAndIgnored) {
  BadgeCanvasAnimation& badges = badgeScreen(4);  // fewer pictures than flags
  // Index 4 is the telling one: it fits the nine flags but not the four pictures. It must be
  // refused before its flag is written, or the badge would count as earned without ever having
  // been shown. The other three lie outside both arrays.
  for (int index : {-1, 4, 9, 1000}) {
    badges.BadgeUnlocked(index);
    EXPECT_FALSE(badges.object().activeSelf()) << index;
  }
  EXPECT_EQ(std::count(data->gamePrefs.badgesCompletedStatus->begin(), data->gamePrefs.badgesCompletedStatus->end(), true), 0);
  EXPECT_EQ(log.count("badges: there is no badge 4 to award"), 1);
}

TEST_F(PresentationTest, TheCollectionColoursEarnedBadges) {
  SceneObject& holder = e.createObject("Badges");
  // The holder stays inactive while it is filled, so the collection does not start before its
  // badge list is complete.
  holder.setActive(false);
  auto& store = holder.addComponent<DataManager>();
  auto& collection = holder.addComponent<BadgesManager>();
  for (int i = 0; i < 3; ++i) {
    SceneObject& b = e.createObject("Badge", &holder);
    b.addComponent<engine::Image>().setColor({0.2f, 0.2f, 0.2f, 1});
    collection.badges.emplace_back(&b);
  }
  holder.setActive(true);  // loads the progress (fresh), then colours
  (*store.gamePrefs.badgesCompletedStatus)[1] = true;
  // The colouring done on activation found no badge earned. With flag 1 now set, the step is
  // called again by hand and should turn only badge 1 white, leaving the grey of the others.
  collection.onFirstActive();
  EXPECT_EQ(collection.badgeStatus, store.gamePrefs.badgesCompletedStatus) << "the record's own array";
  EXPECT_EQ(collection.badges[1]->getComponent<engine::Image>()->color(), (engine::Rgba{1, 1, 1, 1}));
  EXPECT_EQ(collection.badges[0]->getComponent<engine::Image>()->color(), (engine::Rgba{0.2f, 0.2f, 0.2f, 1}));
}

TEST_F(PresentationTest, TheCelebrationGrowsFromNothingEachTimeItShows) {
  SceneObject& canvas = e.createObject("MissionCompletedCanvas");
  canvas.setActive(false);
  SceneObject& burst = e.createObject("Burst", &canvas);
  SceneObject& title = e.createObject("Title", &canvas);
  auto& anim = canvas.addComponent<MissionCompleteAnimation>();
  anim.effectScaleSize = 1.5f;
  anim.textScaleSize = 0.8f;
  // The second showing matters: without a reset on hiding, it would begin at full size and fail
  // the check after 0.05 s.
  for (int showing = 0; showing < 2; ++showing) {
    canvas.setActive(true);
    run(0.05);
    EXPECT_LT(burst.localScale().x, 1.5f);
    EXPECT_GT(burst.localScale().x, 0);
    // With the 0.05 s before it, this makes 1.15 s, enough for both children to reach their full
    // size.
    run(1.1);
    EXPECT_FLOAT_EQ(burst.localScale().x, 1.5f);
    EXPECT_FLOAT_EQ(title.localScale().y, 0.8f);
    canvas.setActive(false);
    // No frame runs between hiding and this check, so the reset has to happen as the canvas is
    // switched off.
    EXPECT_EQ(burst.localScale(), (Vec3{0, 0, 0}));
    EXPECT_EQ(title.localScale(), (Vec3{0, 0, 0}));
  }
}

TEST_F(PresentationTest, TheGuideSlidesInHoldsAndParksAtOnceWhenTheMapOpens) {
  SceneObject& camera = e.createObject("Camera");
  // The markers and the guide are all children of the camera, so their local positions compare
  // directly and the whole group moves with the view. The guide starts on the waiting marker at x
  // -40 and speaks from the one at x -20.
  SceneObject& waiting = e.createObject("Waiting", &camera);
  waiting.setLocalPosition({-40, 2, 27});
  SceneObject& speaking = e.createObject("Speaking", &camera);
  speaking.setLocalPosition({-20, 2, 27});
  SceneObject& orbo = e.createObject("Orbo", &camera);
  orbo.setLocalPosition({-40, 2, 27});
  e.createObject("Body", &orbo).addComponent<engine::AnimationController>();
  orbo.setActive(false);
  SceneObject& managers = e.createObject("Guide");
  auto& guide = managers.addComponent<OrboAnimationManager>();
  guide.orbo = &orbo;
  guide.orboFinalLerpPos = &speaking;
  guide.orboStarLerpPos = &waiting;
  run(0.1);

  auto talk = std::make_shared<engine::AnimationSet>();
  guide.ActivateOrbo(talk);
  EXPECT_TRUE(orbo.activeSelf());
  EXPECT_EQ(orbo.child(0)->getComponent<engine::AnimationController>()->animationSet(), talk);
  // By now the slide is over and the guide is snapped to the speaking marker, which the camera
  // move below puts to the test.
  run(1.1);
  EXPECT_TRUE(guide.snapped());
  camera.setPosition({100, 50, -27});
  run(0.05);
  EXPECT_EQ(orbo.position(), speaking.position()) << "held on its marker while the camera moves";

  guide.DisableOrbo();
  run(0.3);
  // Closing has to end the slide as well as hide the guide. A tween left running would go on
  // moving it after it was parked.
  guide.CloseOrbo();  // the map opens mid-slide
  EXPECT_FALSE(orbo.activeSelf());
  EXPECT_FALSE(engine::tween::hasTween(orbo));
  EXPECT_EQ(orbo.localPosition(), waiting.localPosition());
  EXPECT_FALSE(guide.snapped());
  // A full second is longer than the rest of the slide, so any leftover movement would show up
  // here.
  run(1);
  EXPECT_EQ(orbo.localPosition(), waiting.localPosition()) << "nothing pulls it back";
}

TEST_F(PresentationTest, WithoutAGuideObjectTheGuideCallsDoNothing) {
  // The guide object and both markers stay unset, so each of the four calls has to cope with
  // having nothing to show or move. Even the activation must not leave the guide marked as
  // snapped.
  auto& guide = e.createObject("Guide").addComponent<OrboAnimationManager>();
  guide.ActivateOrbo(nullptr);
  guide.DisableOrbo();
  guide.CloseOrbo();
  guide.OrboBye();
  EXPECT_FALSE(guide.snapped());
}

}  // namespace
