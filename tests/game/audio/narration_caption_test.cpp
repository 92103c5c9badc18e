/*
 * Checks the speech bubble that shows a narration clip's text: when it appears and goes, where it
 * stands and what it keeps clear of. CaptionTest adds a caption canvas to the running flight
 * scene, and the tests then play a clip by id, run a frame so that the caption can follow, and
 * read the bubble's place in canvas units. The last part runs one test over a table of changes,
 * each turning a harmless obstacle into one the bubble has to avoid.
 */
#include <cmath>
#include <memory>
#include <string>

#include "game/audio/caption_subject.h"
#include "game/audio/narration_caption.h"
#include "engine/media.h"
#include "engine/camera.h"
#include "engine/ui.h"
#include "tests/game/audio/audio_fixture.h"

namespace audio_test {
namespace {

// Width and height in canvas units. The tests derive their distance limits from the height, so a
// new size moves the limits too.
constexpr engine::Vec2 kBubble{520, 190};

// The references stay empty until startFlight has run, and bubbleOnCanvas follows two of them, so
// each test calls startFlight first.
class CaptionTest : public AudioTest {
 protected:
  // The flight's speech bubble on its own canvas, knowing the lines of two clips.
  void startFlight() {
    start("Menu");
    engine.loadScene("Space Scene");
    // Gives the guide time to reach the narration player before a test plays the first line.
    frames(2);
    SceneObject& canvasObject = engine.createObject("Captions");
    canvasObject.addComponent<engine::Canvas>(engine::CanvasMode::ScreenSpace);
    SceneObject& b = engine.createObject("SpeechBubble", &canvasObject);
    b.addComponent<engine::RectTransform>(kBubble);
    b.setActive(false);
    text = &engine.createObject("Line", &b).addComponent<engine::Text>("");
    // The caption sits on the canvas object and not on the bubble, so hiding the bubble does not
    // switch off the component that has to show it again.
    caption = &canvasObject.addComponent<NarrationCaption>();
    caption->soundManager = &flightSound();
    caption->bubble = &b;
    caption->text = text.get();
    // Lines are found by clip name, not by id: PlaySound(4) on the flight's player starts "flight
    // 4". A clip that is not listed, such as "flight 2", shows no bubble.
    caption->lines = {{"flight 4", "Mars'a geldin!"}, {"flight 12", "Bak, yeni gezegen: Mars!"}};
    bubble = &b;
    canvas = canvasObject.getComponent<engine::Canvas>();
    frames(1);
  }
  engine::Vec2 bubbleOnCanvas() const { return canvas->worldToCanvas(bubble->position()); }

  Ref<NarrationCaption> caption;
  Ref<SceneObject> bubble;
  Ref<engine::Text> text;
  Ref<engine::Canvas> canvas;
};

TEST_F(CaptionTest, TheGuidesLineShowsBesideItAndLeavesWithIt) {
  startFlight();
  flightSound().PlaySound(4);
  frames(1);
  ASSERT_TRUE(caption->showing());
  EXPECT_EQ(text->text(), "Mars'a geldin!");
  seconds(1.2);  // the guide has arrived where it talks
  // The guide stands in the world before the camera and the bubble on a canvas, so the guide's
  // place goes from world to pixel and then onto the canvas before the two are compared.
  const engine::Vec2 guideOnCanvas = canvas->worldToCanvas(*canvas->screenToWorld(
      engine::Camera::main(engine)->worldToScreenPoint(guide->position()).xy()));
  const engine::Vec2 at = bubbleOnCanvas();
  EXPECT_NEAR(at.x, guideOnCanvas.x, 1) << "over the guide";
  // The sign is dropped because the bubble may stand above or below the guide. With a height of
  // 190 the centres must be more than 95 and less than 285 units apart.
  const float apart = std::abs(at.y - guideOnCanvas.y);
  EXPECT_GT(apart, kBubble.y * 0.5f) << "clear of the guide";
  EXPECT_LT(apart, kBubble.y * 1.5f) << "next to it, not across the screen";

  // This waits 1.4 s, about 2.6 s after the start: past the guide's leaving time at 2.5 s, but
  // before the clip ends at 3 s.
  seconds(kClipSeconds - 1.2 - 0.5 + 0.1);
  EXPECT_TRUE(flightSound().audioSource()->isPlaying());
  EXPECT_FALSE(caption->showing()) << "it leaves with the guide, before the clip ends";
}

TEST_F(CaptionTest, ALineWithoutTheGuideShowsAtTheBottomUntilItsClipEnds) {
  startFlight();
  flightSound().PlaySound(12);
  frames(1);
  ASSERT_TRUE(caption->showing());
  EXPECT_EQ(text->text(), "Bak, yeni gezegen: Mars!");
  EXPECT_NEAR(bubbleOnCanvas().x, 0, 1e-2f);
  // The canvas ends at -360, so the bubble's centre must lie below -170.
  EXPECT_LT(bubbleOnCanvas().y, -360 + kBubble.y) << "at the bottom centre";
  // Looks at about 2.8 s and then 3.2 s, on both sides of the clip's end at 3 s. Without the guide
  // the line is not cut half a second early.
  seconds(kClipSeconds - 0.2);
  EXPECT_TRUE(caption->showing());
  seconds(0.4);
  EXPECT_FALSE(caption->showing());

  flightSound().PlaySound(2);  // a sound with no line
  frames(1);
  EXPECT_FALSE(caption->showing());
}

TEST_F(CaptionTest, ALineKeepsWhatItNamesInSightAndOtherLinesStandWhereTheyWould) {
  startFlight();
  // A planet on screen just where a line without the guide stands: at the bottom centre.
  engine::Camera* camera = engine::Camera::main(engine);
  SceneObject& mars = engine.createObject("Mars", &camera->object());
  // Pixel (640, 135) is canvas (0, -225), inside the strip where the test above expects a line
  // without the guide.
  mars.setPosition(camera->screenToWorldPoint({640, 135, 27}));
  mars.addComponent<engine::SpriteRenderer>(std::make_shared<engine::Sprite>()).setSize({6, 6});
  mars.addComponent<CaptionSubject>().clips = {"flight 12"};

  flightSound().PlaySound(12);  // names Mars
  frames(1);
  ASSERT_TRUE(caption->showing());
  ASSERT_TRUE(caption->talksAbout(mars));
  const auto box = caption->boxOfObject(mars);
  ASSERT_TRUE(box);
  const auto named = caption->bubbleBox();
  ASSERT_TRUE(named);
  // Two boxes are clear of each other when one lies wholly to the left, right, above or below the
  // other. Touching edges count as clear.
  EXPECT_TRUE(named->max.x <= box->min.x || named->min.x >= box->max.x || named->max.y <= box->min.y ||
              named->min.y >= box->max.y)
      << "the bubble hides Mars while the line names it";

  // The line is stopped for a frame and played again, so the bubble is placed anew and does not
  // just keep its earlier place.
  flightSound().StopSound();
  frames(1);
  mars.getComponent<CaptionSubject>()->clips = {"flight 4"};  // now only another line names it
  flightSound().PlaySound(12);
  frames(1);
  ASSERT_TRUE(caption->showing());
  EXPECT_FALSE(caption->talksAbout(mars));
  EXPECT_NEAR(bubbleOnCanvas().x, 0, 1e-2f) << "a line that does not name Mars stands where it would";
}

TEST_F(CaptionTest, ThePreferenceSwitchesCaptionsOff) {
  startFlight();
  engine.prefs().setInt("Captions", 0);
  flightSound().PlaySound(12);
  frames(5);
  EXPECT_FALSE(caption->showing());
  // Only a few frames of the 3 s clip have passed, so the line is still there to be shown.
  engine.prefs().setInt("Captions", 1);
  frames(1);
  EXPECT_TRUE(caption->showing()) << "back on for the line still playing";
}

// Whatever makes a button or a label count while a line shows, the bubble steps off it at once:
// nothing it avoids is taken from an earlier frame once it has changed.
struct ObstacleChange {
  // Becomes part of the test's name, so it must be unique and hold only letters, digits or
  // underscores.
  const char* name;
  engine::Vec2 startsAt;  // canvas units from where the line stands on a clear screen
  // Plain function pointers, so the lambdas in the table cannot capture anything; all they need
  // comes in as arguments.
  void (*before)(SceneObject& panel, SceneObject& obstacle);  // how it stands when the line starts
  void (*change)(SceneObject& panel, SceneObject& obstacle, engine::Vec3 there);  // while the line shows
};

class CaptionObstacleTest : public CaptionTest, public ::testing::WithParamInterface<ObstacleChange> {};

TEST_P(CaptionObstacleTest, TheBubbleStepsOffWhatChangesUnderIt) {
  startFlight();
  flightSound().PlaySound(12);
  frames(1);
  // Measured rather than written down, so the obstacle still lands under the bubble if the
  // caption's resting place changes.
  const engine::Vec2 at = bubbleOnCanvas();  // where the line stands on a clear screen
  flightSound().StopSound();
  frames(1);

  // A button with a label on a canvas of its own, over the caption's.
  SceneObject& panel = engine.createObject("Panel");
  panel.addComponent<engine::Canvas>(engine::CanvasMode::ScreenSpace);
  SceneObject& obstacle = engine.createObject("Obstacle", &panel);
  obstacle.addComponent<engine::RectTransform>(engine::Vec2{300, 120});
  obstacle.addComponent<engine::Button>();
  obstacle.addComponent<engine::Text>("");
  obstacle.setPosition(canvas->canvasToWorld(at + GetParam().startsAt));
  GetParam().before(panel, obstacle);
  flightSound().PlaySound(12);
  frames(1);
  ASSERT_TRUE(caption->showing());
  // The bubble must first stand where it did on a clear screen. Otherwise it might already have
  // dodged the obstacle, and the change below would prove nothing.
  ASSERT_NEAR(bubbleOnCanvas().x, at.x, 1e-2f) << "nothing that counts stands in its way yet";
  ASSERT_NEAR(bubbleOnCanvas().y, at.y, 1e-2f);

  GetParam().change(panel, obstacle, canvas->canvasToWorld(at));
  frames(1);
  const auto bubbleBox = caption->bubbleBox();
  // The obstacle's box is taken after the change, so it has the new place and size.
  const auto obstacleBox = caption->boxOf(*obstacle.getComponent<engine::RectTransform>());
  ASSERT_TRUE(bubbleBox && obstacleBox);
  EXPECT_TRUE(bubbleBox->max.x <= obstacleBox->min.x || bubbleBox->min.x >= obstacleBox->max.x ||
              bubbleBox->max.y <= obstacleBox->min.y || bubbleBox->min.y >= obstacleBox->max.y)
      << "the bubble still covers the obstacle";
}

void asItIs(SceneObject&, SceneObject&) {}

// An empty startsAt puts the obstacle right under the bubble. "MovedUnderIt" begins 450 units
// higher, well beyond the 95 + 60 at which the two would touch.
INSTANTIATE_TEST_SUITE_P(
    Changes, CaptionObstacleTest,
    ::testing::Values(
        ObstacleChange{"MovedUnderIt", {400, 450}, asItIs,
                       [](SceneObject&, SceneObject& o, engine::Vec3 there) { o.setPosition(there); }},
        ObstacleChange{"ShownThere", {}, [](SceneObject&, SceneObject& o) { o.setActive(false); },
                       [](SceneObject&, SceneObject& o, engine::Vec3) { o.setActive(true); }},
        ObstacleChange{"MadeInteractable", {},
                       [](SceneObject&, SceneObject& o) { o.getComponent<engine::Button>()->setInteractable(false); },
                       [](SceneObject&, SceneObject& o, engine::Vec3) {
                         o.getComponent<engine::Button>()->setInteractable(true);
                       }},
        ObstacleChange{"GivenAText", {},
                       [](SceneObject&, SceneObject& o) { o.getComponent<engine::Button>()->setEnabled(false); },
                       [](SceneObject&, SceneObject& o, engine::Vec3) {
                         // The button is disabled in this case and the label began empty, so the
                         // new text alone makes the obstacle count.
                         o.getComponent<engine::Text>()->setText("Mars");
                       }},
        ObstacleChange{"ItsCanvasShown", {},
                       [](SceneObject& p, SceneObject&) { p.getComponent<engine::Canvas>()->setEnabled(false); },
                       [](SceneObject& p, SceneObject&, engine::Vec3) {
                         p.getComponent<engine::Canvas>()->setEnabled(true);
                       }},
        ObstacleChange{"GrownOverIt", {0, 250},
                       [](SceneObject&, SceneObject& o) { o.getComponent<engine::RectTransform>()->setSize({300, 0}); },
                       [](SceneObject&, SceneObject& o, engine::Vec3) {
                         // Centred 250 units above the line, the obstacle is clear of the bubble's
                         // half height of 95 while it has no height. At 500 it reaches down to the
                         // bubble's centre.
                         o.getComponent<engine::RectTransform>()->setSize({300, 500});
                       }}),
    [](const ::testing::TestParamInfo<ObstacleChange>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace audio_test
