#pragma once
// A fixture for checks that play a scene of the whole game at a given window size.

#include <gtest/gtest.h>

#include <string>

#include "content/game_content.h"
#include "engine/engine.h"
#include "game/core/flight_context.h"
#include "game/missions/badge_canvas_animation.h"
#include "tests/support/fixtures.h"

namespace testing_support {

/// A window size and, for the test's name, what is on screen.
struct SceneSize {
  const char* scene;
  int width, height;
  const char* moment;
};

/// "Space_Scene_badge_360x640": a test name from a case.
inline std::string sceneSizeName(const SceneSize& c) {
  std::string scene = c.scene;
  for (char& ch : scene)
    if (ch == ' ') ch = '_';
  return scene + "_" + c.moment + "_" + std::to_string(c.width) + "x" + std::to_string(c.height);
}

/// The whole game's content on an engine whose screen is the case's size.
template <class Case>
class SceneAtSize : public testing::TestWithParam<Case> {
 protected:
  void SetUp() override { content::registerGameContent(game); }
  /// Plays `seconds` of frames.
  void run(double seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60); ++i) game.runFrame(kFrame);
  }
  /// In a flight: the celebration of an arrival shown, its pieces popped in.
  void showCelebration() {
    engine::SceneObject* canvas = FlightContext::of(game).missionCompletedCanvas.get();
    ASSERT_NE(canvas, nullptr);
    canvas->setActive(true);
    for (int i = 0; i < canvas->childCount(); ++i) canvas->child(i)->setLocalScale({1, 1, 1});
  }
  /// In a flight: the badge screen of the first mission's badge.
  void unlockFirstBadge() {
    BadgeCanvasAnimation* badges = nullptr;
    game.forEachObject([&](engine::SceneObject& o) {
      if (auto* b = o.getComponent<BadgeCanvasAnimation>()) badges = b;
    });
    ASSERT_NE(badges, nullptr);
    badges->BadgeUnlocked(0);
  }

  TempDir dir;
  LogCapture log;
  engine::Engine game{engine::EngineConfig{
      .dataDirectory = dir.path(), .seed = 3, .screen = {this->GetParam().width, this->GetParam().height}}};
};

}  // namespace testing_support
