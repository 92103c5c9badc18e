// The flight scene as a whole: its child-index contract and a long scripted flight.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string_view>
#include <sstream>

#include "game/core/flight_context.h"
#include "game/audio/sound_manager.h"
#include "content/game_content.h"
#include "content/missions_list.h"
#include "content/space_objects.h"
#include "game/audio/seslendirme_oynatici.h"
#include "game/flight/child_layout.h"
#include "game/missions/planet_manager.h"
#include "game/missions/space_object_table.h"
#include "game/flight/camera.h"
#include "game/flight/game_manager.h"
#include "game/flight/hud.h"
#include "game/flight/player_controller.h"
#include "game/missions/registries.h"
#include "game/missions/mini_map_manager.h"
#include "game/missions/mission_manager.h"
#include "game/missions/orbo_animation_manager.h"
#include "engine/engine.h"
#include "engine/input_script.h"
#include "engine/ui.h"
#include "save/data_manager.h"
#include "tests/support/fixtures.h"
#include "game/world/obstacle_activater.h"

namespace {

using testing_support::kFrame;

// Shared fixture for the flight tests. SetUp registers the content, starts the flight scene and
// runs one frame, so a test body begins with one frame already on the clock. A failed ASSERT there
// skips the test body. Tests reach the scene through the static registries or by object name.
class SpaceSceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    content::registerGameContent(game);
    ASSERT_TRUE(game.startWithScene("Space Scene"));
    game.runFrame(kFrame);
  }
  // Plays a script of input commands for `seconds` of frames.
  void play(const std::string& text, double seconds) {
    // Command times are read on the engine's unscaled clock, not counted from the call, so a
    // script must add the current time to its offsets.
    std::string error;
    auto commands = engine::parseInputScript(text, error);
    // ASSERT returns from this helper alone; the calling test carries on after the failure is
    // recorded.
    ASSERT_TRUE(commands) << error;
    auto& player = game.service<engine::InputScriptPlayer>();
    player.load(std::move(*commands), [this](engine::ScriptedInput::Kind kind, const std::string& name) {
      return game.service<engine::UiEvents>().scriptedPointer(kind, name);
    });
    // Unscaled time keeps advancing while the time scale is 0, so commands meant for a paused game
    // still come due.
    const double start = game.time().unscaledTime();
    // The half frame absorbs rounding in the summed t. For two frames' worth of seconds the loop
    // runs at t = 0 and one frame, then stops at two, since 2.5 frames is not below 2.
    for (double t = 0; t + kFrame * 0.5 < seconds; t += kFrame) {
      // Fed before the frame runs, up to the time at which that frame ends, so a command acts in
      // the frame that covers its time.
      player.feedUntil(start + t + kFrame);
      game.runFrame(kFrame);
    }
    // The streamed dereference is evaluated just when the expectation fails, which is when
    // failure() holds a value.
    EXPECT_FALSE(player.failure()) << *player.failure();
  }
  // The screen pixel at the centre of a named on-screen object.
  engine::Vec2 pixelOf(const char* name) {
    // EXPECT rather than ASSERT, because a function returning a value cannot use the fatal macros.
    // A missing object, or a position with no screen point, yields a zero vector instead.
    engine::SceneObject* o = game.find(name);
    EXPECT_NE(o, nullptr) << name;
    return o ? engine::Canvas::of(*o)->worldToScreen(o->position()).value_or(engine::Vec2{}) : engine::Vec2{};
  }

  // Declaration order matters: the engine's configuration uses dir.path(), so dir must be built
  // first. Being declared last, the engine is also destroyed before the log capture and the
  // directory.
  testing_support::TempDir dir;
  testing_support::LogCapture log;
  engine::Engine game{engine::EngineConfig{.dataDirectory = dir.path(), .seed = 11, .screen = {1280, 720}}};
};

TEST_F(SpaceSceneTest, HonoursTheChildIndicesTheFlightReliesOn) {
  auto* root = game.find("World");
  ASSERT_NE(root, nullptr);
  ASSERT_TRUE(SceneObjects::Camera());
  // These compare identity, not names: each registry entry must be the very object at that index,
  // so reordering World's children breaks the match.
  EXPECT_EQ(SceneObjects::Camera().get(), root->child(0)->child(0));
  EXPECT_NE(SceneObjects::Camera()->getComponent<CameraFollower>(), nullptr);
  EXPECT_EQ(SceneObjects::Player().get(), root->child(1));
  EXPECT_EQ(SceneObjects::MainCanvas().get(), root->child(2));
  EXPECT_EQ(&SceneObjects::SpaceObjects()->object(), root->child(3));
  EXPECT_EQ(SceneObjects::MissionCompletedCanvas().get(), root->child(4));

  const auto& solar = SceneObjects::SpaceObjects()->object();
  ASSERT_EQ(solar.childCount(), 11);
  for (int i = 0; i < 11; ++i) {
    SCOPED_TRACE(solar.child(i)->name());
    // Guards the child(2) lookup on the next line. Being fatal, it ends the whole test at the
    // first body with too few children, and the trace names that body.
    ASSERT_GE(solar.child(i)->childCount(), 4);
    EXPECT_NE(solar.child(i)->child(2)->getComponent<engine::CircleCollider>(), nullptr) << "arrival trigger";
  }
  EXPECT_EQ(SpaceObjects::Earth().get(), solar.child(5));

  auto& rocket = *SceneObjects::Player();
  EXPECT_NE(rocket.child(0)->getComponent<engine::ParticleEffect>(), nullptr);
  EXPECT_NE(rocket.child(1)->getComponent<engine::ParticleEffect>(), nullptr);
  EXPECT_NE(rocket.child(4)->getComponent<engine::CapsuleCollider>(), nullptr);
  EXPECT_EQ(Managers::ObstacleActivater().get(), rocket.child(5)->getComponent<ObstacleActivater>());
  // Started on its own, the flight still gets a spaceship: the carried one becomes child 6.
  ASSERT_NE(rocket.child(6), nullptr);
  EXPECT_EQ(rocket.child(6)->tag(), "Spaceship");
  for (bool registered : {bool(Managers::GameManager()), bool(Managers::MissionManager()),
                          bool(Managers::MiniMapManager()), bool(Managers::DataManager()), bool(Managers::UIManager()),
                          bool(Managers::PinchZoom()), bool(Managers::SoundManager()),
                          bool(Managers::OrboAnimationManager())})
    EXPECT_TRUE(registered);
}

// Each space object is built from its row of the table, and the registry's names meet the rows
// of those names: a row moved in the table cannot leave "Jupiter" pointing at another planet.
TEST_F(SpaceSceneTest, EverySpaceObjectIsBuiltFromItsRow) {
  const auto& solar = SceneObjects::SpaceObjects()->object();
  const SpaceObjectTable* table = SpaceObjectTable::of(game);
  ASSERT_NE(table, nullptr);
  // Equal counts matter because the loop below walks the rows, not the children: a surplus body
  // with no row would otherwise go unnoticed.
  ASSERT_EQ(solar.childCount(), static_cast<int>(content::spaceObjects().size()));
  for (const content::SpaceObjectRow& row : content::spaceObjects()) {
    SCOPED_TRACE(row.name);
    const engine::SceneObject& body = *solar.child(row.child);
    EXPECT_EQ(body.name(), row.name);
    EXPECT_EQ(body.child(BodyChild::Label)->getComponent<engine::Text>()->message(), row.label.id);
    EXPECT_EQ(body.child(BodyChild::PlanetZone)->getComponent<PlanetManager>()->planetID, row.planetID);
    const auto* narration = body.child(BodyChild::ArrivalTrigger)->getComponent<SeslendirmeOynatici>();
    // Arrival narration is required just for planets other than the home one. For the other rows
    // the component may be absent, so its pointer is left alone.
    if (row.kind == content::SpaceObjectKind::Planet && !row.home) {
      ASSERT_NE(narration, nullptr);
      EXPECT_EQ(narration->seslendirmeID, row.arrivalSound);
    }
    ASSERT_NE(table->byChild(row.child), nullptr);
    EXPECT_EQ(table->byChild(row.child)->revealSound, row.revealSound);
    // A row whose planetID tests false has no id to look up. For the rest, both lookups must
    // return the same row pointer, not merely equal contents.
    if (row.planetID) {
      EXPECT_EQ(table->byPlanetID(row.planetID), table->byChild(row.child));
    }
  }
  // The expected names are spelled out here rather than read from the table, so the registry is
  // checked against something independent of row order.
  const std::pair<engine::Ref<engine::SceneObject>, const char*> named[] = {
      {SpaceObjects::SpaceCenterOne(), "SpaceCenter1"}, {SpaceObjects::SpaceCenterTwo(), "SpaceCenter2"},
      {SpaceObjects::Sun(), "Sun"},        {SpaceObjects::Mercury(), "Mercury"}, {SpaceObjects::Venus(), "Venus"},
      {SpaceObjects::Earth(), "Earth"},    {SpaceObjects::Mars(), "Mars"},       {SpaceObjects::Jupiter(), "Jupiter"},
      {SpaceObjects::Saturn(), "Saturn"},  {SpaceObjects::Uranus(), "Uranus"},   {SpaceObjects::Neptune(), "Neptune"}};
  for (const auto& [object, name] : named) {
    ASSERT_TRUE(object) << name;
    EXPECT_EQ(object->name(), name);
  }
}

// A mission names its target by name: a name the table lacks must not quietly send the child elsewhere.
TEST(MissionRows, EveryTargetIsASpaceObjectWithACheckpoint) {
  for (const content::MissionRow& m : content::kMissions) {
    SCOPED_TRACE(m.description);
    const auto rows = content::spaceObjects();
    // Wrapping the name in a string_view makes this a comparison of text, even where both sides
    // are character pointers.
    const auto row = std::find_if(rows.begin(), rows.end(), [&](const auto& r) { return std::string_view(r.name) == m.target; });
    // Must be fatal: the checks below dereference row, which would be the end iterator for an
    // unknown target.
    ASSERT_NE(row, rows.end()) << m.target;
    EXPECT_NE(row->kind, content::SpaceObjectKind::Star);
    EXPECT_FALSE(row->home) << "the home planet has no mission checker";
  }
}

TEST_F(SpaceSceneTest, FirstFlightStartsAtEarthWithItsReturnLabel) {
  // The temporary directory is new for each test, so this flight starts with no saved progress.
  EXPECT_TRUE(log.has("3")) << "no progress file yet";
  const auto rocket = SceneObjects::Player()->position();
  // Compares x and y alone; the rocket and Earth may lie at different depths.
  EXPECT_EQ(rocket.xy(), SpaceObjects::Earth()->position().xy());
  EXPECT_EQ(game.find("ReturnLabel")->getComponent<engine::Text>()->text(), "Dünya'ya Dön");
}

TEST_F(SpaceSceneTest, SteeringButtonsAreBigEnoughForSmallHands) {
  game.runFor(1.0);
  for (const char* name : {"LeftButton", "RightButton", "TurboButton"}) {
    auto* b = game.find(name);
    ASSERT_NE(b, nullptr) << name;
    auto* canvas = engine::Canvas::of(*b);
    ASSERT_NE(canvas, nullptr);
    // Height is in canvas units, and the scale factor turns it into window pixels. The bound is
    // 15% of the fixture's 720-pixel window: 0.15 * 720 = 108 pixels.
    const float pixels = b->getComponent<engine::RectTransform>()->height() * canvas->scaleFactor();
    EXPECT_GE(pixels, 0.15f * 720) << name;
  }
}

TEST_F(SpaceSceneTest, PauseThenRestartFliesAgainFromTheBase) {
  auto& ui = game.service<engine::UiEvents>();
  game.runFor(1.0);  // the HUD has slid in and its buttons take touches
  // A Ref tests false once its object is destroyed, so keeping one across the restart shows
  // whether the old scene really went away.
  const engine::Ref<engine::SceneObject> oldRocket = SceneObjects::Player();
  ASSERT_TRUE(ui.scriptedPointer(engine::ScriptedInput::Kind::Tap, "PauseButton"));
  game.runFor(1.0);
  EXPECT_FLOAT_EQ(game.time().timeScale(), 0);
  ASSERT_NE(game.find("PausePanel"), nullptr);
  EXPECT_NE(game.find("MenuButton"), nullptr) << "the way home to the menu";
  ASSERT_TRUE(ui.scriptedPointer(engine::ScriptedInput::Kind::Tap, "RestartButton"));
  game.runFor(0.5);
  EXPECT_FALSE(oldRocket) << "a fresh flight scene";
  EXPECT_FLOAT_EQ(game.time().timeScale(), 1);
  EXPECT_TRUE(FlightContext::of(game).gameStarted);
  // A distance rather than equality, because the new flight has already been moving for part of
  // the half second.
  EXPECT_LT(engine::distance(SceneObjects::Player()->position(), SpaceObjects::Earth()->position()), 10);
}

TEST_F(SpaceSceneTest, AFingerLiftedWhilePausedLeavesTheRocketStraightAfterResume) {
  game.runFor(1.0);  // the HUD has slid in
  // Measured before the pause, so the finger goes down and comes up at the same pixel.
  const engine::Vec2 left = pixelOf("LeftButton");
  std::ostringstream script;
  // play() expects times on the unscaled clock, so each offset is added to now. The finger is down
  // from 0 to 1.5 s, the pause comes at 0.5 and the resume at 2.0, which puts the release inside
  // the pause.
  const double now = game.time().unscaledTime();
  script << now << " finger-down 3 " << left.x << " " << left.y << "\n"
         << now + 0.5 << " tap PauseButton\n"
         << now + 1.5 << " finger-up 3 " << left.x << " " << left.y << "\n"
         << now + 2.0 << " tap ResumeButton\n";
  play(script.str(), 3.0);
  ASSERT_FLOAT_EQ(game.time().timeScale(), 1);
  // Sampled about a second after the resume. If the release had been lost, the button would still
  // count as held and the heading would drift during the next second.
  const float heading = SceneObjects::Player()->eulerAngles().z;
  game.runFor(1.0);
  EXPECT_NEAR(SceneObjects::Player()->eulerAngles().z, heading, 1e-3f) << "no finger is down: the rocket flies straight";
}

struct ScreenSize {
  int width, height;
};

// The HUD hugs the window's edges at any landscape size, and the panels centre what they show.
class HudOnAnyScreen : public ::testing::TestWithParam<ScreenSize> {
 protected:
  // Window pixels of a rectangle's corners: bottom-left, top-left, top-right, bottom-right.
  static std::array<engine::Vec2, 4> pixels(engine::SceneObject& o) {
    // The callers' indices rely on this corner order: [1] and [2] are the top edge, [0] and [3]
    // the bottom one.
    const auto corners = o.getComponent<engine::RectTransform>()->worldCorners();
    std::array<engine::Vec2, 4> out;
    for (int i = 0; i < 4; ++i) out[i] = engine::Canvas::of(o)->worldToScreen(corners[i]).value_or(engine::Vec2{});
    return out;
  }
  testing_support::TempDir dir;
  testing_support::LogCapture log;
};

TEST_P(HudOnAnyScreen, TopBarOnTheTopEdgeButtonsInTheCornersPanelsCentred) {
  const auto [w, h] = GetParam();
  // Built in the test body because the window size comes from the parameter. As a local it is
  // destroyed before the fixture's directory and log.
  engine::Engine game{engine::EngineConfig{.dataDirectory = dir.path(), .seed = 11, .screen = {w, h}}};
  content::registerGameContent(game);
  ASSERT_TRUE(game.startWithScene("Space Scene"));
  game.runFor(1.0);  // the HUD has slid in

  auto expectTopBarOnTheEdge = [&](int width, int height) {
    const auto bar = pixels(*game.find("TopPanel"));
    // Screen y grows upwards here, so the top edge of the window is at y = height, not 0.
    EXPECT_NEAR(bar[1].y, height, 1.0) << "no band of sky above the top bar";
    EXPECT_NEAR((bar[1].x + bar[2].x) / 2, width / 2.0, 1.0) << "centred";
    EXPECT_GE(bar[1].x, -1);
    EXPECT_LE(bar[2].x, width + 1);
  };
  expectTopBarOnTheEdge(w, h);
  // Scales with height alone, so wide windows get no extra slack: 57.6 pixels at 720 high, 28.8 at
  // 360. The steering buttons below are allowed twice that.
  const float inset = 0.08f * static_cast<float>(h);  // each corner button sits within reach of its corner
  const auto pause = pixels(*game.find("PauseButton"));
  EXPECT_LT(pause[1].x, inset);
  EXPECT_GE(pause[0].x, -1) << "inside the window";
  const auto map = pixels(*game.find("MiniMapButton"));
  EXPECT_GT(map[2].x, w - inset);
  EXPECT_LE(map[2].x, w + 1);
  const auto left = pixels(*game.find("LeftButton"));
  EXPECT_LT(left[0].x, 2 * inset);
  EXPECT_LT(left[0].y, 2 * inset);
  EXPECT_GT(left[0].y, 0);
  const auto right = pixels(*game.find("RightButton"));
  EXPECT_GT(right[3].x, w - 2 * inset);
  EXPECT_LT(right[3].x, w);

  // A window made bigger (fullscreen, say) keeps the bar on its edge.
  game.screen().width = w * 3 / 2;
  game.screen().height = h * 3 / 2;
  // One frame lets the layout take in the new size before it is measured; 1280x720 has become
  // 1920x1080.
  game.runFrame(kFrame);
  expectTopBarOnTheEdge(w * 3 / 2, h * 3 / 2);
  // Back to the original size, since the centring check below measures against w / 2.
  game.screen().width = w;
  game.screen().height = h;

  ASSERT_TRUE(game.service<engine::UiEvents>().scriptedPointer(engine::ScriptedInput::Kind::Tap, "PauseButton"));
  game.runFor(1.0);
  float sum = 0;
  int shown = 0;
  for (const char* name : {"ResumeButton", "RestartButton", "MenuButton"})
    if (engine::SceneObject* b = game.find(name)) {
      const auto c = pixels(*b);
      // Half the sum of the bottom-left and top-right x is the button's centre. Averaging the
      // centres tests the group as a whole: at 1280 wide the mean must be within a pixel of 640,
      // wherever each button sits.
      sum += (c[0].x + c[2].x) / 2;
      ++shown;
    }
  // Also keeps the division below away from zero.
  ASSERT_GE(shown, 2);
  EXPECT_NEAR(sum / static_cast<float>(shown), w / 2.0, 1.0) << "the shown buttons sit in the middle";
}

INSTANTIATE_TEST_SUITE_P(Sizes, HudOnAnyScreen,
                         ::testing::Values(ScreenSize{800, 600}, ScreenSize{1280, 720}, ScreenSize{1920, 1080},
                                           ScreenSize{2560, 1080}, ScreenSize{640, 360}),
                         [](const auto& info) {
                           // Gives names such as 1280x720; GoogleTest accepts just letters, digits
                           // and underscores in them, and they must be unique.
                           return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

// Ten minutes of steering left and right with a few boosts, as a child would.
TEST_F(SpaceSceneTest, LongFlightEndsInGameOverWithCoinsSavedAndNoErrors) {
  std::ostringstream script;
  for (int i = 0; i < 250; ++i) {
    // One key press every 2.3 s, held for 0.6 s, the last beginning at 1 + 249 * 2.3 = 573.7 s.
    const double t = 1.0 + i * 2.3;
    const char* key = i % 2 ? "right" : "left";
    script << t << " key-down " << key << "\n" << t + 0.6 << " key-up " << key << "\n";
    // Every seventh press, from i = 3, adds a 0.1 s boost while the steering key is still down;
    // the first is at 8.2 s.
    if (i % 7 == 3) script << t + 0.3 << " key-down space\n" << t + 0.4 << " key-up space\n";
  }
  // Falls between key presses: i = 12 ends at 29.2 s and i = 13 begins at 30.9 s, so the on-screen
  // button steers alone.
  script << "30 press LeftButton\n30.5 release LeftButton\n";
  std::string error;
  auto commands = engine::parseInputScript(script.str(), error);
  ASSERT_TRUE(commands) << error;
  auto& player = game.service<engine::InputScriptPlayer>();
  player.load(std::move(*commands), [this](engine::ScriptedInput::Kind kind, const std::string& name) {
    return game.service<engine::UiEvents>().scriptedPointer(kind, name);
  });
  // Starts at one frame, not zero, because SetUp has already run one.
  double t = kFrame;
  // Ends when the flight does; the frame count is a cap of ten minutes at sixty frames a second.
  // Reaching the cap leaves gameStarted true, which the check after the loop reports.
  for (int frame = 0; frame < 600 * 60 && FlightContext::of(game).gameStarted; ++frame, t += kFrame) {
    player.feedUntil(t + kFrame);
    game.runFrame(kFrame);
  }
  // A few more frames let what follows the end of the flight take place before the panel and the
  // coins are examined.
  for (int i = 0; i < 10; ++i) game.runFrame(kFrame);
  EXPECT_FALSE(FlightContext::of(game).gameStarted);
  EXPECT_FALSE(player.failure());
  EXPECT_TRUE(game.find("GameOverPanel"));
  EXPECT_FLOAT_EQ(game.time().timeScale(), 0);
  EXPECT_TRUE(log.errors().empty()) << log.errors().front();
  const int coins = game.prefs().getInt("collectedCoin");
  EXPECT_GT(coins, 0);
  // The panel must show the same amount that was stored, not just some positive number.
  EXPECT_EQ(game.find("GameOverCoinText")->getComponent<engine::Text>()->text(), std::to_string(coins));
}

TEST_F(SpaceSceneTest, APanelThatPausesTheGameCoversTheTooWeakWarning) {
  play("", 2.0);  // the warning has slid in
  engine::SceneObject* warning = game.find("uyari");
  ASSERT_TRUE(warning && warning->activeInHierarchy());
  std::vector<std::string> drawn;  // a canvas draws its elements in hierarchy order
  engine::Canvas::of(*warning)->object().forEachInHierarchy([&](engine::SceneObject& o) { drawn.push_back(o.name()); });
  // An absent name gives drawn.size(), which is why the loop below first asserts that the place is
  // smaller.
  auto place = [&](const char* name) { return std::find(drawn.begin(), drawn.end(), name) - drawn.begin(); };
  for (const char* panel : {"PausePanel", "GameOverPanel"}) {
    ASSERT_LT(place(panel), static_cast<long>(drawn.size())) << panel << " shares the warning's canvas";
    // Earlier in the list means drawn earlier, and so underneath.
    EXPECT_LT(place("uyari"), place(panel)) << panel << " must cover the warning";
  }
}

// The home signs of a flight too weak for its mission, tapped where the child sees them.
// A fresh run flies at level 0, too weak for mission 0.
class HomeSignTest : public SpaceSceneTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(HomeSignTest, LeadsToTheWorkshopWhereTheSpaceshipGrowsStronger) {
  play("", 2.0);
  const engine::SceneObject* sign = game.find(GetParam());
  ASSERT_TRUE(sign && sign->activeInHierarchy());
  const engine::Vec2 at = pixelOf(GetParam());
  // A raw touch at the sign's pixel, rather than a tap by name, so whatever lies at that point on
  // the screen decides who receives it.
  game.input().touchDown(3, at);
  // A frame between down and up lets the press be seen before the release arrives.
  game.runFrame(kFrame);
  game.input().touchUp(3, at);
  for (int i = 0; i < 3; ++i) game.runFrame(kFrame);
  EXPECT_EQ(game.activeSceneName(), "SpaceBuilder");
}

TEST_P(HomeSignTest, TakesNoTapWhileAPanelPausesTheGame) {
  play("", 2.0);
  ASSERT_TRUE(game.find(GetParam()));
  const engine::Vec2 at = pixelOf(GetParam());
  // Only the clock is stopped; no panel is opened. The sign must therefore refuse the tap because
  // of the time scale itself, not because something covers it.
  game.time().setTimeScale(0);  // paused: the panel lies over the signs
  game.input().touchDown(3, at);
  game.runFrame(kFrame);
  game.input().touchUp(3, at);
  for (int i = 0; i < 3; ++i) game.runFrame(kFrame);
  // The same touch and the same three frames as in the test above, so the zero time scale is what
  // keeps the flight scene active.
  EXPECT_EQ(game.activeSceneName(), "Space Scene");
}

INSTANTIATE_TEST_SUITE_P(Signs, HomeSignTest, ::testing::Values("WarningHomeButton", "WayBackLeft", "WayBackRight"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
