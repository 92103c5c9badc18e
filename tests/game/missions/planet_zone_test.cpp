// A planet zone does what its row in the table of space objects says, whatever its planet id:
// a planet added to the table needs no code of its own.
#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine/physics.h"
#include "game/flight/child_layout.h"
#include "game/flight/player_controller.h"
#include "game/missions/planet_manager.h"
#include "game/missions/space_object_table.h"
#include "game/world/check_object_in_view.h"
#include "tests/support/fixtures.h"

namespace {

using engine::SceneObject;

// Builds a lone space object and drives its zone by calling the trigger callbacks directly, so no
// physics frame is needed. The zone is given only its planet id; the table row with that id
// decides what happens to the surface, its slots and the extra. A row therefore has to be set
// before the rocket's collider enters, and the tests then look at what is active and which slots
// run.
class PlanetZoneTest : public ::testing::Test {
 protected:
  // A space object with two surface slots, an extra sight and a zone of planet id `planetID`.
  PlanetManager& spaceObject(int32_t planetID) {
    // Creation order fixes the child indexes: label 0, surface 1, arrival trigger 2, zone 3, extra
    // 4. A child added in between would shift the ones after it.
    SceneObject& body = e.createObject("Far Planet");
    e.createObject("Label", &body);
    surface = &e.createObject("Surface", &body);
    for (int i = 0; i < 2; ++i) e.createObject("slot", surface).addComponent<CheckObjectInView>();
    surface->setActive(false);
    e.createObject("ArrivalTrigger", &body);
    SceneObject& zone = e.createObject("PlanetZone", &body);
    extra = &e.createObject("Extra", &body);
    extra->setActive(false);
    auto& pm = zone.addComponent<PlanetManager>();
    pm.planetID = planetID;
    return pm;
  }
  int slotsRunning() const {
    int running = 0;
    // A slot counts as running while its Check call is scheduled; an active surface alone is not
    // enough.
    for (int i = 0; i < surface->childCount(); ++i)
      running += surface->child(i)->getComponent<CheckObjectInView>()->isInvoking("Check");
    return running;
  }
  engine::Collider& rocket() {
    SceneObject& r = e.createObject("Rocket");
    r.addComponent<PlayerController>();
    return r.addComponent<engine::CircleCollider>();
  }

  testing_support::TempDir dir;
  // The engine needs the path of the directory, so it is declared after it; it is also destroyed
  // first, while the directory still exists.
  engine::Engine e{engine::EngineConfig{.dataDirectory = dir.path(), .seed = 1, .screen = {}}};
  SceneObject* surface = nullptr;
  SceneObject* extra = nullptr;
};

TEST_F(PlanetZoneTest, ANewPlanetsRowBringsItsSurfaceToLife) {
  e.service<SpaceObjectTable>().set({{.name = "Far Planet", .child = 11, .planetID = 9, .zone = ZoneLife::Slots}});
  PlanetManager& zone = spaceObject(9);
  engine::Collider& r = rocket();
  zone.onTriggerEnter(r);
  EXPECT_TRUE(surface->activeSelf());
  EXPECT_EQ(slotsRunning(), 2);
  zone.onTriggerExit(r);
  EXPECT_FALSE(surface->activeSelf());
  EXPECT_EQ(slotsRunning(), 0);
}

TEST_F(PlanetZoneTest, ASightRowShowsItsExtraAndKeepsTheSurfaceAfterwards) {
  e.service<SpaceObjectTable>().set({{.name = "Far Planet", .child = 11, .planetID = 9, .zone = ZoneLife::Sight}});
  PlanetManager& zone = spaceObject(9);
  engine::Collider& r = rocket();
  zone.onTriggerEnter(r);
  EXPECT_TRUE(extra->activeSelf());
  EXPECT_EQ(slotsRunning(), 0);
  zone.onTriggerExit(r);
  EXPECT_FALSE(extra->activeSelf());
  // Here the surface stays on after the rocket has left, where a row of slots switches it off.
  EXPECT_TRUE(surface->activeSelf());
}

TEST_F(PlanetZoneTest, APlanetIdWithoutARowOnlyShowsTheSurface) {
  // The pass without a table comes first, because the table set in the second pass would stay in
  // the engine. Each pass builds a new object, and the surface and extra pointers move to it.
  for (const bool withTable : {false, true}) {
    SCOPED_TRACE(withTable ? "a table without its row" : "no table at all");
    if (withTable) e.service<SpaceObjectTable>().set({{.name = "Other", .child = 3, .planetID = 1, .zone = ZoneLife::Slots}});
    PlanetManager& zone = spaceObject(9);
    engine::Collider& r = rocket();
    zone.onTriggerEnter(r);
    EXPECT_TRUE(surface->activeSelf());
    EXPECT_EQ(slotsRunning(), 0);
    EXPECT_FALSE(extra->activeSelf());
    zone.onTriggerExit(r);  // the random field resumes, as for any zone the rocket leaves
  }
}

}  // namespace
