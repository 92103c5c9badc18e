#include "engine/physics.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/engine.h"
#include "engine/log.h"

namespace engine {

namespace {

constexpr int kVelocityIterations = 8;
constexpr int kPositionIterations = 3;
// Box2D cannot take shapes without area (an object scaled to nothing): keep a sliver.
constexpr float kMinExtent = 0.0005f;

b2Vec2 toB2(Vec2 v) { return {v.x, v.y}; }
Vec2 fromB2(const b2Vec2& v) { return {v.x, v.y}; }

b2BodyType toB2(BodyType t) {
  switch (t) {
    case BodyType::Kinematic: return b2_kinematicBody;
    case BodyType::Static: return b2_staticBody;
    case BodyType::Dynamic: break;
  }
  return b2_dynamicBody;
}

// A stand-in fixture (mass only, it meets nothing) carries its collider with the low bit set.
constexpr uintptr_t kStandIn = 1;

Collider* colliderOf(b2Fixture* f) {
  const uintptr_t p = f ? f->GetUserData().pointer : 0;
  return p & kStandIn ? nullptr : reinterpret_cast<Collider*>(p);
}

// The collider a fixture or stand-in was made for.
Collider* ownerOf(b2Fixture* f) { return reinterpret_cast<Collider*>(f->GetUserData().pointer & ~kStandIn); }

int clampLayer(int layer) { return layer >= 0 && layer < 32 ? layer : 0; }

using PairKey = std::pair<int32_t, int32_t>;
PairKey pairKey(int32_t a, int32_t b) { return a < b ? PairKey{a, b} : PairKey{b, a}; }

bool nearlyEqual(float a, float b) { return std::fabs(a - b) <= 1e-5f * std::max({1.0f, std::fabs(a), std::fabs(b)}); }

// Where a collider sits in its body's frame: the object's origin and angle relative to the body.
struct Frame {
  Vec2 origin;
  float angle = 0;  // radians
};

// The nearest Rigidbody up the hierarchy that takes part in the simulation.
Rigidbody* nearestBody(const SceneObject& from) {
  for (const SceneObject* o = &from; o; o = o->parent())
    for (const auto& comp : o->components())
      if (auto* rb = dynamic_cast<Rigidbody*>(comp.get()); rb && rb->simulated() && !rb->destroyPending()) return rb;
  return nullptr;
}

}  // namespace

// ---- the world's private state ----

struct PhysicsWorld::Impl final : b2ContactListener, b2ContactFilter {
  enum class Kind { TriggerEnter, TriggerExit, Collision };
  struct Event {
    Kind kind;
    Ref<Collider> a, b;  // a registered before b
    int32_t idA, idB;
    uint64_t orderA, orderB;  // the colliders' registration order, which delivery follows
    Vec2 point, normal;  // normal from a to b
    Vec2 velocityA, velocityB;
  };

  // A contact as seen from the collider that registered first, so that who hears first and which
  // way the normal points do not depend on how Box2D happened to pair the fixtures.
  static Event makeEvent(Kind kind, Collider& a, Collider& b) {
    Event e{kind, Ref<Collider>(&a), Ref<Collider>(&b), a.instanceId(), b.instanceId(), a.syncOrder_, b.syncOrder_,
            {}, {}, {}, {}};
    return e;
  }
  static void putFirstRegisteredFirst(Event& e) {
    if (e.orderA <= e.orderB) return;
    std::swap(e.a, e.b);
    std::swap(e.idA, e.idB);
    std::swap(e.orderA, e.orderB);
    std::swap(e.velocityA, e.velocityB);
    e.normal = -e.normal;
  }
  // Box2D reports contacts in the order of its own lists and tree; the game hears those of one
  // batch (one step, one collider's teardown) by the pair's registration order instead. The sort
  // is stable, so an exit still comes before a later enter of the same pair.
  void orderSince(size_t from) {
    std::stable_sort(events.begin() + static_cast<std::ptrdiff_t>(from), events.end(),
                     [](const Event& x, const Event& y) {
                       return std::pair(x.orderA, x.orderB) < std::pair(y.orderA, y.orderB);
                     });
  }

  explicit Impl(PhysicsWorld& o) : owner(o), world(b2Vec2(0, 0)) {
    world.SetContactListener(this);
    world.SetContactFilter(this);
  }

  void BeginContact(b2Contact* contact) override {
    Collider* a = colliderOf(contact->GetFixtureA());
    Collider* b = colliderOf(contact->GetFixtureB());
    if (!a || !b || a == b) return;
    // A capsule is several fixtures: a collider pair meets once however many of them touch.
    if (touching[pairKey(a->instanceId(), b->instanceId())]++ > 0) return;
    Event e = makeEvent(contact->GetFixtureA()->IsSensor() || contact->GetFixtureB()->IsSensor() ? Kind::TriggerEnter
                                                                                                 : Kind::Collision,
                        *a, *b);
    b2Body* ba = contact->GetFixtureA()->GetBody();
    b2Body* bb = contact->GetFixtureB()->GetBody();
    b2WorldManifold wm;
    contact->GetWorldManifold(&wm);
    b2Vec2 p = contact->GetManifold()->pointCount > 0 ? wm.points[0] : 0.5f * (ba->GetPosition() + bb->GetPosition());
    e.point = fromB2(p);
    e.normal = fromB2(wm.normal);
    e.velocityA = fromB2(ba->GetLinearVelocityFromWorldPoint(p));
    e.velocityB = fromB2(bb->GetLinearVelocityFromWorldPoint(p));
    putFirstRegisteredFirst(e);
    events.push_back(std::move(e));
  }

  void EndContact(b2Contact* contact) override {
    Collider* a = colliderOf(contact->GetFixtureA());
    Collider* b = colliderOf(contact->GetFixtureB());
    if (!a || !b || a == b) return;
    auto it = touching.find(pairKey(a->instanceId(), b->instanceId()));
    if (it == touching.end() || --it->second > 0) return;
    touching.erase(it);
    if (contact->GetFixtureA()->IsSensor() || contact->GetFixtureB()->IsSensor()) {
      Event e = makeEvent(Kind::TriggerExit, *a, *b);
      putFirstRegisteredFirst(e);
      events.push_back(std::move(e));
    }
  }

  bool ShouldCollide(b2Fixture* fa, b2Fixture* fb) override {
    Collider* a = colliderOf(fa);
    Collider* b = colliderOf(fb);
    if (!a || !b) return false;
    return owner.layersCollide(a->builtLayer_, b->builtLayer_);
  }

  PhysicsWorld& owner;
  b2World world;
  std::vector<Ref<Rigidbody>> bodies;
  std::vector<Ref<Collider>> colliders;
  std::vector<Ref<Rigidbody>> dirtyBodies;     // to sync before the next step
  std::vector<Ref<Collider>> dirtyColliders;
  uint64_t registrations = 0;
  std::map<PairKey, int> touching;  // touching fixture contacts per collider pair
  std::set<PairKey> entered;        // trigger pairs whose enter was delivered and whose exit is due
  std::vector<Event> events;        // contacts in the order they happened, delivered after the step
  bool refilter = false;            // the layer matrix changed
  uint64_t bodyGeneration = 1;      // moves on whenever a body is made or removed
  // Colliders without a Rigidbody that have not moved stand as fixtures of one static body at the
  // origin per parent (Box2D walks every body each step, however still, and a body's contacts
  // each time it meets a new pair, so neither one body each nor one for all).
  std::unordered_map<uint64_t, b2Body*> shared;  // by world and parent
  static uint64_t sharedKey(int w, int32_t group) {
    return (static_cast<uint64_t>(w) << 32) | static_cast<uint32_t>(group);
  }

  // Layers that never meet each other's fall into groups (the connected parts of the layer
  // matrix among the layers that colliders have stood on so far). A group apart from layer 0's,
  // whose colliders are triggers or solid on no body of their own, lives in a Box2D world of its
  // own: the object slots that only the rocket's slot area meets then cost the rocket's other
  // shapes nothing in the broad phase. Such a group's colliders on a real body stand on a proxy of
  // it there, placed where the body is before each step, and leave same-shaped stand-ins on the
  // real body, which only give it its mass.
  std::array<int, 32> worldOfLayer{};     // 0 for the main world, else the group's first layer
  std::array<bool, 32> solidOnBody{};     // a solid collider on a body met this layer's group
  uint32_t seenLayers = 0;                // the layers colliders have stood on
  std::array<std::unique_ptr<b2World>, 32> sides;  // by the group's first layer
  bool regroup = true;
  b2World& worldAt(int w) {
    if (w == 0) return world;
    auto& side = sides[static_cast<size_t>(w)];
    if (!side) {
      side = std::make_unique<b2World>(b2Vec2(0, 0));
      side->SetContactListener(this);
      side->SetContactFilter(this);
    }
    return *side;
  }
  void computeGroups() {
    std::array<int, 32> root{};
    for (int i = 0; i < 32; ++i) root[static_cast<size_t>(i)] = i;
    auto find = [&](int i) {
      while (root[static_cast<size_t>(i)] != i) i = root[static_cast<size_t>(i)];
      return i;
    };
    for (int a = 0; a < 32; ++a)
      for (int b = a + 1; b < 32; ++b)
        if ((seenLayers >> a & 1u) && (seenLayers >> b & 1u) && owner.layersCollide(a, b)) {
          const int ra = find(a), rb = find(b);
          root[static_cast<size_t>(std::max(ra, rb))] = std::min(ra, rb);
        }
    std::array<bool, 32> solid{};
    for (int i = 0; i < 32; ++i) solid[static_cast<size_t>(find(i))] |= solidOnBody[static_cast<size_t>(i)];
    for (int i = 0; i < 32; ++i) {
      const int r = find(i);
      worldOfLayer[static_cast<size_t>(i)] = r == find(0) || solid[static_cast<size_t>(r)] ? 0 : r;
    }
    regroup = false;
  }

  // Proxies of real bodies in the side worlds, by world and body.
  struct Proxy {
    b2Body* body = nullptr;
    Ref<Rigidbody> rigidbody;
  };
  std::map<std::pair<int, int32_t>, Proxy> proxies;
  b2Body* proxyOf(int w, const Rigidbody& rb) const {
    auto it = proxies.find({w, rb.instanceId()});
    return it == proxies.end() ? nullptr : it->second.body;
  }
  b2Body& proxy(int w, Rigidbody& rb) {
    Proxy& p = proxies[{w, rb.instanceId()}];
    if (!p.body) {
      b2BodyDef def;
      def.type = rb.body_->GetType();
      def.position = rb.body_->GetPosition();
      def.angle = rb.body_->GetAngle();
      def.allowSleep = false;  // it sleeps exactly when the real body does
      def.awake = rb.body_->IsAwake();
      p.body = worldAt(w).CreateBody(&def);
      p.rigidbody = Ref<Rigidbody>(&rb);
    }
    return *p.body;
  }
  // A proxy with no fixtures left goes.
  void releaseProxy(int w, const Rigidbody& rb) {
    auto it = proxies.find({w, rb.instanceId()});
    if (it == proxies.end() || it->second.body->GetFixtureList()) return;
    worldAt(w).DestroyBody(it->second.body);
    proxies.erase(it);
  }
  // Before a step the proxies stand where their bodies stand, awake or asleep as they are.
  void placeProxies() {
    for (auto& [key, p] : proxies) {
      const Rigidbody* rb = p.rigidbody.get();
      if (!rb || !rb->body_) continue;
      const b2Transform& xf = rb->body_->GetTransform();
      const b2Transform& at = p.body->GetTransform();
      if (xf.p.x != at.p.x || xf.p.y != at.p.y || xf.q.s != at.q.s || xf.q.c != at.q.c)
        p.body->SetTransform(xf.p, rb->body_->GetAngle());
      if (p.body->IsAwake() != rb->body_->IsAwake()) p.body->SetAwake(rb->body_->IsAwake());
    }
  }

  bool touches(const Collider& c) const {
    const int32_t id = c.instanceId();
    return std::any_of(touching.begin(), touching.end(),
                       [id](const auto& pair) { return pair.first.first == id || pair.first.second == id; });
  }
  b2Body& sharedBody(int w, int32_t group) {
    b2Body*& body = shared[sharedKey(w, group)];
    if (!body) {
      b2BodyDef def;
      def.type = b2_staticBody;
      body = worldAt(w).CreateBody(&def);
    }
    return *body;
  }
  // A shared body with no fixtures left goes.
  void release(int w, int32_t group) {
    auto it = shared.find(sharedKey(w, group));
    if (it == shared.end() || it->second->GetFixtureList()) return;
    worldAt(w).DestroyBody(it->second);
    shared.erase(it);
  }
  uint64_t pruned = 0;              // the engine's count of freed components when the lists were pruned
};

// ---- Rigidbody ----

Rigidbody::Rigidbody(const Rigidbody& o)
    : ComponentOf<Rigidbody>(o),
      type_(o.type_),
      mass_(o.mass_),
      linearDrag_(o.linearDrag_),
      angularDrag_(o.angularDrag_),
      freezeRotation_(o.freezeRotation_),
      asleep_(o.isSleeping()),
      sleepingAllowed_(o.sleepingAllowed_),
      velocity_(o.velocity()),
      angularVelocity_(o.angularVelocity()) {}

Rigidbody::~Rigidbody() {
  if (body_)
    if (auto* w = engine().findService<PhysicsWorld>()) w->destroyBody(*this);
}

void Rigidbody::setBodyType(BodyType type) {
  type_ = type;
  if (!body_) return;
  // Box2D ends the body's contacts here: heard in the same defined order as a step's.
  PhysicsWorld* w = engine().findService<PhysicsWorld>();
  const size_t from = w ? w->impl_->events.size() : 0;
  body_->SetType(toB2(type));
  if (w) {
    for (auto& [key, proxy] : w->impl_->proxies)
      if (proxy.rigidbody.get() == this) proxy.body->SetType(toB2(type));
    w->impl_->orderSince(from);
  }
  applyMass();
}

Vec2 Rigidbody::velocity() const { return body_ ? fromB2(body_->GetLinearVelocity()) : velocity_; }

void Rigidbody::setVelocity(Vec2 v) {
  velocity_ = v;
  if (body_) body_->SetLinearVelocity(toB2(v));
}

float Rigidbody::angularVelocity() const {
  return body_ ? body_->GetAngularVelocity() * kRadToDeg : angularVelocity_;
}

void Rigidbody::setAngularVelocity(float degreesPerSecond) {
  angularVelocity_ = degreesPerSecond;
  if (body_) body_->SetAngularVelocity(degreesPerSecond * kDegToRad);
}

void Rigidbody::setMass(float mass) {
  if (!(mass > 0)) return;
  mass_ = mass;
  applyMass();
}

void Rigidbody::setLinearDrag(float drag) {
  linearDrag_ = drag;
  if (body_) body_->SetLinearDamping(drag);
}

void Rigidbody::setAngularDrag(float drag) {
  angularDrag_ = drag;
  if (body_) body_->SetAngularDamping(drag);
}

void Rigidbody::setSleepingAllowed(bool allowed) {
  sleepingAllowed_ = allowed;
  if (body_) body_->SetSleepingAllowed(allowed);
}

void Rigidbody::setFreezeRotation(bool freeze) {
  freezeRotation_ = freeze;
  if (!body_) return;
  body_->SetFixedRotation(freeze);
  applyMass();
}

void Rigidbody::addForce(Vec2 force) { pendingForce_ += force; }

void Rigidbody::addImpulse(Vec2 impulse) {
  if (type_ != BodyType::Dynamic) return;
  if (body_) {
    body_->ApplyLinearImpulseToCenter(toB2(impulse), true);
  } else {
    velocity_ += impulse / mass_;
  }
}

void Rigidbody::sleep() {
  asleep_ = true;
  if (body_) body_->SetAwake(false);
}

void Rigidbody::wakeUp() {
  asleep_ = false;
  if (body_) body_->SetAwake(true);
}

bool Rigidbody::isSleeping() const { return body_ ? !body_->IsAwake() : asleep_; }

Vec2 Rigidbody::position() const { return body_ ? fromB2(body_->GetPosition()) : object().position().xy(); }

float Rigidbody::rotation() const { return body_ ? body_->GetAngle() * kRadToDeg : object().eulerAngles().z; }

void Rigidbody::onEnabled() {
  watchObject();
  engine().service<PhysicsWorld>().createBody(*this);
}

void Rigidbody::onObjectChanged() {
  if (registered_)
    if (auto* w = engine().findService<PhysicsWorld>()) w->queue(*this);
}

void Rigidbody::onDisabled() {
  if (auto* w = engine().findService<PhysicsWorld>()) w->destroyBody(*this);
}

void Rigidbody::onDestroyed() { onDisabled(); }

void Rigidbody::applyMass() {
  if (!body_ || type_ != BodyType::Dynamic) return;
  body_->ResetMassData();
  b2MassData md;
  body_->GetMassData(&md);
  // Keep the shape's mass distribution but the body's own total mass.
  if (md.mass > 0) {
    md.I *= mass_ / md.mass;
  } else {
    md.I = 0;
    md.center.SetZero();
  }
  md.mass = mass_;
  body_->SetMassData(&md);
}

// ---- Collider ----

Collider::Collider(const Collider& o)
    : Component(o), trigger_(o.trigger_), offset_(o.offset_), friction_(o.friction_), bounciness_(o.bounciness_) {}

Collider::~Collider() {
  if (fixtureCount_ > 0 || body_)
    if (auto* w = engine().findService<PhysicsWorld>()) w->destroyFixtures(*this);
}

void Collider::setTrigger(bool trigger) {
  trigger_ = trigger;
  settingsChanged();
}

void Collider::setFriction(float friction) {
  friction_ = friction;
  for (int i = 0; i < fixtureCount_; ++i) fixtures_[static_cast<size_t>(i)]->SetFriction(friction);
}

void Collider::setBounciness(float bounciness) {
  bounciness_ = bounciness;
  for (int i = 0; i < fixtureCount_; ++i) fixtures_[static_cast<size_t>(i)]->SetRestitution(bounciness);
}

Aabb Collider::bounds() const {
  Parts ps;
  const Vec3 s = object().lossyScale();
  const int n = parts({s.x, s.y}, ps);
  const Vec2 origin = object().position().xy();
  const float angle = object().eulerAngles().z;
  Aabb box{{INFINITY, INFINITY}, {-INFINITY, -INFINITY}};
  auto add = [&](Vec2 p) {
    box.min = {std::min(box.min.x, p.x), std::min(box.min.y, p.y)};
    box.max = {std::max(box.max.x, p.x), std::max(box.max.y, p.y)};
  };
  for (int i = 0; i < n; ++i) {
    const Part& p = ps[static_cast<size_t>(i)];
    const Vec2 c = origin + rotated(p.center, angle);
    if (p.circle) {
      add(c - Vec2{p.radius, p.radius});
      add(c + Vec2{p.radius, p.radius});
    } else {
      for (float sx : {-1.0f, 1.0f})
        for (float sy : {-1.0f, 1.0f}) add(c + rotated({p.halfExtents.x * sx, p.halfExtents.y * sy}, angle));
    }
  }
  if (n == 0) box = {origin, origin};
  return box;
}

bool Collider::overlapPoint(Vec2 worldPoint) const {
  Parts ps;
  const Vec3 s = object().lossyScale();
  const int n = parts({s.x, s.y}, ps);
  const Vec2 local = rotated(worldPoint - object().position().xy(), -object().eulerAngles().z);
  for (int i = 0; i < n; ++i) {
    const Part& p = ps[static_cast<size_t>(i)];
    const Vec2 d = local - p.center;
    if (p.circle ? d.length() <= p.radius
                 : std::fabs(d.x) <= p.halfExtents.x && std::fabs(d.y) <= p.halfExtents.y)
      return true;
  }
  return false;
}

Rigidbody* Collider::attachedRigidbody() const {
  if (fixtureCount_ > 0) return ownsBody_ ? nullptr : rigidbody_.get();
  return nearestBody(object());
}

void Collider::onEnabled() {
  watchObject();
  engine().service<PhysicsWorld>().registerCollider(*this);
}

void Collider::onObjectChanged() { queueSync(); }

void Collider::queueSync() {
  if (registered_ && attached())
    if (auto* w = engine().findService<PhysicsWorld>()) w->queue(*this);
}

void Collider::onDisabled() {
  if (auto* w = engine().findService<PhysicsWorld>()) w->destroyFixtures(*this);
}

void Collider::onDestroyed() { onDisabled(); }

int BoxCollider::parts(Vec2 scale, Parts& out) const {
  out[0].circle = false;
  out[0].center = {offset().x * scale.x, offset().y * scale.y};
  out[0].halfExtents = {std::max(std::fabs(size_.x * scale.x) * 0.5f, kMinExtent),
                        std::max(std::fabs(size_.y * scale.y) * 0.5f, kMinExtent)};
  return 1;
}

int CircleCollider::parts(Vec2 scale, Parts& out) const {
  out[0].circle = true;
  out[0].center = {offset().x * scale.x, offset().y * scale.y};
  out[0].radius = std::max(std::fabs(radius_) * std::max(std::fabs(scale.x), std::fabs(scale.y)), kMinExtent);
  return 1;
}

int CapsuleCollider::parts(Vec2 scale, Parts& out) const {
  const Vec2 center{offset().x * scale.x, offset().y * scale.y};
  const Vec2 s{std::fabs(size_.x * scale.x), std::fabs(size_.y * scale.y)};
  const bool vertical = direction_ == CapsuleDirection::Vertical;
  const float across = vertical ? s.x : s.y, along = vertical ? s.y : s.x;
  const float radius = std::max(across * 0.5f, kMinExtent);
  const float halfStraight = std::max(along * 0.5f - radius, 0.0f);  // centre to each end's circle
  const Vec2 axis = vertical ? Vec2{0, 1} : Vec2{1, 0};
  // Three pieces always, so a size change can reshape them in place without ending contacts.
  out[0].circle = false;
  out[0].center = center;
  out[0].halfExtents = vertical ? Vec2{radius, std::max(halfStraight, kMinExtent)}
                                : Vec2{std::max(halfStraight, kMinExtent), radius};
  for (size_t i = 1; i <= 2; ++i) {
    out[i].circle = true;
    out[i].radius = radius;
    out[i].center = center + axis * (i == 1 ? halfStraight : -halfStraight);
  }
  return 3;
}

// ---- PhysicsWorld ----

PhysicsWorld::PhysicsWorld(Engine& engine) : Service(engine), impl_(std::make_unique<Impl>(*this)) {
  layerMasks_.fill(0xFFFFFFFFu);
}

PhysicsWorld::~PhysicsWorld() {
  // Normally every object is gone by now; anything left must not keep pointers into the world.
  for (auto& r : impl_->colliders)
    if (Collider* c = r.get()) {
      c->fixtures_.fill(nullptr);
      c->standIns_.fill(nullptr);
      c->fixtureCount_ = 0;
      c->body_ = nullptr;
      c->world_ = 0;
      c->onShared_ = false;
      c->registered_ = false;
    }
  for (auto& r : impl_->bodies)
    if (Rigidbody* rb = r.get()) {
      rb->body_ = nullptr;
      rb->registered_ = false;
    }
}

void PhysicsWorld::setLayersCollide(int a, int b, bool collide) {
  if (a < 0 || a >= 32 || b < 0 || b >= 32) {
    log::warning("physics: layers must be 0..31, got " + std::to_string(a) + " and " + std::to_string(b));
    return;
  }
  const uint32_t bitA = 1u << a, bitB = 1u << b;
  auto& ma = layerMasks_[static_cast<size_t>(a)];
  auto& mb = layerMasks_[static_cast<size_t>(b)];
  ma = collide ? (ma | bitB) : (ma & ~bitB);
  mb = collide ? (mb | bitA) : (mb & ~bitA);
  impl_->refilter = true;
  impl_->regroup = true;
}

bool PhysicsWorld::layersCollide(int a, int b) const {
  a = clampLayer(a);
  b = clampLayer(b);
  return (layerMasks_[static_cast<size_t>(a)] >> b) & 1u;
}

Collider* PhysicsWorld::overlapPoint(Vec2 worldPoint) const {
  for (const auto& r : impl_->colliders)
    if (Collider* c = r.get(); c && c->simulated() && c->isActiveAndEnabled() && c->overlapPoint(worldPoint))
      return c;
  return nullptr;
}

void PhysicsWorld::registerCollider(Collider& c) {
  if (!c.registered_) {
    c.registered_ = true;
    c.syncOrder_ = ++impl_->registrations;
    impl_->colliders.emplace_back(&c);
  }
  queue(c);
}

void PhysicsWorld::queue(Collider& c) {
  if (c.queued_) return;
  c.queued_ = true;
  impl_->dirtyColliders.emplace_back(&c);
}

void PhysicsWorld::queue(Rigidbody& rb) {
  if (rb.queued_) return;
  rb.queued_ = true;
  impl_->dirtyBodies.emplace_back(&rb);
}

void PhysicsWorld::createBody(Rigidbody& rb) {
  if (rb.body_) return;
  if (!rb.registered_) {
    rb.registered_ = true;
    rb.syncOrder_ = ++impl_->registrations;
    impl_->bodies.emplace_back(&rb);
  }
  // Colliders under the new body may belong to it now.
  rb.object().forEachInHierarchy([this](SceneObject& o) {
    for (const auto& component : o.components())
      if (auto* c = componentAs<Collider>(*component); c && c->registered_) queue(*c);
  });
  const SceneObject& o = rb.object();
  b2BodyDef def;
  def.type = toB2(rb.type_);
  def.position = toB2(o.position().xy());
  def.angle = o.eulerAngles().z * kDegToRad;
  def.linearVelocity = toB2(rb.velocity_);
  def.angularVelocity = rb.angularVelocity_ * kDegToRad;
  def.linearDamping = rb.linearDrag_;
  def.angularDamping = rb.angularDrag_;
  def.fixedRotation = rb.freezeRotation_;
  def.allowSleep = rb.sleepingAllowed_;
  def.awake = !rb.asleep_ || !rb.sleepingAllowed_;
  def.bullet = false;
  rb.body_ = impl_->world.CreateBody(&def);
  ++impl_->bodyGeneration;
  rb.writtenPosition_ = o.position().xy();
  rb.writtenAngle_ = o.eulerAngles().z;
  rb.bodyPosition_ = fromB2(rb.body_->GetPosition());
  rb.bodyAngle_ = rb.body_->GetAngle();
  rb.applyMass();
}

void PhysicsWorld::destroyBody(Rigidbody& rb) {
  if (!rb.body_) return;
  rb.velocity_ = fromB2(rb.body_->GetLinearVelocity());
  rb.angularVelocity_ = rb.body_->GetAngularVelocity() * kRadToDeg;
  rb.asleep_ = !rb.body_->IsAwake();
  // Colliders moving with this body lose their shapes; the next step gives them another body.
  std::vector<Collider*> attached;
  for (b2Fixture* f = rb.body_->GetFixtureList(); f; f = f->GetNext())
    if (Collider* c = ownerOf(f); c && std::find(attached.begin(), attached.end(), c) == attached.end())
      attached.push_back(c);
  std::sort(attached.begin(), attached.end(), [](const Collider* x, const Collider* y) { return x->syncOrder_ < y->syncOrder_; });
  for (Collider* c : attached) {
    destroyFixtures(*c);
    queue(*c);  // the next step gives it another body
  }
  for (auto it = impl_->proxies.begin(); it != impl_->proxies.end();) {  // none should be left
    if (it->second.rigidbody.get() == &rb || !it->second.rigidbody) {
      impl_->worldAt(it->first.first).DestroyBody(it->second.body);
      it = impl_->proxies.erase(it);
    } else {
      ++it;
    }
  }
  impl_->world.DestroyBody(rb.body_);
  rb.body_ = nullptr;
  ++impl_->bodyGeneration;
}

void PhysicsWorld::destroyFixtures(Collider& c) {
  const size_t from = impl_->events.size();
  if (c.body_) {
    for (int i = 0; i < c.fixtureCount_; ++i) c.body_->DestroyFixture(c.fixtures_[static_cast<size_t>(i)]);
    if (c.ownsBody_) {
      impl_->worldAt(c.world_).DestroyBody(c.body_);
    } else if (c.onShared_) {
      impl_->release(c.world_, c.sharedGroup_);
    } else if (Rigidbody* rb = c.rigidbody_.get(); rb && rb->body_) {
      if (c.world_ != 0) {
        for (int i = 0; i < c.fixtureCount_; ++i) rb->body_->DestroyFixture(c.standIns_[static_cast<size_t>(i)]);
        impl_->releaseProxy(c.world_, *rb);
        rb->applyMass();
      } else if (rb->body_ == c.body_) {
        rb->applyMass();
      }
    }
  }
  c.fixtures_.fill(nullptr);
  c.standIns_.fill(nullptr);
  c.fixtureCount_ = 0;
  c.body_ = nullptr;
  c.world_ = 0;
  c.ownsBody_ = false;
  c.onShared_ = false;
  c.rigidbody_.reset();
  impl_->orderSince(from);
}

void PhysicsWorld::syncCollider(Collider& c) {
  const SceneObject& o = c.object();
  if (!c.isActiveAndEnabled() || o.destroyPending()) {
    if (c.fixtureCount_ > 0) destroyFixtures(c);
    return;
  }
  // Most colliders stand still: when nothing their shapes are made from changed, neither would they.
  if (c.fixtureCount_ > 0 && c.syncedPlacement_ == o.transformVersion() && c.syncedSettings_ == c.settingsVersion_ &&
      c.syncedBodies_ == impl_->bodyGeneration && c.builtLayer_ == clampLayer(o.layer()) && !impl_->refilter &&
      c.world_ == impl_->worldOfLayer[static_cast<size_t>(c.builtLayer_)])
    return;
  c.syncedPlacement_ = o.transformVersion();
  c.syncedSettings_ = c.settingsVersion_;
  c.syncedBodies_ = impl_->bodyGeneration;
  // Finding the body means casts over the whole parent chain: redo it only when the chain or
  // the set of bodies changed (instance ids are never reused, so the key cannot be fooled).
  uint64_t key = impl_->bodyGeneration * 0x9E3779B97F4A7C15ull;
  for (const SceneObject* p = &o; p; p = p->parent())
    key = (key ^ static_cast<uint32_t>(p->instanceId())) * 0x100000001B3ull;
  Rigidbody* rb = c.nearestBody_.get();
  if (key != c.bodyKey_ || (rb && !rb->simulated())) {
    rb = nearestBody(o);
    c.nearestBody_ = Ref<Rigidbody>(rb);
    c.bodyKey_ = key;
  }

  // The shape in the frame of the body it goes on.
  Collider::Parts ps;
  const Vec3 scale = o.lossyScale();
  const int n = c.parts({scale.x, scale.y}, ps);
  const Vec2 pos = o.position().xy();
  const float angle = o.eulerAngles().z * kDegToRad;
  // A collider without a body that moves after it was made gets a static body of its own; one
  // that touches something meanwhile moves on the shared body, since leaving it would end its contacts.
  if (!rb && c.onShared_ && c.fixtureCount_ > 0 && c.builtPlacement_ != o.transformVersion() && !impl_->touches(c))
    c.hasMoved_ = true;
  const bool shared = !rb && !c.hasMoved_;
  const int layer = clampLayer(o.layer());
  if (!(impl_->seenLayers >> layer & 1u)) {  // a layer new to the world may join two groups
    impl_->seenLayers |= 1u << layer;
    impl_->computeGroups();
  }
  if (rb && !c.trigger_ && impl_->worldOfLayer[static_cast<size_t>(layer)] != 0) {
    // A solid shape on a body must be pushed in the main world: its whole group goes back there.
    impl_->solidOnBody[static_cast<size_t>(layer)] = true;
    impl_->regroup = true;
    impl_->computeGroups();
  }
  const int w = impl_->worldOfLayer[static_cast<size_t>(layer)];
  Frame frame;  // the collider object's placement in the body's frame
  if (rb) {
    const SceneObject& bo = rb->object();
    const float bodyAngle = bo.eulerAngles().z * kDegToRad;
    frame.origin = rotated(pos - bo.position().xy(), -bodyAngle * kRadToDeg);
    frame.angle = angle - bodyAngle;
  } else if (shared) {
    frame.origin = pos;
    frame.angle = angle;
  }
  std::array<float, 16> shape{};
  shape[0] = static_cast<float>(n);
  shape[1] = frame.angle;
  for (int i = 0; i < n; ++i) {
    const auto& p = ps[static_cast<size_t>(i)];
    const Vec2 ctr = frame.origin + rotated(p.center, frame.angle * kRadToDeg);
    const size_t k = 2 + static_cast<size_t>(i) * 4;
    shape[k] = ctr.x;
    shape[k + 1] = ctr.y;
    shape[k + 2] = p.circle ? p.radius : p.halfExtents.x;
    shape[k + 3] = p.circle ? -1.0f : p.halfExtents.y;
  }
  auto fill = [&](b2Shape* target, size_t i) {
    const auto& p = ps[i];
    const size_t k = 2 + i * 4;
    if (p.circle) {
      auto* circle = static_cast<b2CircleShape*>(target);
      circle->m_p.Set(shape[k], shape[k + 1]);
      circle->m_radius = p.radius;
    } else {
      static_cast<b2PolygonShape*>(target)->SetAsBox(p.halfExtents.x, p.halfExtents.y, b2Vec2(shape[k], shape[k + 1]),
                                                     frame.angle);
    }
  };

  const bool wrongBody =
      c.fixtureCount_ == 0 || c.world_ != w ||
      (rb ? (c.ownsBody_ || c.onShared_ || c.body_ != (w == 0 ? rb->body_ : impl_->proxyOf(w, *rb)))
          : shared ? !c.onShared_ : !c.ownsBody_);
  if (wrongBody || c.builtTrigger_ != c.trigger_ || c.fixtureCount_ != n) {
    if (c.fixtureCount_ > 0) destroyFixtures(c);
    c.builtLayer_ = layer;
    c.builtTrigger_ = c.trigger_;
    c.builtPlacement_ = o.transformVersion();
    c.world_ = w;
    if (rb) {
      c.body_ = w == 0 ? rb->body_ : &impl_->proxy(w, *rb);
      c.rigidbody_ = Ref<Rigidbody>(rb);
      c.ownsBody_ = false;
    } else if (shared) {
      c.sharedGroup_ = o.parent() ? o.parent()->instanceId() : 0;
      c.body_ = &impl_->sharedBody(w, c.sharedGroup_);
      c.onShared_ = true;
    } else {
      b2BodyDef def;
      def.type = b2_staticBody;
      def.position = toB2(pos);
      def.angle = angle;
      c.body_ = impl_->worldAt(w).CreateBody(&def);
      c.ownsBody_ = true;
    }
    for (int i = 0; i < n; ++i) {
      b2PolygonShape box;
      b2CircleShape circle;
      b2Shape* s = ps[static_cast<size_t>(i)].circle ? static_cast<b2Shape*>(&circle) : &box;
      fill(s, static_cast<size_t>(i));
      b2FixtureDef fd;
      fd.shape = s;
      fd.density = 1;
      fd.friction = c.friction_;
      fd.restitution = c.bounciness_;
      fd.isSensor = c.trigger_;
      fd.userData.pointer = reinterpret_cast<uintptr_t>(&c);
      c.fixtures_[static_cast<size_t>(i)] = c.body_->CreateFixture(&fd);
      if (rb && w != 0) {
        fd.userData.pointer |= kStandIn;
        c.standIns_[static_cast<size_t>(i)] = rb->body_->CreateFixture(&fd);
      }
    }
    c.fixtureCount_ = n;
    c.builtShape_ = shape;
    if (rb) rb->applyMass();
    return;
  }

  if (c.ownsBody_) {
    const b2Vec2 bp = c.body_->GetPosition();
    if (bp.x != pos.x || bp.y != pos.y || c.body_->GetAngle() != angle) c.body_->SetTransform(toB2(pos), angle);
  }
  bool reshaped = false;
  for (size_t i = 0; i < shape.size(); ++i)
    if (!nearlyEqual(shape[i], c.builtShape_[i])) reshaped = true;
  if (reshaped) {
    // Reshape in place: ending and re-finding contacts would report false exits and enters.
    for (int i = 0; i < n; ++i) fill(c.fixtures_[static_cast<size_t>(i)]->GetShape(), static_cast<size_t>(i));
    if (c.standIns_[0])
      for (int i = 0; i < n; ++i) fill(c.standIns_[static_cast<size_t>(i)]->GetShape(), static_cast<size_t>(i));
    c.builtShape_ = shape;
    if (rb) rb->applyMass();
    c.body_->SetTransform(c.body_->GetPosition(), c.body_->GetAngle());  // refreshes the broad-phase boxes
    if (c.standIns_[0]) rb->body_->SetTransform(rb->body_->GetPosition(), rb->body_->GetAngle());
  }
  if (layer != c.builtLayer_ || impl_->refilter) {
    c.builtLayer_ = layer;
    for (int i = 0; i < n; ++i) c.fixtures_[static_cast<size_t>(i)]->Refilter();
  }
}

void PhysicsWorld::onBeforePhysicsStep() {
  if (impl_->pruned != engine().componentsDestroyed()) {
    std::erase_if(impl_->bodies, [](const Ref<Rigidbody>& r) { return !r; });
    std::erase_if(impl_->colliders, [](const Ref<Collider>& r) { return !r; });
    impl_->pruned = engine().componentsDestroyed();
  }
  if (impl_->regroup) impl_->computeGroups();
  if (impl_->refilter)
    for (const Ref<Collider>& r : impl_->colliders)
      if (Collider* c = r.get()) queue(*c);
  // Synced in the order they registered, as a walk over every one would.
  auto takeQueue = [](auto& queue) {
    auto taken = std::move(queue);
    queue.clear();
    std::erase_if(taken, [](const auto& r) { return !r; });
    std::sort(taken.begin(), taken.end(), [](const auto& a, const auto& b) { return a->syncOrder_ < b->syncOrder_; });
    for (const auto& r : taken) r->queued_ = false;
    return taken;
  };
  // Bodies first: colliders are placed in their body's frame.
  const std::vector<Ref<Rigidbody>> bodies = takeQueue(impl_->dirtyBodies);
  for (size_t i = 0; i < bodies.size(); ++i) {
    Rigidbody* rb = bodies[i].get();
    if (!rb || !rb->body_) continue;
    if (rb->object().destroyPending() || rb->destroyPending()) {
      destroyBody(*rb);
      continue;
    }
    const SceneObject& o = rb->object();
    const Vec2 p = o.position().xy();
    const float a = o.eulerAngles().z;
    if (p == rb->writtenPosition_ && a == rb->writtenAngle_) continue;
    rb->body_->SetTransform(toB2(p), a * kDegToRad);
    rb->writtenPosition_ = p;
    rb->writtenAngle_ = a;
    rb->bodyPosition_ = fromB2(rb->body_->GetPosition());
    rb->bodyAngle_ = rb->body_->GetAngle();
  }
  std::array<int, 32> groups = impl_->worldOfLayer;
  const std::vector<Ref<Collider>> colliders = takeQueue(impl_->dirtyColliders);
  for (size_t i = 0; i < colliders.size(); ++i)
    if (Collider* c = colliders[i].get()) syncCollider(*c);
  // A solid shape on a body sent its group back to the main world: the group's colliders follow.
  while (groups != impl_->worldOfLayer) {
    groups = impl_->worldOfLayer;
    for (size_t i = 0; i < impl_->colliders.size(); ++i)
      if (Collider* c = impl_->colliders[i].get();
          c && c->fixtureCount_ > 0 && c->world_ != groups[static_cast<size_t>(c->builtLayer_)])
        syncCollider(*c);
  }
  impl_->refilter = false;
}

void PhysicsWorld::onPhysicsStep(float dt) {
  for (auto& r : impl_->bodies) {
    Rigidbody* rb = r.get();
    if (!rb) continue;
    if (rb->body_ && rb->type_ == BodyType::Dynamic && (rb->pendingForce_.x != 0 || rb->pendingForce_.y != 0))
      rb->body_->ApplyForceToCenter(toB2(rb->pendingForce_), true);
    rb->pendingForce_ = {};
  }
  impl_->placeProxies();
  const size_t from = impl_->events.size();
  impl_->world.Step(dt, kVelocityIterations, kPositionIterations);
  for (auto& side : impl_->sides)
    if (side) side->Step(dt, kVelocityIterations, kPositionIterations);
  impl_->orderSince(from);
  for (size_t i = 0; i < impl_->bodies.size(); ++i) {
    Rigidbody* rb = impl_->bodies[i].get();
    if (!rb || !rb->body_) continue;
    const Vec2 p = fromB2(rb->body_->GetPosition());
    const float a = rb->body_->GetAngle();
    if (p == rb->bodyPosition_ && a == rb->bodyAngle_) continue;
    SceneObject& o = rb->object();
    const Vec3 e = o.eulerAngles();
    o.setPosition({p.x, p.y, o.position().z});
    o.setEulerAngles({e.x, e.y, a * kRadToDeg});
    rb->bodyPosition_ = p;
    rb->bodyAngle_ = a;
    rb->writtenPosition_ = o.position().xy();
    rb->writtenAngle_ = o.eulerAngles().z;
  }
  deliverContacts();
}

namespace {
// Calls `fn` on every component of the collider's object that is still active and enabled.
template <class Fn>
void sendTo(Collider& self, Fn&& fn) {
  std::vector<Ref<Component>> receivers;
  for (const auto& comp : self.object().components()) receivers.emplace_back(comp.get());
  for (auto& r : receivers)
    if (Component* comp = r.get(); comp && comp->isActiveAndEnabled() && !comp->object().destroyPending()) fn(*comp);
}

// Destroyed, or about to be at the end of the frame.
bool gone(const Collider* c) { return !c || c->destroyPending() || c->object().destroyPending(); }
}  // namespace

void PhysicsWorld::deliverContacts() {
  auto& events = impl_->events;
  // Handlers may end more contacts (by switching colliders off); those are appended and delivered here too.
  for (size_t i = 0; i < events.size(); ++i) {
    const Impl::Event e = events[i];
    const PairKey key = pairKey(e.idA, e.idB);
    if (e.kind == Impl::Kind::TriggerExit) {
      if (impl_->entered.erase(key) == 0) continue;  // its enter was never delivered
      Collider* a = e.a.get();
      Collider* b = e.b.get();
      // A destroyed collider ends its contacts silently, whether or not a step ran before it went.
      if (gone(a) || gone(b)) continue;
      const Ref<Collider> ra(a), rb(b);
      sendTo(*a, [&](Component& comp) { if (Collider* o = rb.get()) comp.onTriggerExit(*o); });
      if (ra && rb) sendTo(*rb, [&](Component& comp) { if (Collider* o = ra.get()) comp.onTriggerExit(*o); });
      continue;
    }
    Collider* a = e.a.get();
    Collider* b = e.b.get();
    // A contact whose collider was switched off before delivery never happened for the game.
    if (gone(a) || gone(b) || !a->isActiveAndEnabled() || !b->isActiveAndEnabled()) continue;
    const Ref<Collider> ra(a), rb(b);
    if (e.kind == Impl::Kind::TriggerEnter) {
      impl_->entered.insert(key);
      sendTo(*a, [&](Component& comp) { if (Collider* o = rb.get()) comp.onTriggerEnter(*o); });
      if (ra && rb) sendTo(*rb, [&](Component& comp) { if (Collider* o = ra.get()) comp.onTriggerEnter(*o); });
      continue;
    }
    auto collisionFor = [&](Collider& self, Collider& other, Vec2 selfVel, Vec2 otherVel, Vec2 normal) {
      Collision col;
      col.collider = &other;
      col.ownCollider = &self;
      col.otherObject = &other.object();
      col.rigidbody = other.attachedRigidbody();
      col.relativeVelocity = otherVel - selfVel;
      col.point = e.point;
      col.normal = normal;
      return col;
    };
    sendTo(*a, [&](Component& comp) {
      if (Collider* self = ra.get())
        if (Collider* other = rb.get()) comp.onCollisionEnter(collisionFor(*self, *other, e.velocityA, e.velocityB, e.normal));
    });
    if (ra && rb)
      sendTo(*rb, [&](Component& comp) {
        if (Collider* self = rb.get())
          if (Collider* other = ra.get())
            comp.onCollisionEnter(collisionFor(*self, *other, e.velocityB, e.velocityA, -e.normal));
      });
  }
  events.clear();
}

}  // namespace engine
