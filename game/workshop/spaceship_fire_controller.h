#pragma once
// The exhaust colour on show: colours the two exhaust effects of the spaceship.

#include <cstdint>
#include <string>

#include "engine/component.h"
#include "engine/object.h"
#include "engine/scene_object.h"

class _FireItem;
class SpaceshipBodyController;
class SpaceshipMarketController;
class SpaceshipUIController;
class SpaceshipLoader;

class SpaceshipFireController : public engine::ComponentOf<SpaceshipFireController> {
 public:
  bool isLocked = true;                  // while disabled: selections are ignored
  std::string defColor = "#FF611AFF";    // the exhaust's colour while the colour panel is away
  std::string selectedColor = "#FF611AFF";  // last owned or free colour chosen; taken to the launch
  int32_t selectedIndex = 1;             // itemID of the colour on show
  engine::Ref<SpaceshipBodyController> chooserController;
  engine::Ref<engine::SceneObject> currentSpaceship;
  engine::Ref<engine::SceneObject> buyPanel;
  engine::Ref<engine::SceneObject> controllerPanel;
  engine::Ref<SpaceshipMarketController> marketController;
  engine::Ref<SpaceshipUIController> UIController;
  engine::Ref<SpaceshipLoader> spaceshipLoader;
  engine::Ref<engine::SceneObject> playGame;

  /// The colour panel is in front: lights the exhaust in the colour on show.
  void onEnabled() override;
  /// The colour panel left: the exhaust goes out, back in the default colour.
  void onDisabled() override;
  /// A colour button: shows `item`'s colour on the exhaust.
  void colorSelection(_FireItem& item);
  void listFields(engine::Fields& fields) override;

 private:
  void colourExhaust(const std::string& color);
  void chooseColour(const std::string& color);
};
