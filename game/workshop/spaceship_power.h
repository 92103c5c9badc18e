#pragma once
// The spaceship's power and level: the parts on show add up to a total, which the level
// thresholds turn into a level and a bar filling towards the next level.

#include <cstdint>
#include <vector>

#include "engine/component.h"
#include "engine/object.h"
#include "engine/scene_object.h"

namespace engine {
class Text;
class Image;
}  // namespace engine
class SpaceshipBodyController;
class SpaceshipFireController;
class SpaceshipLoader;
class SpaceshipMarketController;
class SpaceshipRocketController;
class SpaceshipTankController;

class SpaceshipPower : public engine::ComponentOf<SpaceshipPower> {
 public:
  // One level's threshold.
  struct PowerItem {
    int32_t totalPower = 0;
    int32_t hitCount = 0;
    int32_t hitPower = 0;
    int32_t calculatedLevelPower = 0;  // totalPower + hitCount * hitPower, worked out when the workshop opens
  };

  int32_t spaceshipLevel = 0;
  int32_t spaceshipPower = 0;
  int32_t spaceshipLastPower = 0;  // total the level and bar were last worked out for
  engine::Ref<engine::Text> levelTxt;
  engine::Ref<engine::Text> powerTxt;
  engine::Ref<engine::Image> powerBar;
  int32_t selectedBodyPower = 0;
  int32_t selectedFirePower = 0;
  int32_t selectedRocketPower = 0;
  int32_t selectedTankPower = 0;
  engine::Ref<engine::SceneObject> bodyPanel;
  engine::Ref<engine::SceneObject> firePanel;
  engine::Ref<engine::SceneObject> rocketPanel;
  engine::Ref<engine::SceneObject> tankPanel;
  // The parts on show are read from the workshop model; these four are not read.
  engine::Ref<SpaceshipBodyController> bodyController;
  engine::Ref<SpaceshipFireController> fireController;
  engine::Ref<SpaceshipRocketController> rocketController;
  engine::Ref<SpaceshipTankController> tankController;
  std::vector<PowerItem> powerList;  // thresholds in level order, increasing
  engine::Ref<SpaceshipLoader> spaceshipLoader;             // the saved choice: read from the workshop model
  engine::Ref<SpaceshipMarketController> marketController;  // which parts are owned: the workshop model's

  /// Publishes the level in the workshop model.
  void onCreated() override;
  /// Works out the thresholds.
  void onFirstActive() override;
  /// Adds up the parts on show and refreshes the level, the bar and the labels.
  void onFrame() override;
  /// Hands the level paid for to the flight.
  void onDestroyed() override;
  /// The level of the saved choice counting only parts owned or free: a preview on show lifts
  /// the level shown, never the one the flight gets.
  int32_t levelPaidFor() const;
  /// Sets the bar's fill (called by the bar tween).
  void fillBar(float val);
  void listFields(engine::Fields& fields) override;
  /// The level `power` reaches against `thresholds`: 1 up to their count (a total equal to a
  /// threshold belongs to the next level), 0 when there are none.
  static int32_t levelFor(const std::vector<PowerItem>& thresholds, int64_t power);

 private:
  void computeLevel();
};
