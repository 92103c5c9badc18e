// The wiring check: after a scene is built, each required reference its data left empty is
// named at debug level; optional ones and filled ones are not.
#include <gtest/gtest.h>

#include "engine/engine.h"
#include "tests/support/fixtures.h"

using namespace engine;

namespace {

struct Pointer : ComponentOf<Pointer> {
  Ref<SceneObject> target;  // required
  Ref<SceneObject> label;   // optional
  void listFields(Fields& f) override { f.ref("target", target, Wiring::Required).ref("label", label); }
};

TEST(WiringCheck, NamesEachRequiredReferenceTheSceneLeftEmpty) {
  testing_support::LogCapture log;
  EngineConfig config;
  config.checkWiring = true;
  Engine engine(config);
  engine.registerScene("Flight", [](Engine& e) {
    auto& hud = e.createObject("Hud");
    e.createObject("Arrow", &hud).addComponent<Pointer>();                       // left empty
    e.createObject("Wired", &hud).addComponent<Pointer>().target = &hud;         // filled
  });
  ASSERT_TRUE(engine.startWithScene("Flight"));
  EXPECT_TRUE(log.hasPart("wiring: (anonymous namespace)::Pointer.target on \"Hud/Arrow\" is empty after the scene was built"));
  EXPECT_FALSE(log.hasPart("Hud/Wired")) << "a filled reference is not named";
  EXPECT_FALSE(log.hasPart(".label")) << "an optional reference is not named";
}

TEST(WiringCheck, StaysQuietWhenTurnedOff) {
  testing_support::LogCapture log;
  EngineConfig config;
  config.checkWiring = false;
  Engine engine(config);
  engine.registerScene("Flight", [](Engine& e) { e.createObject("Arrow").addComponent<Pointer>(); });
  ASSERT_TRUE(engine.startWithScene("Flight"));
  EXPECT_FALSE(log.hasPart("wiring:"));
}

}  // namespace
