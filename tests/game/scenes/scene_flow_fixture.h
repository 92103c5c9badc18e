#pragma once
// Small scenes built in code for the scene flow: each test registers the scenes it needs,
// with the loading overlay, a workshop turntable or a ramp as the case asks.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

#include "engine/engine.h"
#include "engine/scene_object.h"
#include "game/scenes/child_layout.h"
#include "game/scenes/scene_loader.h"
#include "game/core/scene_names.h"
#include "tests/support/fixtures.h"

namespace scenes_test {

using engine::SceneObject;
using engine::Vec3;
using testing_support::kFrame;

class SceneFlowTest : public ::testing::Test {
 protected:
  /// Registers a scene whose objects `build` makes.
  void scene(const std::string& name, std::function<void(engine::Engine&)> build = {}) {
    game.registerScene(name, [build](engine::Engine& e) {
      if (build) build(e);
    });
  }

  /// A "Loading" overlay: active, its panel (child 0) inactive.
  static SceneObject& overlay(engine::Engine& e) {
    auto& loading = e.createObject(scenes::kLoading);
    e.createObject("Panel", &loading).setActive(false);
    return loading;
  }
  /// A loader on its own object.
  static SceneLoader& loader(engine::Engine& e, SceneObject* parent = nullptr) {
    return e.createObject("Loader", parent).addComponent<SceneLoader>();
  }

  SceneObject* panel() {
    SceneObject* loading = game.find(scenes::kLoading);
    return loading ? loading->child(LoadingChild::Panel) : nullptr;
  }
  SceneLoader& firstLoader() {
    auto* l = game.findComponent<SceneLoader>();
    if (!l) ADD_FAILURE() << "no scene loader";
    return *l;
  }
  /// Runs frames until the active scene is `name` (at most `seconds`); true when it got there.
  bool runUntilScene(const std::string& name, double seconds = 10) {
    for (double t = 0; t < seconds; t += kFrame) {
      if (game.activeSceneName() == name) return true;
      game.runFrame(kFrame);
    }
    return game.activeSceneName() == name;
  }

  testing_support::LogCapture log;
  engine::Engine game{engine::EngineConfig{.dataDirectory = {}, .seed = 3, .screen = {}}};
};

}  // namespace scenes_test
