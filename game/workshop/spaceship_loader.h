#pragma once
// The saved choice of parts: loaded when the workshop opens, saved when it closes.

#include <cstdint>

#include "engine/component.h"
#include "engine/object.h"

class SpaceshipBodyController;
class SpaceshipFireController;
class SpaceshipRocketController;
class SpaceshipTankController;

class SpaceshipLoader : public engine::ComponentOf<SpaceshipLoader> {
 public:
  int32_t bodyID = 1;
  int32_t fireID = 1;
  int32_t rocketID = -1;  // -1: no side rockets
  int32_t tankID = -1;    // -1: no tank
  // The choosers hear the loaded choice from the workshop model; these are not read.
  engine::Ref<SpaceshipBodyController> bodyController;
  engine::Ref<SpaceshipFireController> fireController;
  engine::Ref<SpaceshipRocketController> rocketController;
  engine::Ref<SpaceshipTankController> tankController;

  /// Loads the choice and hands it to the controllers.
  void onCreated() override;
  /// Saves the choice.
  void onDestroyed() override;

  /// Reads "/spaceship.dat" into the ids: 1 read, 0 no file, -1 unreadable.
  int32_t loadSpaceship();
  /// Writes the four ids to "/spaceship.dat".
  void saveSpaceship();
  /// Loads the choice; a saved part the catalogue does not have falls back to the free start.
  void prepareSpaceship();
  /// True once prepareSpaceship has read the choice from the file.
  bool loadedFromFile() const { return loadedFromFile_; }
  void listFields(engine::Fields& fields) override;

 private:
  void dropUnknownParts();
  bool loadedFromFile_ = false;
};
