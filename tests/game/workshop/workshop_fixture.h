#pragma once
// A small workshop scene built in code: a catalogue of three hulls, three colours, two side
// rockets and two tanks, the turntable, the panels, the market, the loader, the power, the
// screens and the audio players, over a temporary data directory.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/ui.h"
#include "save/records.h"
#include "tests/support/fixtures.h"
#include "game/workshop/spaceship_body_controller.h"
#include "game/workshop/spaceship_fire_controller.h"
#include "game/workshop/spaceship_items.h"
#include "game/workshop/spaceship_loader.h"
#include "game/workshop/spaceship_market_controller.h"
#include "game/workshop/spaceship_power.h"
#include "game/workshop/spaceship_rocket_controller.h"
#include "game/workshop/spaceship_tank_controller.h"
#include "game/workshop/spaceship_ui_controller.h"
#include "game/workshop/upgrade_alert.h"

namespace workshop_test {

using engine::Ref;
using engine::SceneObject;
using testing_support::kFrame;

// The catalogue of the small scene: item ids start at 1 on every panel.
struct Part {
  int32_t value;
  int32_t power;
};
inline const Part kHulls[] = {{0, 3}, {50, 8}, {120, 15}};
inline const Part kColours[] = {{0, 1}, {20, 2}, {40, 4}};
inline const char* const kColourIds[] = {"#FF611AFF", "#33CC55FF", "#3366FFFF"};
inline const Part kRockets[] = {{30, 5}, {60, 9}};
inline const Part kTanks[] = {{25, 4}, {45, 7}};

struct WorkshopOptions {
  int32_t coins = -1;                         // stored "collectedCoin"; negative stores nothing
  std::optional<SpaceshipItem> saved{};       // "/spaceship.dat" written before the workshop opens
  std::vector<ItemRecord> owned{};            // "/market.list" written before the workshop opens
  bool audio = true;                          // "SoundAndMusic" with "Sound" and "Other"
  std::vector<SpaceshipPower::PowerItem> levels = {{10, 0, 0, 0}, {20, 0, 0, 0}, {30, 0, 0, 0}};
  int32_t missionIndex = 0;                   // of the progress file
};

class WorkshopTest : public ::testing::Test {
 protected:
  testing_support::LogCapture log;
  testing_support::TempDir dir;
  std::unique_ptr<engine::Engine> engine;

  Ref<SceneObject> customization, circlePoint;
  Ref<SceneObject> bodyPanel, firePanel, rocketPanel, tankPanel;
  Ref<SceneObject> buyPanel, transactionPanel, controllerPanel, playGame, coinLabel;
  Ref<SceneObject> chooser[4];  // body, fire, rocket, tank
  Ref<SceneObject> inPoint, outPoint, alertPanel;
  Ref<SpaceshipMarketController> market;
  Ref<SpaceshipLoader> loader;
  Ref<SpaceshipBodyController> body;
  Ref<SpaceshipFireController> fire;
  Ref<SpaceshipRocketController> rockets;
  Ref<SpaceshipTankController> tanks;
  Ref<SpaceshipPower> power;
  Ref<SpaceshipUIController> ui;
  Ref<UpgradeAlert> alert;

  /// Writes the options' files, then opens the workshop and runs its first frame.
  void open(const WorkshopOptions& options = {});
  /// Leaves the workshop as a scene change does: every component is torn down and saves.
  void close();
  void frames(int n) {
    for (int i = 0; i < n; ++i) engine->runFrame(kFrame);
  }
  void seconds(double s) { frames(static_cast<int>(s * 60 + 0.5)); }

  /// The spaceship on show.
  SceneObject* spaceship() const { return body->spaceshipOnShow(); }
  /// The button of part `id` (from 1) on `panel`.
  SceneObject& button(const Ref<SceneObject>& panel, int id) const { return *panel->child(id - 1); }
  template <class Item>
  Item& item(const Ref<SceneObject>& panel, int id) const {
    return *button(panel, id).getComponent<Item>();
  }
  bool lockShown(const Ref<SceneObject>& panel, int id) const {
    return button(panel, id).child(ItemButtonChild::Lock)->activeSelf();
  }
  bool highlighted(const Ref<SceneObject>& panel, int id) const {
    return button(panel, id).child(ItemButtonChild::Highlight)->activeSelf();
  }
  std::string priceShown() const;
  std::string coinsShown() const { return coinLabel->getComponent<engine::Text>()->text(); }
  /// Taps a kind button and waits until its panel has landed and its controller is awake.
  void switchTo(int kind);
  /// The ids the narration player ("Sound") and the effects player ("Other") were asked for.
  std::vector<int32_t> sounds() const;
  std::vector<int32_t> others() const;
  void forgetSounds();
  /// True when the spaceship shows its side rockets (both) / its tank.
  bool sideRocketsShown() const;
  bool tankShown() const;
  /// The sprite path on the first side rocket / the tank.
  std::string sideRocketSprite() const;
  std::string tankSprite() const;
  /// The data directory as the engine appends file names to it.
  std::string dataPath() const { return dir.path().string(); }
};

}  // namespace workshop_test
