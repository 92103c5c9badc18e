// The HUD: slides with their arrival timing, panels, blinking, and corner placement.
#include <cmath>

#include "tests/game/flight/flight_fixture.h"

namespace flight_test {
namespace {

// Checks the timing and placement of HUD elements in two kinds of scene. The flight tests call the
// UI manager and look just before and just after a movement should end, since arrival is what
// unlocks a button or switches an element off. Those movements run in real time, so some tests
// freeze the game first. The blink and corner tests build small scenes of their own with only the
// objects they need.
Vec3 shownPlace(SceneObject& element) {
  return element.getComponent<UIElementsAnimationPositions>()->finalPosition->position();
}
// Both places are read from marker objects in the scene rather than written as numbers, so the
// tests hold when the layout changes.
Vec3 hiddenPlace(SceneObject& element) {
  return element.getComponent<UIElementsAnimationPositions>()->startPosition->position();
}

// The two waits bracket the arrival: after 0.6 s the buttons are still locked, after 0.7 s they
// are usable and stand exactly on their markers.
TEST_F(FlightTest, HudSlidesInAndButtonsBecomeUsableOnArrival) {
  startFlight();
  for (auto* e : {topPanel.get(), pauseButton.get(), miniMapButton.get(), turboButton.get(), leftButton.get(),
                  rightButton.get()})
    EXPECT_TRUE(e->activeSelf()) << e->name();
  EXPECT_FALSE(miniMapClose->activeSelf());
  seconds(0.6);
  for (auto* b : {pauseButton.get(), miniMapButton.get(), turboButton.get()})
    EXPECT_FALSE(button(b).interactable()) << b->name() << " usable before it arrived";
  seconds(0.1);
  for (auto* b : {pauseButton.get(), miniMapButton.get(), turboButton.get()}) {
    EXPECT_TRUE(button(b).interactable()) << b->name();
    EXPECT_EQ(b->position(), shownPlace(*b)) << b->name();
  }
  EXPECT_EQ(topPanel->position(), shownPlace(*topPanel));
}

// Locking comes first so that a button on its way out can't be pressed. The left and right buttons
// don't slide away but vanish at once, while the sliding ones stay active until they reach their
// hidden place.
TEST_F(FlightTest, HidingTheHudLocksButtonsAtOnceAndSwitchesThemOffOnArrival) {
  startFlight();
  seconds(0.7);
  ui().SetInGameUI(false);
  for (auto* b : {pauseButton.get(), miniMapButton.get(), turboButton.get()})
    EXPECT_FALSE(button(b).interactable()) << b->name();
  EXPECT_FALSE(leftButton->activeSelf());
  EXPECT_FALSE(rightButton->activeSelf());
  engine.time().setTimeScale(0);  // slides run in real time
  seconds(0.6);
  EXPECT_TRUE(turboButton->activeSelf());
  seconds(0.1);
  for (auto* e : {topPanel.get(), pauseButton.get(), miniMapButton.get(), turboButton.get()}) {
    EXPECT_FALSE(e->activeSelf()) << e->name();
    EXPECT_EQ(e->position(), hiddenPlace(*e)) << e->name();
  }
}

TEST_F(FlightTest, ShowingTheHudAgainMidSlideKeepsItOn) {
  startFlight();
  seconds(0.7);
  ui().SetInGameUI(false);
  seconds(0.3);
  ui().SetInGameUI(true);
  // The first slide-out would have ended about 0.4 s into this second. Waiting past that point
  // exposes a leftover arrival action, which would switch the button off after it was shown again.
  seconds(1);
  EXPECT_TRUE(turboButton->activeSelf()) << "the cancelled slide-out must not switch it off";
  EXPECT_TRUE(button(turboButton).interactable());
  EXPECT_EQ(turboButton->position(), shownPlace(*turboButton));
}

// Unlike the other HUD buttons, this one keeps accepting presses until it is switched off on
// arrival.
TEST_F(FlightTest, MiniMapCloseButtonStaysUsableWhileSlidingOut) {
  startFlight();
  ui().SetMiniMapUI(true);
  EXPECT_TRUE(miniMapClose->activeSelf());
  seconds(0.7);
  EXPECT_TRUE(button(miniMapClose).interactable());
  ui().SetMiniMapUI(false);
  seconds(0.5);
  EXPECT_TRUE(miniMapClose->activeSelf());
  EXPECT_TRUE(button(miniMapClose).interactable());
  seconds(0.2);
  EXPECT_FALSE(miniMapClose->activeSelf());
}

TEST_F(FlightTest, PanelsGrowToTheirDepthScaleAndShrinkAway) {
  startFlight();
  // The z scale holds the size to grow to: x and y rise from 0 to 0.8 and shrink back to 0, while
  // z stays 0.8 so the panel can grow again.
  pausePanel->setLocalScale({0, 0, 0.8f});
  engine.time().setTimeScale(0);
  ui().SetPausePanel(true);
  EXPECT_TRUE(pausePanel->activeSelf());
  seconds(0.45);
  EXPECT_EQ(pausePanel->localScale(), (Vec3{0.8f, 0.8f, 0.8f}));
  ui().SetPausePanel(false);
  // Shrinking is quicker than growing: the panel is still on after 0.15 s and gone by 0.25 s,
  // while growth is given 0.45 s.
  seconds(0.15);
  EXPECT_TRUE(pausePanel->activeSelf());
  seconds(0.1);
  EXPECT_EQ(pausePanel->localScale(), (Vec3{0, 0, 0.8f}));
  EXPECT_FALSE(pausePanel->activeSelf());

  ui().SetGameOverPanel(true);
  seconds(0.45);
  EXPECT_EQ(gameOverPanel->localScale(), (Vec3{1, 1, 1}));
}

// A cycle is 0.5 s plain, then the child's sprite until 0.8 s, then one frame before the next
// begins. With disableOG set, the icon's own sprite is off while the child's shows.
TEST(BlinkTest, ChildSpriteFlashesAfterEveryPlainPhase) {
  engine::Engine engine;
  engine.registerScene("Blink", [](engine::Engine& e) {
    SceneObject& icon = e.createObject("Icon");
    icon.addComponent<engine::SpriteRenderer>();
    auto& blink = icon.addComponent<Blink>();
    blink.blinkSpeed = 0.5f;
    blink.disableOG = true;
    blink.startBlink = true;
    e.createObject("Flash", &icon).addComponent<engine::SpriteRenderer>().setEnabled(false);
  });
  ASSERT_TRUE(engine.startWithScene("Blink"));
  SceneObject& icon = *engine.find("Icon");
  auto& own = *icon.getComponent<engine::SpriteRenderer>();
  auto& flash = *icon.child(0)->getComponent<engine::SpriteRenderer>();
  // Runs whole frames until the engine clock reaches t. The small margin keeps rounding in the
  // summed frame times from adding an extra frame.
  auto runTo = [&](double t) {
    while (engine.time().time() + 1e-9 < t) engine.runFrame(kFrame);
  };
  for (int cycle = 0; cycle < 2; ++cycle) {
    // The second cycle starts at 0.8 + 1 / 60 = 0.817 s, so the extra frame has to be counted or
    // the checks would drift from the phases.
    const double start = cycle * (0.8 + kFrame);
    runTo(start + 0.45);
    EXPECT_FALSE(flash.enabled());
    EXPECT_TRUE(own.enabled());
    runTo(start + 0.55);
    EXPECT_TRUE(flash.enabled()) << "cycle " << cycle;
    EXPECT_FALSE(own.enabled());
    runTo(start + 0.78);
    EXPECT_TRUE(flash.enabled());
    runTo(start + 0.8 + kFrame);
    EXPECT_FALSE(flash.enabled());
    EXPECT_TRUE(own.enabled());
  }
  // The third cycle starts at 1.633 s and flashes from 2.133 s, so 2.15 s is inside a flash.
  // Stopping there must restore both sprites at once.
  runTo(2.15);
  ASSERT_TRUE(flash.enabled());
  icon.getComponent<Blink>()->StoptBlink();
  EXPECT_FALSE(flash.enabled());
  EXPECT_TRUE(own.enabled());
  // A blink still running would be in its fifth flash at 4 s, from about 3.77 to 4.07 s, so a dark
  // child sprite proves that it stopped.
  runTo(4);
  EXPECT_FALSE(flash.enabled());
}

// With the camera at the origin, orthographic size 5 on a 1280 x 720 screen, the top-right
// corner is (c, d) = (80/9, 5).
struct CornerCase {
  const char* name;
  Position corner;
  Vec3 expected;  // for an element 200 x 100 canvas units with insets 0.5, 0.25
};

class CornerTest : public ::testing::TestWithParam<CornerCase> {
 protected:
  engine::Engine engine;
  void SetUp() override {
    engine.registerScene("Screen", [](engine::Engine& e) {
      SceneObject& cam = e.createObject("Main Camera");
      cam.setPosition({0, 0, -27});
      auto& view = cam.addComponent<engine::Camera>();
      view.setMainCamera(true);
      view.setOrthographicSize(5);
    });
    ASSERT_TRUE(engine.startWithScene("Screen"));
  }
  // An element placed by a SetUIForScreen that is created as it is switched on.
  SceneObject& place(const std::string& name, Position corner, Vec2 size, SceneObject* parent = nullptr) {
    SceneObject& o = engine.createObject(name, parent);
    // Switched off before the component is added, so placement waits for setActive(true), when
    // size, corner, insets and children are all in place.
    o.setActive(false);
    o.addComponent<engine::RectTransform>(size);
    auto& fit = o.addComponent<SetUIForScreen>();
    fit.setPosition = corner;
    fit.distanceX = 0.5f;
    fit.distanceY = 0.25f;
    return o;
  }
};

// Half the visible width: the orthographic size 5 is half the height, and 5 * 1280 / 720 = 80 / 9.
constexpr float kC = 80.0f / 9.0f;

TEST_P(CornerTest, PlacesTheElementInsetFromItsCorner) {
  const CornerCase& c = GetParam();
  SceneObject& o = place("Badge", c.corner, {200, 100});
  o.setActive(true);
  EXPECT_NEAR(o.position().x, c.expected.x, 1e-4f);
  EXPECT_NEAR(o.position().y, c.expected.y, 1e-4f);
  EXPECT_EQ(o.position().z, 0);
}

INSTANTIATE_TEST_SUITE_P(Corners, CornerTest,
                         ::testing::Values(CornerCase{"upLeft", Position::upLeft, {1.5f - kC, 4.25f, 0}},
                                           CornerCase{"downLeft", Position::downLeft, {1.5f - kC, -4.25f, 0}},
                                           CornerCase{"upRight", Position::upRight, {kC - 1.5f, 4.25f, 0}},
                                           CornerCase{"downRight", Position::downRight, {kC - 1.5f, -4.25f, 0}}),
                         [](const auto& info) { return std::string(info.param.name); });

// The canvas's own 1000 x 1000 size must play no part. The child's 400 x 200 gives half sizes 2
// and 1, hence x = -80/9 + 0.5 + 2 and y = 5 - 1 - 0.25 = 3.75. The canvas starts away from the
// origin so that any move of it would show.
TEST_F(CornerTest, AquaCanvasMovesOnlyItsFirstChildSizedByThatChild) {
  SceneObject& aqua = place("AquaCanvas", Position::upLeft, {1000, 1000});
  aqua.setPosition({3, 3, 0});
  SceneObject& inner = engine.createObject("Inner", &aqua);
  inner.addComponent<engine::RectTransform>(Vec2{400, 200});
  aqua.setActive(true);
  EXPECT_EQ(aqua.position(), (Vec3{3, 3, 0}));
  EXPECT_NEAR(inner.position().x, 0.5f + 2 - kC, 1e-4f);
  EXPECT_NEAR(inner.position().y, 5 - 1 - 0.25f, 1e-4f);
}

TEST_F(CornerTest, CoinPanelHandsItsSecondChildToItsParentInPlace) {
  SceneObject& hud = engine.createObject("Hud");
  SceneObject& panel = place("CoinPanel", Position::upRight, {200, 100}, &hud);
  engine.createObject("Icon", &panel);
  SceneObject& count = engine.createObject("Count", &panel);
  // The offset is relative to the panel, whose centre lands at (80/9 - 1.5, 4.25). After changing
  // parent the child must keep the resulting world place, (80/9 - 2.5, 3.75), and only the icon
  // stays in the panel.
  count.setLocalPosition({-1, -0.5f, 0});
  panel.setActive(true);
  EXPECT_EQ(count.parent(), &hud);
  EXPECT_NEAR(count.position().x, kC - 1.5f - 1, 1e-4f);
  EXPECT_NEAR(count.position().y, 4.25f - 0.5f, 1e-4f);
  EXPECT_EQ(panel.childCount(), 1);
}

}  // namespace
}  // namespace flight_test
