// Where the speech bubble stands: in every scene and at every window size, never over a button,
// nor over what its line talks about: the badge's and the celebration's names, Mars on the map.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/game_content.h"
#include "game/audio/narration_caption.h"
#include "game/audio/sound_ids.h"
#include "game/audio/sound_manager.h"
#include "game/core/flight_context.h"
#include "game/missions/badge_canvas_animation.h"
#include "game/missions/mini_map_manager.h"
#include "game/core/scene_names.h"
#include "engine/engine.h"
#include "engine/ui.h"
#include "tests/content/scene_at_size.h"
#include "tests/support/fixtures.h"

namespace {

using Case = testing_support::SceneSize;

// Gives the shared area, 0 when the boxes only touch. Both sides must be tested before
// multiplying: boxes from (0,0) to (1,1) and from (3,3) to (4,4) give -2 and -2, whose product
// would pass for an overlap of 4.
float overlap(const NarrationCaption::Box& a, const NarrationCaption::Box& b) {
  const float w = std::min(a.max.x, b.max.x) - std::max(a.min.x, b.min.x);
  const float h = std::min(a.max.y, b.max.y) - std::max(a.min.y, b.min.y);
  return w > 0 && h > 0 ? w * h : 0;
}

// Shared edges count as covered, so a box covers itself.
bool covers(const NarrationCaption::Box& outer, const NarrationCaption::Box& inner) {
  return outer.min.x <= inner.min.x && outer.min.y <= inner.min.y && outer.max.x >= inner.max.x &&
         outer.max.y >= inner.max.y;
}

class CaptionPlacement : public testing_support::SceneAtSize<Case> {
 protected:
  // Gathers every caption on show, not just the first, since each one's bubble is checked. The
  // pointers are borrowed from the game's objects.
  std::vector<NarrationCaption*> shownCaptions() {
    std::vector<NarrationCaption*> out;
    game.forEachObject([&](engine::SceneObject& o) {
      if (auto* c = o.getComponent<NarrationCaption>(); c && c->showing()) out.push_back(c);
    });
    return out;
  }
};

// The order matters: the scene starts and settles, the moment is set up, its line is played, and
// only after a last short run, when the bubble should be up, are the boxes measured.
TEST_P(CaptionPlacement, TheBubbleCoversNoButtonAndNoNameOnShow) {
  const Case c = GetParam();
  ASSERT_TRUE(game.startWithScene(c.scene));
  run(1.5);
  const std::string moment = c.moment;
  // May be null, which the plain call further down allows for; the celebration and the badge
  // insist on it.
  SoundManager* flight = FlightContext::of(game).soundManager.get();
  if (moment == "celebration" || moment == "badge") {
    ASSERT_NE(flight, nullptr);
    // A fatal failure inside a helper returns only from that helper; the wrapper ends this test as
    // well, before it measures a moment that never came about.
    if (moment == "celebration") ASSERT_NO_FATAL_FAILURE(showCelebration());
    else ASSERT_NO_FATAL_FAILURE(unlockFirstBadge());
    run(0.5);
  }
  if (moment == "settings") {
    // The grown-ups' card opened while the guide still greets, and settled.
    engine::SceneObject* card = game.find("MenuCanvas")->findChild("SettingsPanel");
    ASSERT_NE(card, nullptr);
    card->setActive(true);
    run(1.0);
  }
  if (moment == "map") {
    // The map open and settled, as after an arrival that revealed Mars.
    auto* map = game.findComponent<MiniMapManager>();
    ASSERT_NE(map, nullptr);
    map->ChangeStatusOfMiniMap();
    run(3.0);
    ASSERT_TRUE(map->miniMapActive);
  }
  if (flight) flight->PlaySound(sound_id::managers::kMissionComplete);
  // The guide's line is played while the mission line is still the latest one, with no stop
  // between; the map's branch stops the sound first.
  if (moment == "guide") flight->PlaySound(sound_id::managers::kArriveMars);
  if (moment == "map") {
    flight->StopSound();
    flight->PlaySound(sound_id::managers::kFoundMars);
  }
  run(0.3);

  const auto captions = shownCaptions();
  // With no caption the loop below would check nothing and pass.
  ASSERT_FALSE(captions.empty()) << "no caption shows";
  int subjectsSeen = 0;
  for (const NarrationCaption* caption : captions) {
    const auto bubble = caption->bubbleBox();
    ASSERT_TRUE(bubble);
    game.forEachObject([&](engine::SceneObject& o) {
      // A hidden object cannot be covered, so a closed panel's buttons don't count.
      if (!o.activeInHierarchy()) return;
      // What the line names (Mars on the map) stays in sight.
      if (caption->talksAbout(o))
        if (const auto box = caption->boxOfObject(o)) {
          ++subjectsSeen;
          EXPECT_EQ(overlap(*bubble, *box), 0) << "over " << o.name() << ", which the line names";
        }
      const auto* rect = o.getComponent<engine::RectTransform>();
      if (!rect) return;
      const auto* button = o.getComponent<engine::Button>();
      const auto* label = o.getComponent<engine::Text>();
      // These two labels matter only in their own moment; a "Title" elsewhere is passed over.
      const bool named = (moment == "badge" && o.name() == "BadgeText") || (moment == "celebration" && o.name() == "Title");
      if (!(button && button->acceptsPointer()) && !(label && named)) return;
      if (const auto box = caption->boxOf(*rect)) {
        // Only a button that holds the whole bubble is excused; one that overlaps it partly still
        // fails below.
        if (covers(*box, *bubble)) return;  // a shade over the whole screen that only catches taps
        EXPECT_EQ(overlap(*bubble, *box), 0) << "over " << o.name();
      }
    });
  }
  if (moment == "map") {
    // Guards the overlap check above, which passes unnoticed if no object matches the line.
    EXPECT_GT(subjectsSeen, 0) << "Mars is not on the map";
  }
}

// The grown-ups' panel opened while the guide greets: the bubble waits behind it, and comes
// back if the greeting still plays when the panel closes.
TEST(CaptionCover, NoBubbleShowsOverTheMoreGamesPanelOrItsGate) {
  testing_support::TempDir dir;
  testing_support::LogCapture log;
  // Declared after the folder and the log, so the engine is destroyed before them and its data
  // directory outlives it.
  engine::Engine game{engine::EngineConfig{.dataDirectory = dir.path(), .seed = 3, .screen = {1280, 720}}};
  content::registerGameContent(game);
  ASSERT_TRUE(game.startWithScene(scenes::kMenu));
  auto run = [&](double seconds) {
    // The product is cut to whole frames: 0.2 gives 12, 1.5 gives 90.
    for (int i = 0; i < static_cast<int>(seconds * 60); ++i) game.runFrame(testing_support::kFrame);
  };
  auto shown = [&] {
    bool any = false;
    game.forEachObject([&](engine::SceneObject& o) {
      if (auto* c = o.getComponent<NarrationCaption>(); c && c->showing()) any = true;
    });
    return any;
  };
  run(1.5);
  // Without a bubble to begin with, its absence behind a panel would prove nothing.
  ASSERT_TRUE(shown()) << "the greeting shows";
  engine::SceneObject* menu = game.find("MenuCanvas");
  ASSERT_NE(menu, nullptr);
  // Both rounds share one greeting, which must still be playing at the last check, after 1.5 + 4 x
  // 0.2 = 2.3 seconds' worth of frames. Each panel is closed again before the next opens. The
  // second name is a path to a nested child.
  for (const char* name : {"MoreGamesPanel", "GrownUpGate/GatePanel"}) {
    engine::SceneObject* panel = menu->findChild(name);
    ASSERT_NE(panel, nullptr) << name;
    panel->setActive(true);
    run(0.2);
    EXPECT_FALSE(shown()) << "a bubble over " << name;
    panel->setActive(false);
    run(0.2);
    EXPECT_TRUE(shown()) << "the greeting's bubble back after " << name;
  }
}

std::vector<Case> cases() {
  std::vector<Case> out;
  // Wide, squarer, small, upright and extra-wide windows; with eight moments each, that makes 40
  // cases.
  const std::pair<int, int> sizes[] = {{1280, 720}, {800, 600}, {640, 360}, {360, 640}, {2560, 1080}};
  for (auto [w, h] : sizes) {
    // A moment is matched by its text in the test. "greeting", "advice" and "line" match no branch
    // there, so they check the scene as it stands, plus the mission line where there is a sound
    // manager.
    out.push_back({scenes::kMenu, w, h, "greeting"});
    out.push_back({scenes::kMenu, w, h, "settings"});
    out.push_back({scenes::kSpaceBuilder, w, h, "advice"});
    out.push_back({scenes::kSpaceScene, w, h, "line"});
    out.push_back({scenes::kSpaceScene, w, h, "guide"});
    out.push_back({scenes::kSpaceScene, w, h, "map"});
    out.push_back({scenes::kSpaceScene, w, h, "celebration"});
    out.push_back({scenes::kSpaceScene, w, h, "badge"});
  }
  return out;
}

INSTANTIATE_TEST_SUITE_P(EveryScene, CaptionPlacement, testing::ValuesIn(cases()),
                         [](const testing::TestParamInfo<Case>& info) { return testing_support::sceneSizeName(info.param); });

}  // namespace
