#pragma once
// The rocket: always flies forward, steers with two buttons or the arrow keys, takes
// the turbo boost, and handles its pick-ups and obstacle hits.

#include <cstdint>

#include "flight/game_manager.h"
#include "platform/component.h"
#include "platform/math.h"
#include "platform/media.h"
#include "platform/object.h"
#include "platform/physics.h"
#include "platform/routine.h"
#include "platform/scene_object.h"

class PlayerController : public engine::ComponentOf<PlayerController> {
 public:
  PlayerController() = default;
  /// A copy takes the settings; its routine is made afresh when it first becomes active.
  PlayerController(const PlayerController& o);
  PlayerController& operator=(const PlayerController&) = delete;

  int32_t rocketRadioLevel = 0;
  float velocity = 0;      // current forward speed, units per second
  float velocityMax = 0;   // cruising speed the physics step approaches; 0 while stopped
  float rotateSpeed = 1000;
  float timer = 0;
  float tempVelocity = 0;  // cruising speed kept by StopMovement for ResumeMovement
  engine::Ref<GameManager> gameManager;
  engine::Ref<engine::ParticleEffect> leftThruster, rightThruster;
  static int32_t test;  // planet zones the generator's trigger area overlaps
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
  /// Keeps the wired references pointing into a copied hierarchy.
  void remapRefs(const engine::RefRemap& remap) override;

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
  /// Stops the rocket and keeps its cruising speed for ResumeMovement.
  void StopMovement();
  /// Flies on at the kept cruising speed at once.
  void ResumeMovement();
  /// Does nothing.
  void RepairRocket() {}

 private:
  engine::Routine TurboCounter();
  engine::Routine CollisionCheck();

  int32_t rocketRadioDistance = 0;
  bool left = false, right = false;     // steering buttons held
  float leftTimer = 0, rightTimer = 0;  // turning ramp of each side, degrees per frame
  engine::Ref<engine::Rigidbody> rigidbody;
  engine::Vec2 cachedVelocity;  // the velocity last given to the body
  engine::Vec3 cachedRotation;
  engine::Ref<engine::AudioSource> audio;  // thruster sound
  int32_t prevObstacleID = 0;              // instance id of the last contact partner with an ID
  engine::Ref<engine::SceneObject> prevColl;  // the obstacle whose collider is off for now
  engine::Routine cor;                        // made at first activation and never run
};
