#pragma once
// The workshop scene, "SpaceBuilder": the spaceship on its turntable, the catalogue panels,
// the market, the power and level, and the way to the launch.

#include <array>

namespace engine {
class Engine;
class Image;
class SceneObject;
class Text;
}  // namespace engine
class DataManager;
class SpaceshipBodyController;
class SpaceshipFireController;
class SpaceshipLoader;
class SpaceshipMarketController;
class SpaceshipPower;
class SpaceshipRocketController;
class SpaceshipTankController;
class SpaceshipUIController;
class UpgradeAlert;

namespace content {

/// Builds the workshop scene into the engine's active scene.
void buildSpaceBuilderScene(engine::Engine& engine);

/// The workshop's controllers and the scene objects they work on.
struct WorkshopParts {
  SpaceshipMarketController& market;
  SpaceshipLoader& loader;
  SpaceshipBodyController& bodyController;
  SpaceshipFireController& fireController;
  SpaceshipRocketController& rocketController;
  SpaceshipTankController& tankController;
  SpaceshipPower& power;
  SpaceshipUIController& ui;
  UpgradeAlert& alert;
  DataManager& progress;
  std::array<engine::SceneObject*, 4> panels;    // hulls, colours, side rockets, tanks
  std::array<engine::SceneObject*, 4> choosers;  // the kind buttons, in the panels' order
  engine::SceneObject& circlePoint;
  engine::SceneObject& currentPoint;
  engine::SceneObject& waitPoint;
  engine::SceneObject& inPoint;
  engine::SceneObject& outPoint;
  engine::SceneObject& buyPanel;
  engine::SceneObject& controllerPanel;
  engine::SceneObject& transactionPanel;
  engine::SceneObject& playButton;
  engine::SceneObject& alertPanel;
  engine::Text& coinText;
  engine::Text& levelText;
  engine::Text& powerText;
  engine::Image& powerBar;
};

/// Points the workshop's controllers at each other and at the objects they work on.
void wireWorkshop(const WorkshopParts& parts);

}  // namespace content
