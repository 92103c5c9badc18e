#pragma once
// 2D physics on Box2D: bodies, colliders, the layer matrix and contact callbacks.
//
// A collider belongs to the nearest enabled Rigidbody on its object or a parent; a collider
// without one stands on a static body shared with its siblings until it moves, and then gets a
// static body of its own that follows its object (one that touches something meanwhile moves
// on the shared body, so that its contacts do not end). Before each step moved
// transforms are pushed into the bodies; after it bodies write their placement back to their
// objects, and the contacts found during the step are delivered to the components of each
// collider's own object (onTriggerEnter / onTriggerExit / onCollisionEnter). The contacts of one
// step, and those ended by one collider's teardown, are heard by the order in which the pair's
// colliders registered (the earlier one first), never by the physics library's internal lists.
//
// Box2D rule kept as is: at least one of two meeting bodies must be dynamic, so a kinematic
// or body-less (static) collider only meets colliders on dynamic bodies.

#include <array>
#include <cstdint>
#include <memory>

#include "engine/component.h"
#include "engine/math.h"
#include "engine/service.h"

class b2Body;
class b2Fixture;

namespace engine {

class Collider;
class Rigidbody;
class PhysicsWorld;

/// An axis-aligned box in world units.
struct Aabb {
  Vec2 min;
  Vec2 max;
  /// Middle of the box.
  Vec2 center() const { return (min + max) * 0.5f; }
  /// Width and height.
  Vec2 size() const { return max - min; }
  /// True when the point lies inside or on the edge.
  bool contains(Vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
  /// True when the two boxes overlap or touch.
  bool intersects(const Aabb& o) const {
    return min.x <= o.max.x && o.min.x <= max.x && min.y <= o.max.y && o.min.y <= max.y;
  }
};

/// A solid contact as seen by one side; valid only during the onCollisionEnter call.
struct Collision {
  Collider* collider = nullptr;     // the other object's collider that took part
  Collider* ownCollider = nullptr;  // this object's collider that took part
  SceneObject* otherObject = nullptr;  // the object of `collider`
  Rigidbody* rigidbody = nullptr;   // the body `collider` belongs to, or null for a body-less collider
  Vec2 relativeVelocity;            // the other side's velocity minus this side's, at first touch
  Vec2 point;                       // a world point of the contact
  Vec2 normal;                      // unit direction from this side towards the other
};

enum class BodyType { Dynamic, Kinematic, Static };

/// A physics body on its object: the object's colliders and those of its children move with it.
class Rigidbody final : public ComponentOf<Rigidbody> {
 public:
  /// A dynamic body of mass 1.
  Rigidbody() = default;
  /// A copy takes the settings and the current velocity, not the simulation state.
  Rigidbody(const Rigidbody& o);
  /// Removes the body if no hook did.
  ~Rigidbody() override;

  /// Dynamic (moved by forces and contacts), kinematic (moved only by its velocity) or static.
  BodyType bodyType() const { return type_; }
  /// Changes how the body moves; contacts are re-evaluated on the next step.
  void setBodyType(BodyType type);
  /// Linear velocity in world units per second.
  Vec2 velocity() const;
  /// Sets the linear velocity (a non-zero velocity wakes the body).
  void setVelocity(Vec2 v);
  /// Angular velocity in degrees per second (counter-clockwise positive).
  float angularVelocity() const;
  /// Sets the angular velocity in degrees per second.
  void setAngularVelocity(float degreesPerSecond);
  /// Mass in kilograms (default 1, whatever the collider sizes).
  float mass() const { return mass_; }
  /// Sets the mass; values not above zero are ignored.
  void setMass(float mass);
  /// Linear damping (0: none).
  float linearDrag() const { return linearDrag_; }
  /// Sets the linear damping.
  void setLinearDrag(float drag);
  /// Angular damping (0: none).
  float angularDrag() const { return angularDrag_; }
  /// Sets the angular damping.
  void setAngularDrag(float drag);
  /// True when contacts and torques never turn the body.
  bool freezeRotation() const { return freezeRotation_; }
  /// Locks or frees the body's rotation.
  void setFreezeRotation(bool freeze);

  /// Adds a force (newtons) at the centre that acts during the next physics step only.
  void addForce(Vec2 force);
  /// Changes the momentum at once by `impulse` (newton-seconds) at the centre.
  void addImpulse(Vec2 impulse);
  /// The force gathered for the next step.
  Vec2 pendingForce() const { return pendingForce_; }

  /// Puts the body to sleep: it stops until a force, a velocity or a contact wakes it.
  void sleep();
  /// Wakes a sleeping body.
  void wakeUp();
  /// True while the body sleeps (or is not simulated because the component is off).
  bool isSleeping() const;
  /// Whether the body may fall asleep when still (a player's body should not: asleep it misses
  /// colliders moved onto it).
  bool sleepingAllowed() const { return sleepingAllowed_; }
  /// Allows or forbids falling asleep.
  void setSleepingAllowed(bool allowed);
  /// True while the body takes part in the simulation (the component is enabled and active).
  bool simulated() const { return body_ != nullptr; }

  /// World position of the body as of the last step or move.
  Vec2 position() const;
  /// World angle of the body in degrees.
  float rotation() const;

  /// Puts the body into the world at the object's placement.
  void onEnabled() override;
  /// Takes the body out of the world; its colliders fall back to static bodies of their own.
  void onDisabled() override;
  /// Takes the body out of the world for good.
  void onDestroyed() override;
  /// Queues the body for the next step's sync: its object moved, or it is being destroyed.
  void onObjectChanged() override;

 private:
  friend class PhysicsWorld;
  friend class Collider;
  void applyMass();

  BodyType type_ = BodyType::Dynamic;
  float mass_ = 1;
  float linearDrag_ = 0;
  float angularDrag_ = 0.05f;
  bool freezeRotation_ = false;
  bool asleep_ = false;
  bool sleepingAllowed_ = true;
  Vec2 velocity_;           // kept while the body is not simulated
  float angularVelocity_ = 0;  // degrees per second, kept while not simulated
  Vec2 pendingForce_;
  b2Body* body_ = nullptr;  // owned by the physics world, destroyed in onDisabled
  Vec2 writtenPosition_;    // object placement after the last sync, to see moves by code
  float writtenAngle_ = 0;
  Vec2 bodyPosition_;       // body placement after the last sync, to see moves by the solver
  float bodyAngle_ = 0;     // radians
  bool registered_ = false;
  bool queued_ = false;     // waits in the world's list of bodies to sync
  uint64_t syncOrder_ = 0;  // order of registration, which syncs keep
};

/// Base of every collider: a shape on its object, solid or a trigger, that meets other colliders.
class Collider : public Component {
 public:
  /// A solid collider at the object's origin.
  Collider() = default;
  /// A copy takes the settings only; it builds its own shapes once enabled.
  Collider(const Collider& o);
  /// Removes the shapes if no hook did.
  ~Collider() override;

  /// True for a trigger: it reports overlaps and never pushes anything.
  bool isTrigger() const { return trigger_; }
  /// Makes the collider a trigger or solid; its contacts end and are found again on the next step.
  void setTrigger(bool trigger);
  /// Shape centre in the object's local units (scaled with the object).
  Vec2 offset() const { return offset_; }
  /// Moves the shape centre relative to the object.
  void setOffset(Vec2 offset) {
    offset_ = offset;
    settingsChanged();
  }
  /// Friction coefficient of solid contacts (default 0.4).
  float friction() const { return friction_; }
  /// Sets the friction coefficient.
  void setFriction(float friction);
  /// Bounciness of solid contacts, 0..1 (default 0).
  float bounciness() const { return bounciness_; }
  /// Sets the bounciness.
  void setBounciness(float bounciness);
  /// The world box around the shape at the object's current placement.
  Aabb bounds() const;
  /// True when the world point lies inside the shape at the object's current placement.
  bool overlapPoint(Vec2 worldPoint) const;
  /// The enabled body this collider moves with, or null when it has a static body of its own.
  Rigidbody* attachedRigidbody() const;
  /// True while the collider has shapes in the physics world (until then it meets nothing).
  bool simulated() const { return fixtureCount_ > 0; }

  /// Joins the world; the shapes are made on the next physics step.
  void onEnabled() final;
  /// Removes the shapes at once; overlaps end and their leaves are delivered after the next step.
  void onDisabled() final;
  /// Removes the shapes for good; a destroyed collider ends its contacts silently.
  void onDestroyed() final;
  /// Queues the collider for the next step's sync: its object moved or changed layer, or it is being destroyed.
  void onObjectChanged() final;

 protected:
  /// One simple piece of a collider, in the object's axes with its scale applied.
  struct Part {
    bool circle = false;
    Vec2 center;       // relative to the object's origin, scaled
    Vec2 halfExtents;  // boxes
    float radius = 0;  // circles
  };
  using Parts = std::array<Part, 3>;
  /// The collider's pieces for the object's lossy scale; returns how many were written.
  virtual int parts(Vec2 scale, Parts& out) const = 0;
  /// Called by every setter of what the shapes are made from, so an unchanged collider is not re-synced.
  void settingsChanged() {
    ++settingsVersion_;
    if (registered_) queueSync();
  }

 private:
  friend class PhysicsWorld;
  friend class Rigidbody;

  bool trigger_ = false;
  Vec2 offset_;
  float friction_ = 0.4f;
  float bounciness_ = 0;

  // Simulation state (never copied): Box2D owns the fixtures and bodies, which this
  // collider destroys in onDisabled, or which the world detaches before it goes.
  std::array<b2Fixture*, 3> fixtures_{};
  int fixtureCount_ = 0;
  b2Body* body_ = nullptr;     // the body the fixtures are on
  int world_ = 0;              // the world they are in: 0 the main one, else their layer group's own
  std::array<b2Fixture*, 3> standIns_{};  // on the real body while the fixtures are on its proxy: its mass
  bool ownsBody_ = false;      // true for the static body of a collider without a Rigidbody
  bool onShared_ = false;      // the fixtures stand on a static body shared with its siblings
  int32_t sharedGroup_ = 0;    // which: its parent's instance id (0 at the root)
  bool hasMoved_ = false;      // moved once without a Rigidbody: it keeps a static body of its own
  uint64_t builtPlacement_ = 0;  // the object's transform version when the fixtures were made
  Ref<Rigidbody> rigidbody_;   // the Rigidbody whose body_ this is, when not owned
  bool builtTrigger_ = false;  // the trigger flag the fixtures were made with
  int builtLayer_ = 0;
  std::array<float, 16> builtShape_{};  // the geometry the fixtures were made with
  bool registered_ = false;
  bool queued_ = false;     // waits in the world's list of colliders to sync
  uint64_t syncOrder_ = 0;  // order of registration, which syncs keep
  void queueSync();
  uint64_t bodyKey_ = 0;       // hierarchy and body set when nearestBody_ was looked up
  Ref<Rigidbody> nearestBody_;
  // What the shapes were last synced from; while all of it stands, syncing would change nothing.
  uint64_t settingsVersion_ = 0;
  uint64_t syncedSettings_ = 0;
  uint64_t syncedPlacement_ = 0;  // the object's transform version
  uint64_t syncedBodies_ = 0;     // the world's body generation
};

/// A box of `size` (local units) centred on the offset.
class BoxCollider final : public ComponentOf<BoxCollider, Collider> {
 public:
  /// Width and height in the object's local units.
  Vec2 size() const { return size_; }
  /// Sets width and height; the shape follows on the next step.
  void setSize(Vec2 size) {
    size_ = size;
    settingsChanged();
  }

 protected:
  /// One box piece.
  int parts(Vec2 scale, Parts& out) const override;

 private:
  Vec2 size_{1, 1};
};

/// A circle of `radius` (local units) centred on the offset; scaled by the larger scale axis.
class CircleCollider final : public ComponentOf<CircleCollider, Collider> {
 public:
  /// Radius in the object's local units.
  float radius() const { return radius_; }
  /// Sets the radius; the shape follows on the next step.
  void setRadius(float radius) {
    radius_ = radius;
    settingsChanged();
  }

 protected:
  /// One circle piece.
  int parts(Vec2 scale, Parts& out) const override;

 private:
  float radius_ = 0.5f;
};

enum class CapsuleDirection { Vertical, Horizontal };

/// A stadium fitted into `size`: rounded ends along `direction` (a box and two circles).
class CapsuleCollider final : public ComponentOf<CapsuleCollider, Collider> {
 public:
  /// Overall width and height in the object's local units.
  Vec2 size() const { return size_; }
  /// Sets overall width and height; the shape follows on the next step.
  void setSize(Vec2 size) {
    size_ = size;
    settingsChanged();
  }
  /// The axis along which the ends are rounded.
  CapsuleDirection direction() const { return direction_; }
  /// Sets the axis of the rounded ends.
  void setDirection(CapsuleDirection direction) {
    direction_ = direction;
    settingsChanged();
  }

 protected:
  /// A box between two end circles.
  int parts(Vec2 scale, Parts& out) const override;

 private:
  Vec2 size_{0.5f, 1};
  CapsuleDirection direction_ = CapsuleDirection::Vertical;
};

/// The physics world service: steps Box2D, keeps bodies and transforms in step, delivers contacts.
class PhysicsWorld final : public Service {
 public:
  /// A world without gravity where every layer meets every layer.
  explicit PhysicsWorld(Engine& engine);
  /// Leaves no component pointing into the Box2D world it frees.
  ~PhysicsWorld() override;

  /// Whether colliders on layers `a` and `b` (0..31) meet at all (default: every pair does).
  void setLayersCollide(int a, int b, bool collide);
  /// True when layers `a` and `b` meet.
  bool layersCollide(int a, int b) const;

  /// The first enabled collider whose shape contains the world point, or null.
  Collider* overlapPoint(Vec2 worldPoint) const;

  /// Pushes moved transforms and changed collider shapes into the world.
  void onBeforePhysicsStep() override;
  /// Advances the world by `dt`, writes bodies back to their objects, delivers contacts.
  void onPhysicsStep(float dt) override;

 private:
  friend class Rigidbody;
  friend class Collider;
  struct Impl;

  void registerCollider(Collider& c);
  // Only colliders and bodies queued here are synced before a step: the setters, moves, layer
  // changes, switches and destruction that could change their shapes queue them.
  void queue(Collider& c);
  void queue(Rigidbody& rb);
  void createBody(Rigidbody& rb);
  void destroyBody(Rigidbody& rb);
  void syncCollider(Collider& c);
  void destroyFixtures(Collider& c);
  void deliverContacts();

  std::unique_ptr<Impl> impl_;
  std::array<uint32_t, 32> layerMasks_;
};

}  // namespace engine
