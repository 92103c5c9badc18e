#pragma once
// The rocket: always flies forward, steers with two buttons or the arrow keys, takes
// the turbo boost, and handles its pick-ups and obstacle hits.

#include <cstdint>
#include <vector>

#include "engine/component.h"
#include "engine/fresh.h"
#include "engine/math.h"
#include "engine/media.h"
#include "engine/object.h"
#include "engine/physics.h"
#include "engine/routine.h"
#include "engine/scene_object.h"

class GameManager;

class PlayerController : public engine::ComponentOf<PlayerController> {
 public:
  int32_t rocketRadioLevel = 0;
  float velocity = 0;      // current forward speed, units per second
  float velocityMax = 0;   // cruising speed the physics step approaches; 0 while stopped
  float rotateSpeed = 1000;
  float timer = 0;
  float tempVelocity = 0;  // cruising speed kept by StopMovement for ResumeMovement
  engine::Ref<GameManager> gameManager;
  engine::Ref<engine::ParticleEffect> leftThruster, rightThruster;
  bool gotHit = false;  // set at the first obstacle hit

  /// Looks up the rocket's own body and thruster sound.
  void onFirstActive() override;
  /// Steering, thruster sound and keyboard.
  void onFrame() override;
  /// Moves the rocket along its up axis and accelerates it towards its cruising speed.
  void onPhysicsStep() override;
  /// Coins and fuel pick-ups.
  void onTriggerEnter(engine::Collider& other) override;
  /// Obstacle hits.
  void onCollisionEnter(const engine::Collision& collision) override;
  /// Its reference fields: remapped in a copy, looked at by the wiring check.
  void listFields(engine::Fields& fields) override;

  /// The left steering button went down.
  void LeftButtonDown();
  /// The left steering button came up: its ramp starts again from nothing.
  void LeftButtonUp();
  /// The right steering button went down.
  void RightButtonDown();
  /// The right steering button came up: its ramp starts again from nothing.
  void RightButtonUp();
  /// Boosts the rocket to 50 for 2 s of scaled time.
  void UseTurbo();
  /// Stops the rocket and keeps its cruising speed for ResumeMovement; until then nothing can
  /// hit it (a celebration, the map or a badge is a reward, never a danger).
  void StopMovement();
  /// Flies on at the kept cruising speed at once, open to obstacles again.
  void ResumeMovement();
  /// Does nothing.
  void RepairRocket() {}

 private:
  void hum();  // starts the thruster hum, unless sound is switched off
  // An obstacle hit within the last 2 s, and the colliders it touched the rocket with again since.
  struct PassableObstacle {
    engine::Ref<engine::SceneObject> obstacle;
    std::vector<engine::Ref<engine::Collider>> touchedAgain;
  };

  engine::Routine TurboCounter();
  engine::Routine CollisionCheck(engine::Ref<engine::SceneObject> obstacle);
  PassableObstacle* passableEntry(const engine::SceneObject& obstacle);

  int32_t rocketRadioDistance = 0;
  // Run-time state: a copied rocket takes only the settings above and starts these afresh.
  engine::Fresh<bool> left, right;              // steering buttons held
  engine::Fresh<float> leftTimer, rightTimer;   // turning ramp of each side, degrees per frame
  engine::Fresh<engine::Ref<engine::Rigidbody>> rigidbody;
  engine::Fresh<engine::Vec2> cachedVelocity;   // the velocity last given to the body
  engine::Fresh<engine::Vec3> cachedRotation;
  engine::Fresh<engine::Ref<engine::AudioSource>> audio;  // thruster sound
  engine::Fresh<int32_t> prevObstacleID;        // instance id of the last contact partner with an ID
  engine::Fresh<engine::Ref<engine::SceneObject>> prevColl;  // the obstacle whose collider is off for now
  engine::Fresh<engine::Routine> cor;           // made at first activation and never run
  engine::Fresh<std::vector<PassableObstacle>> passable;  // each costs range once, until its own 2 s are over
  engine::Fresh<bool> stopped;                  // between StopMovement and ResumeMovement: nothing hits
};
