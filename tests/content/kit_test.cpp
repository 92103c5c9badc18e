// Scene builders: a child placed out of step with the layout its readers use is caught where it is built.
#include <gtest/gtest.h>

#include "content/kit.h"
#include "game/flight/child_layout.h"
#include "engine/engine.h"
#include "tests/support/fixtures.h"

namespace {

TEST(Kit, PlacedAtPassesChildrenInStepAndStopsOnesOutOfStep) {
  testing_support::LogCapture log;
  engine::Engine game;
  auto& rocket = game.createObject("Rocket");
  for (const char* name : {"LeftThruster", "RightThruster", "RandomField", "Tail", "OuterArea"})
    content::child(rocket, name);
  auto& slotArea = content::placedAt(RocketChild::SlotArea, content::child(rocket, "SlotArea"));
  EXPECT_EQ(rocket.child(RocketChild::SlotArea), &slotArea);
  EXPECT_TRUE(log.errors().empty());

  auto& late = content::child(rocket, "Spaceship");
  EXPECT_DEBUG_DEATH(content::placedAt(RocketChild::Tail, late), "out of step");
#ifdef NDEBUG
  EXPECT_TRUE(log.hasPart("\"Spaceship\" was built as child 6, where its readers look for child 3"));
#endif
}

}  // namespace
