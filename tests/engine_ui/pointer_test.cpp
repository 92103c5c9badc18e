// Routing of touches and scripted pointer actions to buttons.

#include <functional>

#include "engine/camera.h"
#include "tests/engine_ui/ui_fixture.h"

namespace ui_test {
namespace {

using engine::CanvasMode;
using engine::Vec2;

// Two buttons overlap at the centre; each case changes something and names who gets the tap.
struct TopmostCase {
  const char* what;
  std::function<void(UiTest&, engine::Button& under, engine::Button& over)> arrange;
  const char* winner;  // "" for nobody
};

class TopmostTest : public UiTest, public ::testing::WithParamInterface<TopmostCase> {};

TEST_P(TopmostTest, OnlyTheTopmostInteractableButtonHearsTheTap) {
  engine::Button& under = makeButton("Under", {0, 0}, {200, 200});
  engine::Button& over = makeButton("Over", {0, 0}, {100, 100});
  GetParam().arrange(*this, under, over);
  tap(kCentre + Vec2{10, 10});
  const std::string winner = GetParam().winner;
  EXPECT_EQ(heard, winner.empty() ? Heard{} : (Heard{winner + " press", winner + " release", winner + " click"}));
}

INSTANTIATE_TEST_SUITE_P(
    DrawOrder, TopmostTest,
    ::testing::Values(
        TopmostCase{"later sibling is on top", [](UiTest&, engine::Button&, engine::Button&) {}, "Over"},
        TopmostCase{"a non-interactable top button lets the tap through",
                    [](UiTest&, engine::Button&, engine::Button& over) { over.setInteractable(false); }, "Under"},
        TopmostCase{"an inactive top button lets the tap through",
                    [](UiTest&, engine::Button&, engine::Button& over) { over.object().setActive(false); }, "Under"},
        TopmostCase{"a disabled top button lets the tap through",
                    [](UiTest&, engine::Button&, engine::Button& over) { over.setEnabled(false); }, "Under"},
        TopmostCase{"a child is drawn over its parent",
                    [](UiTest&, engine::Button& under, engine::Button& over) {
                      over.object().setParent(&under.object(), true);
                    },
                    "Over"},
        TopmostCase{"a higher canvas sort order wins over hierarchy order",
                    [](UiTest& t, engine::Button& under, engine::Button&) {
                      engine::SceneObject& high = t.makeCanvas("High", CanvasMode::ScreenSpace, 5);
                      under.object().setParent(&high, true);
                    },
                    "Under"},
        TopmostCase{"screen space is above world space whatever the sort order",
                    [](UiTest& t, engine::Button&, engine::Button& over) {
                      t.engine.createObject("Camera").addComponent<engine::Camera>();
                      engine::SceneObject& world = t.makeCanvas("World", CanvasMode::WorldSpace, 99);
                      over.object().setParent(&world, true);
                    },
                    "Under"},
        TopmostCase{"a disabled canvas takes no taps",
                    [](UiTest& t, engine::Button&, engine::Button&) {
                      t.canvasObject.getComponent<engine::Canvas>()->setEnabled(false);
                    },
                    ""},
        TopmostCase{"a button outside any canvas takes no taps",
                    [](UiTest&, engine::Button& under, engine::Button& over) {
                      under.object().setParent(nullptr, true);
                      over.object().setParent(nullptr, true);
                    },
                    ""}));

TEST_F(UiTest, PressOnDownReleaseAndClickOnUpInThatOrder) {
  makeButton("A", {0, 0});
  down(0, kCentre);
  EXPECT_EQ(take(), (Heard{"A press"}));
  engine.input().touchMove(0, kCentre + Vec2{20, 0});  // still inside
  engine.runFrame(kFrame);
  EXPECT_TRUE(take().empty());
  up(0, kCentre + Vec2{20, 0});
  EXPECT_EQ(take(), (Heard{"A release", "A click"}));
  EXPECT_FALSE(engine.find("A")->getComponent<engine::Button>()->pressed());
}

TEST_F(UiTest, ReleaseGoesToThePressedButtonButClicksOnlyOverIt) {
  makeButton("A", {0, 0});
  makeButton("B", {300, 0});
  down(0, kCentre);
  up(0, kCentre + Vec2{300, 0});  // came up over B
  EXPECT_EQ(take(), (Heard{"A press", "A release"}));

  // A finger that went down on nothing presses nothing when it reaches a button.
  down(1, kCentre + Vec2{-400, 0});
  engine.input().touchMove(1, kCentre);
  engine.runFrame(kFrame);
  up(1, kCentre);
  EXPECT_TRUE(take().empty());
}

TEST_F(UiTest, EachFingerPressesItsOwnButton) {
  engine::Button& left = makeButton("Left", {-300, 0});
  makeButton("Turbo", {300, 0});
  down(0, kCentre + Vec2{-300, 0});                  // held steering button
  tap(kCentre + Vec2{300, 0}, 1);                    // a second finger taps meanwhile
  EXPECT_EQ(take(), (Heard{"Left press", "Turbo press", "Turbo release", "Turbo click"}));
  EXPECT_TRUE(left.pressed());
  // Two fingers on the same button: it stays pressed until the last comes up.
  down(2, kCentre + Vec2{-310, 0});
  up(0, kCentre + Vec2{-300, 0});
  EXPECT_TRUE(left.pressed());
  up(2, kCentre + Vec2{-310, 0});
  EXPECT_FALSE(left.pressed());
  EXPECT_EQ(take(), (Heard{"Left press", "Left release", "Left click", "Left release", "Left click"}));
}

// Hides its object in its frame hook, as a pause button hides the steering buttons.
class HideOnFrame : public engine::ComponentOf<HideOnFrame> {
 public:
  void onFrame() override { object().setActive(false); }
};

TEST_F(UiTest, ChangesWhileHeld) {
  engine::Button& a = makeButton("A", {0, 0});
  down(0, kCentre);
  a.setInteractable(false);  // the release still arrives, the click does not
  up(0, kCentre);
  EXPECT_EQ(take(), (Heard{"A press", "A release"}));

  a.setInteractable(true);
  down(0, kCentre);
  a.object().setActive(false);  // switched off while held: released at once, no click
  engine.runFrame(kFrame);
  EXPECT_EQ(take(), (Heard{"A press", "A release"}));
  EXPECT_FALSE(a.pressed());
  a.object().setActive(true);
  up(0, kCentre);  // the finger lifted later holds nothing
  EXPECT_TRUE(take().empty());

  // Hidden during the frame's own work: released before the frame ends.
  down(0, kCentre);
  a.object().addComponent<HideOnFrame>();
  engine.runFrame(kFrame);
  EXPECT_EQ(take(), (Heard{"A press", "A release"}));
  EXPECT_FALSE(a.pressed());
  engine.destroy(*a.object().getComponent<HideOnFrame>());
  a.object().setActive(true);

  // A scripted press ends the same way.
  ASSERT_TRUE(ui.pressObject(a.object()));
  a.setInteractable(false);
  engine.runFrame(kFrame);
  EXPECT_EQ(take(), (Heard{"A press", "A release"}));
  EXPECT_FALSE(ui.releaseObject(a.object())) << "nothing left to release";
}

TEST_F(UiTest, ListenersMayRewireTheButtonTheyRunOn) {
  engine::Button& a = makeButton("A", {0, 0});
  int second = 0;
  a.onClick.addListener([&] {
    a.onClick.removeAllListeners();
    a.onClick.addListener([&] { ++second; });
  });
  tap(kCentre);
  EXPECT_EQ(take(), (Heard{"A press", "A release", "A click"}));
  EXPECT_EQ(second, 0);  // added during the click: runs from the next click on
  tap(kCentre);
  EXPECT_EQ(second, 1);
}

TEST_F(UiTest, TheClickedObjectIsSelectedWhileItsListenersRun) {
  engine::Button& a = makeButton("A", {0, 0});
  makeButton("B", {300, 0});
  std::string seen;
  a.onClick.addListener([&] { seen = ui.currentSelected()->name(); });
  tap(kCentre);
  EXPECT_EQ(seen, "A");
  tap(kCentre + Vec2{300, 0});
  EXPECT_EQ(ui.currentSelected()->name(), "B");
  tap(kCentre + Vec2{-500, 0});  // on nothing: the selection stays
  EXPECT_EQ(ui.currentSelected()->name(), "B");
  engine.destroy(*engine.find("B"));
  engine.runFrame(kFrame);
  EXPECT_FALSE(ui.currentSelected());
}

TEST_F(UiTest, ScriptedPointerHonoursTheInteractableFlag) {
  engine::Button& a = makeButton("A", {0, 0});
  EXPECT_TRUE(ui.scriptedPointer(engine::ScriptedInput::Kind::Press, "A"));
  EXPECT_TRUE(a.pressed());
  EXPECT_TRUE(ui.scriptedPointer(engine::ScriptedInput::Kind::Release, "A"));
  EXPECT_EQ(take(), (Heard{"A press", "A release", "A click"}));

  a.setInteractable(false);
  EXPECT_FALSE(ui.clickObject(a.object()));
  EXPECT_FALSE(ui.pressObject(a.object()));
  EXPECT_FALSE(ui.releaseObject(a.object()));  // never pressed
  EXPECT_TRUE(ui.scriptedPointer(engine::ScriptedInput::Kind::Tap, "A"));  // the object exists; the tap is ignored
  EXPECT_TRUE(take().empty());

  a.setInteractable(true);
  EXPECT_TRUE(ui.clickObject(a.object()));
  EXPECT_EQ(take(), (Heard{"A press", "A release", "A click"}));
  EXPECT_EQ(ui.currentSelected()->name(), "A");
  EXPECT_FALSE(ui.scriptedPointer(engine::ScriptedInput::Kind::Tap, "Missing"));
  EXPECT_FALSE(ui.pressObject(canvasObject));  // no button there
}

TEST_F(UiTest, WorldSpaceCanvasIsHitThroughTheMainCamera) {
  // Camera over (100, 0), size 5: 72 pixels per world unit on a 720-pixel screen.
  engine::SceneObject& eye = engine.createObject("Camera");
  eye.setPosition({100, 0, -10});
  eye.addComponent<engine::Camera>();
  engine::SceneObject& world = makeCanvas("World", CanvasMode::WorldSpace);
  world.setPosition({100, 0, 0});
  world.setLocalScale({0.5f, 0.5f, 1});
  // 200 x 100 canvas units at half scale: 1 x 0.5 world units centred at x = 101, so 72 x 36 pixels around (712, 360).
  makeButton("Sign", {200, 0}, {200, 100}, &world);

  struct Case {
    Vec2 pixel;
    bool hit;
  };
  for (const Case& c : {Case{{712, 360}, true}, Case{{745, 375}, true}, Case{{679, 345}, true},
                        Case{{752, 360}, false}, Case{{712, 380}, false}, Case{{640, 360}, false}}) {
    tap(c.pixel);
    EXPECT_EQ(!take().empty(), c.hit) << c.pixel.x << ", " << c.pixel.y;
  }

  eye.getComponent<engine::Camera>()->setEnabled(false);  // no camera: world canvases cannot be hit
  tap({712, 360});
  EXPECT_TRUE(take().empty());
}

TEST_F(UiTest, RotatedAndScaledButtonsAreHitInTheirOwnFrame) {
  engine::Button& b = makeButton("Bar", {0, 0}, {400, 40});
  b.object().setLocalEulerAngles({0, 0, 90});  // now 40 wide and 400 tall on screen
  EXPECT_EQ(ui.hitTest(kCentre + Vec2{0, 150}), &b);
  EXPECT_EQ(ui.hitTest(kCentre + Vec2{150, 0}), nullptr);
  b.object().setLocalScale({0, 0, 1});  // a panel collapsed to nothing covers nothing
  EXPECT_EQ(ui.hitTest(kCentre), nullptr);
}

TEST(Routing, ButtonsStartTheRoutingAndCopiesKeepListenersButNotPresses) {
  engine::Engine engine;  // nobody asks for UiEvents: the first button does
  engine::SceneObject& canvas = engine.createObject("Canvas");
  canvas.addComponent<engine::Canvas>();
  engine::SceneObject& original = engine.createObject("Item", &canvas);
  original.addComponent<engine::RectTransform>();
  auto& button = original.addComponent<engine::Button>();
  int clicks = 0;
  button.onClick.addListener([&] { ++clicks; });

  engine.input().touchDown(0, kCentre);
  engine.runFrame(kFrame);
  ASSERT_TRUE(button.pressed());
  engine::SceneObject& copy = engine.instantiate(original, &canvas);  // a later sibling: on top
  auto* copied = copy.getComponent<engine::Button>();
  EXPECT_FALSE(copied->pressed());
  EXPECT_EQ(copied->onClick.listenerCount(), 1);

  engine.input().touchUp(0, kCentre);
  engine.runFrame(kFrame);
  EXPECT_FALSE(button.pressed());
  EXPECT_EQ(clicks, 0);  // the original got its release, but the copy covers it now: no click
  engine.input().touchDown(0, kCentre);
  engine.input().touchUp(0, kCentre);
  engine.runFrame(kFrame);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(engine.service<engine::UiEvents>().currentSelected().get(), &copy);
}

}  // namespace
}  // namespace ui_test
