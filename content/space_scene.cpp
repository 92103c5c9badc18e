#include "content/space_scene.h"

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "game/audio/caption_subject.h"
#include "game/audio/other_sounds.h"
#include "game/audio/sound_manager.h"
#include "content/audio/clips.h"
#include "content/flight_missions.h"
#include "content/kit.h"
#include "content/layers.h"
#include "content/loading_overlay.h"
#include "content/map_labels.h"
#include "content/sky.h"
#include "content/sound_and_music.h"
#include "content/space_objects.h"
#include "content/sprites.h"
#include "game/flight/camera.h"
#include "game/flight/child_layout.h"
#include "game/flight/game_manager.h"
#include "game/flight/hud.h"
#include "game/flight/player_controller.h"
#include "game/missions/registries.h"
#include "game/missions/look_at.h"
#include "game/missions/mini_map_manager.h"
#include "game/missions/mission_checker.h"
#include "game/missions/mission_manager.h"
#include "game/missions/orbo_animation_manager.h"
#include "engine/camera.h"
#include "engine/translation.h"
#include "engine/tween.h"
#include "save/data_manager.h"
#include "game/world/check_object_in_view.h"
#include "game/world/child_layout.h"
#include "game/world/earth_obstacle_manager.h"
#include "game/world/id.h"
#include "game/world/object_attracter.h"
#include "game/world/object_type.h"
#include "game/world/obstacle_activater.h"
#include "game/world/obstacle_spawner.h"
#include "game/world/random_movement.h"
#include "game/world/random_object_generater.h"
#include "game/world/rotate360.h"
#include "game/world/star.h"

namespace content {

namespace {

using engine::Ref;
using engine::SceneObject;
using engine::Vec2;
using engine::Vec3;

// ---- tuning: what makes the flight feel right for a small child ----
constexpr float kCruiseSpeed = 9;        // world units per second
constexpr float kCameraSize = kFlightCameraSize;  // half the view height in world units: a big rocket
constexpr float kStarDistance = 40;      // objects appear just beyond the edge of the view
constexpr float kSpawnInterval = 0.55f;  // seconds between random objects: coins often
constexpr int kCoinPool = 40, kRockPool = 14, kFlyingRocketPool = 6;
constexpr float kSlotAreaRadius = 48;    // slots fill before they come into view
// The coin strings along the missions' ways: runs of coins, then a gap with a rock beside the way.
constexpr float kTrailStep = 3.5f;       // world units between two slots of a string
constexpr int kTrailCoins = 8, kTrailRun = 12;

Vec3 bodyPosition(int index) { return spaceObjectPosition(spaceObjects()[static_cast<size_t>(index)]); }

const char* bodySprite(int index) { return spaceObjects()[static_cast<size_t>(index)].sprite; }

int bodyCount() { return static_cast<int>(spaceObjects().size()); }

int childOf(const char* name) { return spaceObject(name).child; }

// ---- the world ----

void buildSpaceObjects(SceneObject& solar, const FlightPointer& pointer) {
  engine::Engine& e = solar.engine();
  registerSpaceObjects(e);
  solar.addComponent<SpaceObjects>();
  std::vector<std::string> names;
  for (const SpaceObjectRow& row : spaceObjects()) names.push_back(engine::translation::translate(row.label.id));
  const std::vector<Vec2> nameOnMap = mapLabelOffsets(names);
  for (int i = 0; i < bodyCount(); ++i) {
    const SpaceObjectRow& b = spaceObjects()[static_cast<size_t>(i)];
    auto spr = spriteNamed(e, bodySprite(i));
    auto& body = placedAt(i, child(solar, b.name, bodyPosition(i)));
    auto& renderer = body.addComponent<engine::SpriteRenderer>();
    renderer.setSprite(spr);
    renderer.setSortingOrder(-10);
    const float radius = spr->size.x / 2;
    // The lines that name it (its arrival, its reveal on the map, its zone) leave it in sight.
    std::vector<std::string> naming;
    for (const int32_t id : {b.arrivalSound, b.revealSound, b.zoneSound})
      for (const SoundRow& row : soundTable())
        if (id >= 0 && row.id == id && std::string_view(row.player) == "Managers") naming.emplace_back(row.clip);
    if (!naming.empty()) body.addComponent<CaptionSubject>().clips = std::move(naming);

    // Its name stands where the map has room for it, in world units there over the map's scale.
    const float mapScale = b.mapDiameter / (2 * radius);
    const Vec2 nameAt = nameOnMap[static_cast<size_t>(i)] * (1 / mapScale);
    auto& label = placedAt(BodyChild::Label, child(body, "Label", {nameAt.x, nameAt.y, 0}));
    label.addComponent<engine::RectTransform>(Vec2{1600, 240});
    auto& text = label.addComponent<engine::Text>(b.label);
    text.setFontSize(kMapLabelFontSize);
    text.setAlignment(engine::TextAlignment::MiddleCenter);

    inactive(placedAt(BodyChild::Surface, child(body, "Surface")));

    auto& arrival = placedAt(BodyChild::ArrivalTrigger, child(body, "ArrivalTrigger"));
    arrival.setLayer(layers::kArrival);
    circle(arrival, radius + 3, true);

    auto& zone = placedAt(BodyChild::PlanetZone, child(body, "PlanetZone"));
    zone.setLayer(layers::kPlanetZone);
    circle(zone, radius * 2.2f + 8, true);
    buildSpaceObjectChildren(body, i, radius, pointer);
  }
}

engine::ParticleEffect& thruster(SceneObject& o) {
  auto& p = o.addComponent<engine::ParticleEffect>();
  p.playOnAwake = false;
  p.setStartColor(rgb(200, 230, 255));
  p.emissionRate = 30;
  p.startSize = 0.35f;
  p.startSpeed = 3;
  p.startLifetime = 0.4f;
  p.direction = {0, -1};
  return p;
}

SceneObject& buildRocket(SceneObject& root) {
  engine::Engine& e = root.engine();
  // Active from the start, so the carried spaceship built into it stays awake to hear scene loads.
  auto& rocket = placedAt(WorldChild::Rocket, child(root, "Rocket"));
  auto& body = rocket.addComponent<engine::Rigidbody>();
  body.setFreezeRotation(true);
  body.setSleepingAllowed(false);  // stopped at a planet, it must still feel rocks moved onto it
  circle(rocket, 1.6f, true);  // pick-up area
  auto& hull = rocket.addComponent<engine::CapsuleCollider>();
  hull.setSize({1.6f, 3.4f});
  auto& sound = rocket.addComponent<engine::AudioSource>();
  sound.setClip(e.assets().get<engine::AudioClip>("Audio/thruster"));
  sound.setLoop(true);
  sound.setVolume(0);

  auto& leftThruster = thruster(placedAt(RocketChild::LeftThruster, child(rocket, "LeftThruster", {-1, -1.2f, 0})));
  auto& rightThruster = thruster(placedAt(RocketChild::RightThruster, child(rocket, "RightThruster", {1, -1.2f, 0})));
  placedAt(RocketChild::RandomField, child(rocket, "RandomField"));  // the random field rides along (filled in below)
  placedAt(RocketChild::Tail, child(rocket, "Tail", {0, -2, 0}));
  auto& outer = placedAt(RocketChild::OuterArea, child(rocket, "OuterArea"));
  outer.setLayer(layers::kRocketArea);
  auto& outerCapsule = outer.addComponent<engine::CapsuleCollider>();
  outerCapsule.setSize({2.4f, 4.4f});
  outerCapsule.setTrigger(true);
  auto& slotArea = placedAt(RocketChild::SlotArea, child(rocket, "SlotArea"));
  slotArea.setLayer(layers::kSlotArea);
  circle(slotArea, kSlotAreaRadius, true);
  slotArea.addComponent<ObstacleActivater>();

  auto& controller = rocket.addComponent<PlayerController>();
  controller.velocity = 0;
  controller.velocityMax = kCruiseSpeed;
  controller.leftThruster = Ref<engine::ParticleEffect>(leftThruster);
  controller.rightThruster = Ref<engine::ParticleEffect>(rightThruster);
  return rocket;
}

// The random field rides with the rocket: its area then belongs to the rocket's body and meets planet zones.
// The carried spaceship is built in after the rocket's own children (RocketChild::Spaceship).
RandomObjectGenerater& buildRandomField(SceneObject& rocket, SceneObject& pools, SceneObject& starTemplate) {
  engine::Engine& e = rocket.engine();
  auto& field = *rocket.child(RocketChild::RandomField);
  auto& gen = field.addComponent<RandomObjectGenerater>();
  gen.starDistance = kStarDistance;
  gen.timeCap = kSpawnInterval;
  gen.starsMax = 100;
  gen.starTemplate = Ref<SceneObject>(starTemplate);
  auto& area = child(field, "FieldArea");
  area.setLayer(layers::kGeneratorArea);
  circle(area, 6, true);

  auto& coins = child(pools, "Coins");
  for (int i = 0; i < kCoinPool; ++i) {
    auto& c = inactive(spriteChild(coins, "Coin", spriteNamed(e, "Coin")));
    c.setLayer(layers::kPickup);
    c.addComponent<ID>(i % 8 == 7 ? ID::SlotCoin : ID::Coin);
    circle(c, 0.9f, true);
  }
  auto& rocks = child(pools, "Obstacles");
  for (int i = 0; i < kRockPool; ++i) {
    auto& r = inactive(spriteChild(rocks, "Rock", spriteNamed(e, "Rock" + std::to_string(i % 4))));
    r.addComponent<ID>(ID::Obstacle);
    circle(r, r.getComponent<engine::SpriteRenderer>()->size().x * 0.42f, false);
  }
  auto& rocketsHome = child(pools, "FlyingRocketsHome");
  auto& flying = child(rocketsHome, "FlyingRockets");
  for (int i = 0; i < kFlyingRocketPool; ++i) {
    auto& f = inactive(spriteChild(flying, "FlyingRocket", spriteNamed(e, "FlyingRocket")));
    f.addComponent<ID>(ID::FlyingObstacle);
    f.addComponent<engine::BoxCollider>().setSize({2.6f, 1.0f});
    circle(f, 0.6f, false).setOffset({1.1f, 0});
  }
  gen.coins = Ref<SceneObject>(coins);
  gen.obstacles = Ref<SceneObject>(rocks);
  gen.rockets = Ref<SceneObject>(flying);
  return gen;
}

// Pools the slot filler takes from, by slot type.
void buildSlotPools(SceneObject& pools, ObstacleActivater& activater) {
  engine::Engine& e = pools.engine();
  struct PoolSpec {
    const char* name;
    const char* sprite;
    int id;
    int count;
  };
  const PoolSpec specs[] = {{"SlotCoins", "Coin", ID::Coin, 80},         {"SlotRocks", "Rock1", ID::Obstacle, 24},
                            {"SlotBigRocks", "Rock3", ID::Obstacle, 12}, {"SlotCoins2", "Coin", ID::SlotCoin, 24},
                            {"SlotRocks2", "Rock2", ID::Obstacle, 16},  {"SlotFuel", "Fuel", ID::Fuel, 6}};
  for (const auto& spec : specs) {
    auto& pool = child(pools, spec.name);
    for (int i = 0; i < spec.count; ++i) {
      auto& o = inactive(spriteChild(pool, spec.sprite, spriteNamed(e, spec.sprite)));
      o.addComponent<ID>(spec.id);
      const bool pickup = ID::isCoin(spec.id) || spec.id == ID::Fuel;
      o.setLayer(pickup ? layers::kPickup : layers::kDefault);
      circle(o, o.getComponent<engine::SpriteRenderer>()->size().x * 0.45f, pickup);
    }
    activater.objectsParent.emplace_back(pool);
  }
}

// A slot filled by the area riding with the rocket (touched) or by its own distance check.
SceneObject& slot(SceneObject& parent, Vec3 position, int type, bool touched = true) {
  auto& s = child(parent, "object slot");
  s.setPosition(position);
  s.setLayer(layers::kSlot);
  s.addComponent<ObjectType>(type);
  if (touched) circle(s, 0.5f, true);  // a slot filled both ways would hold two objects
  return s;
}

// Hand-placed slots: a string of coins along every way the missions fly, from the base to the
// target, with rocks beside it and fuel on the way. They fill again on each pass.
void buildSlots(SceneObject& root) {
  auto& slots = child(root, "Slots");
  struct Route {
    const char *from, *to;  // space objects by name
    int rockType;           // the slot pool of the rocks beside the way
  };
  constexpr Route kRoutes[] = {
      {"Earth", "SpaceCenter1", 1},   {"SpaceCenter1", "Venus", 4},   {"SpaceCenter1", "Mars", 2},
      {"Earth", "Mars", 2},           {"Earth", "Mercury", 1},        {"Earth", "Jupiter", 4},
      {"Earth", "SpaceCenter2", 2},   {"SpaceCenter2", "Saturn", 1},  {"SpaceCenter2", "Uranus", 4},
      {"SpaceCenter2", "Neptune", 2},
  };
  // A coin never sits on a planet or the Sun the way crosses.
  std::vector<float> clearance(static_cast<size_t>(bodyCount()));
  for (int i = 0; i < bodyCount(); ++i)
    clearance[static_cast<size_t>(i)] = spriteNamed(root.engine(), bodySprite(i))->size.x / 2 + 6;
  auto clearOfBodies = [&](Vec3 p) {
    for (int i = 0; i < bodyCount(); ++i)
      if ((p - bodyPosition(i)).length() < clearance[static_cast<size_t>(i)]) return false;
    return true;
  };
  for (const Route& r : kRoutes) {
    const Vec3 from = bodyPosition(childOf(r.from)), d = bodyPosition(childOf(r.to)) - from;
    const float len = d.length();
    const Vec3 dir = d / len, side{-dir.y, dir.x, 0};
    int n = 0;
    for (float t = 18; t < len - 14; t += kTrailStep, ++n) {
      const Vec3 p = from + dir * t;
      const int place = n % kTrailRun;
      if (!clearOfBodies(p)) continue;
      if (place == kTrailCoins + 1) {  // in each gap a rock, on one side and then the other
        slot(slots, p + side * ((n / kTrailRun) % 2 ? 8.0f : -8.0f), r.rockType);
      } else if (place < kTrailCoins) {
        slot(slots, p, n % 9 == 4 ? 3 : 0);
      }
    }
    slot(slots, from + dir * (len * 0.5f) + side * 3, 5);
  }

  // Slots near Mars that swing back and forth while the rocket is near.
  const Vec3 mars = bodyPosition(childOf("Mars"));
  auto& swinging = child(root, "MarsSlots");
  for (int i = 0; i < 4; ++i) {
    auto& s = slot(swinging, mars + Vec3{-30.0f + 15.0f * static_cast<float>(i), 25, 0}, 1, false);
    auto& move = s.addComponent<RandomMovement>();
    move.direction = i % 2 ? "x" : "y";
    move.maxDistance = 5;
    move.time = 2.5f;
    s.addComponent<CheckObjectInView>();
  }
}

void buildHazards(SceneObject& root) {
  engine::Engine& e = root.engine();
  const Vec3 earth = bodyPosition(childOf("Earth")), venus = bodyPosition(childOf("Venus")),
             mars = bodyPosition(childOf("Mars"));

  // Two launchers firing rocks across the way to Venus.
  auto& group = child(root, "ObstacleLaunchers");
  auto& launchers = placedAt(ObstacleLaunchersChild::Launchers, child(group, "Launchers"));
  auto& poolHolder = placedAt(ObstacleLaunchersChild::Pools, child(group, "LauncherPools"));
  auto& pool = placedAt(ObstacleLaunchersChild::FirstPool, child(poolHolder, "LauncherRocks"));
  for (int i = 0; i < 6; ++i) {
    auto& r = inactive(spriteChild(pool, "Rock", spriteNamed(e, "Rock2")));
    r.addComponent<ID>(ID::Obstacle);
    circle(r, 1.0f, false);
  }
  const Vec3 mid = (earth + venus) * 0.5f;
  for (int i = 0; i < 2; ++i) {
    const float side = i == 0 ? 1.0f : -1.0f;
    auto& launcher = child(launchers, "ObstacleSpawner");
    launcher.setPosition(mid + Vec3{side * 30, 30, 0});
    launcher.addComponent<ObstacleSpawner>();
    auto& end = placedAt(ObstacleSpawnerChild::End, child(launcher, "End"));
    end.setPosition(mid + Vec3{-side * 30, -30, 0});
  }

  // Purple pull-stones between Earth and Mars.
  for (int i = 0; i < 2; ++i) {
    const Vec3 p = earth + (mars - earth) * (0.35f + 0.3f * static_cast<float>(i)) + Vec3{0, i ? -12.0f : 12.0f, 0};
    auto& a = spriteChild(root, "Attracter", spriteNamed(e, "Attracter"), {}, -5);
    a.setPosition(p);
    circle(a, 9, true);
    a.addComponent<ObjectAttracter>().strengthOfAttraction = 3;
  }

  // Rocks that spin for ever beside the coin trail.
  for (int i = 0; i < 3; ++i) {
    auto& s = spriteChild(root, "SpinningRock", spriteNamed(e, "Rock3"));
    s.setPosition(earth + Vec3{-40.0f - 25.0f * static_cast<float>(i), -30.0f + 20.0f * static_cast<float>(i), 0});
    s.addComponent<ID>(ID::Obstacle);
    circle(s, 2.0f, false);
    s.addComponent<Rotate360>();
  }

  // A ring of rocks round Venus that turns one way or the other.
  auto clockwise = motion("Clockwise", engine::ProceduralMotion::Spin, -12),
       counter = motion("Counterclockwise", engine::ProceduralMotion::Spin, 12);
  auto& rings = child(root, "VenusRings");
  rings.setPosition(venus);
  auto& ring = child(rings, "Ring");
  ring.addComponent<engine::AnimationController>().setEnabled(false);
  for (int i = 0; i < 10; ++i) {
    const float a = static_cast<float>(i) * 36 * engine::kDegToRad;
    auto& r = spriteChild(ring, "RingRock", spriteNamed(e, "Rock" + std::to_string(i % 4)),
                          {std::cos(a) * 26, std::sin(a) * 26, 0});
    r.addComponent<ID>(ID::Obstacle);
    circle(r, 1.3f, false);
  }
  auto& manager = rings.addComponent<EarthObstacleManager>();
  manager.clockwise = clockwise;
  manager.counterclockwise = counter;
}

// ---- the interface ----

// Screen points the HUD keeps its distance from, so it hugs the window's edges at any size.
constexpr Vec2 kTopEdge{0.5f, 1}, kTopLeft{0, 1}, kTopRight{1, 1}, kBottomLeft{0, 0}, kBottomRight{1, 0};

// A sliding element with its two resting places, both held at the same screen point as the
// element; `upright` moves all three on a portrait screen, `uprightScale` sizes the element there.
SceneObject& slider(SceneObject& canvas, SceneObject& element, Vec3 shown, Vec3 hidden, Vec2 anchor,
                    Vec2 upright = {}, float uprightScale = 1) {
  auto& marks = element.addComponent<UIElementsAnimationPositions>();
  auto& start = child(canvas, element.name() + " hidden", hidden);
  auto& final = child(canvas, element.name() + " shown", shown);
  marks.startPosition = Ref<SceneObject>(start);
  marks.finalPosition = Ref<SceneObject>(final);
  element.setLocalPosition(hidden);
  for (SceneObject* o : {&start, &final, &element}) {
    const Vec2 built = o->localPosition().xy() * engine::kCanvasUnitsPerUnit;
    auto& a = o->addComponent<engine::ScreenAnchor>(anchor);
    if (upright.x != 0 || upright.y != 0 || uprightScale != 1)
      a.setPortrait(anchor, built + upright, o == &element ? uprightScale : 1);
  }
  return element;
}

// A row of buttons that stays centred on its panel whichever of them are shown.
SceneObject& buttonRow(SceneObject& panel, float y, float spacing) {
  auto& row = element(panel, "Buttons", {600, 150}, {0, y, 0});
  row.addComponent<engine::LayoutGroup>(engine::LayoutDirection::Horizontal, spacing).setCentred(true);
  return row;
}

SceneObject& panel(SceneObject& canvas, const std::string& name, engine::Message title) {
  engine::Engine& e = canvas.engine();
  auto& p = imageElement(canvas, name, spriteNamed(e, "Panel"), {640, 420}).object();
  p.setLocalScale({0, 0, 1});
  textElement(p, "Title", title, {620, 90}, 48, {0, 1.35f, 0}, rgb(255, 240, 160));
  return inactive(p);
}

void buildHud(SceneObject& canvasObject, GameManager& gm, UIManager& ui, PlayerController& pc, SceneObjects& so) {
  engine::Engine& e = canvasObject.engine();
  auto& canvas = canvasObject.addComponent<engine::Canvas>(engine::CanvasMode::ScreenSpace);
  // Upright, the HUD keeps its big buttons in the corners and shrinks only the top bar.
  canvas.setScaleMode(engine::CanvasScale::FitTurning);
  const Ref<GameManager> gmRef(gm);
  const Ref<PlayerController> pcRef(pc);

  // Top panel: radio range on the left, the way to the target in the middle, coins on the right.
  auto& top = imageElement(canvasObject, "TopPanel", spriteNamed(e, "Bar"), {1240, 120}).object();
  slider(canvasObject, top, {0, 3.0f, 0}, {0, 4.6f, 0}, kTopEdge, {0, 280}, 0.56f);  // flush with the window's top edge
  auto& gauge = element(top, "RadioGauge", {380, 60}, {-3.6f, 0.1f, 0});
  imageElement(gauge, "Frame", spriteNamed(e, "GaugeFrame"), {380, 60});
  auto& fill = imageElement(gauge, "Fill", spriteNamed(e, "GaugeFill"), {360, 44}, {}, rgb(255, 255, 255));
  fill.setType(engine::ImageType::Filled);
  fill.setFillMethod(engine::FillMethod::Horizontal);
  fill.setFillAmount(1);
  textElement(top, "RadioLabel", N_("Telsiz"), {200, 40}, 26, {-3.6f, -0.38f, 0}, rgb(200, 220, 255));

  auto& distBar = imageElement(top, "DistanceBar", spriteNamed(e, "GaugeFrame"), {300, 30}, {0.2f, -0.25f, 0});
  auto& distRocket = imageElement(top, "DistanceRocket", spriteNamed(e, "RocketIcon"), {56, 40}, {0.2f, -0.25f, 0});
  auto& returnLabel = textElement(top, "ReturnLabel", "", {520, 50}, 30, {0.2f, 0.2f, 0}, rgb(255, 255, 255));

  imageElement(top, "CoinIcon", spriteNamed(e, "CoinIcon"), {70, 70}, {4.4f, 0, 0});
  auto& coinText = textElement(top, "CoinText", "0", {220, 80}, 56, {5.3f, 0, 0}, rgb(255, 230, 90));

  // Buttons: big, round, and where small thumbs rest.
  auto& pause = buttonElement(canvasObject, "PauseButton", spriteNamed(e, "ButtonPause"), {110, 110});
  slider(canvasObject, pause.object(), {-5.85f, 2.1f, 0}, {-7.6f, 2.1f, 0}, kTopLeft);
  auto& map = buttonElement(canvasObject, "MiniMapButton", spriteNamed(e, "ButtonMap"), {110, 110});
  slider(canvasObject, map.object(), {5.85f, 2.1f, 0}, {7.6f, 2.1f, 0}, kTopRight);
  auto& turbo = buttonElement(canvasObject, "TurboButton", spriteNamed(e, "ButtonTurbo"), {170, 170});
  slider(canvasObject, turbo.object(), {5.35f, -0.55f, 0}, {7.8f, -0.55f, 0}, kBottomRight);
  // The state child tints the whole button grey while the turbo recharges; the bar above shows how far.
  placedAt(TurboButtonChild::State, imageElement(turbo.object(), "TurboState", spriteNamed(e, "ButtonTurbo"), {170, 170}).object());
  auto& turboFrame = imageElement(turbo.object(), "TurboGauge", spriteNamed(e, "GaugeFrame"), {150, 26}, {0, 1.05f, 0});
  placedAt(TurboButtonChild::Gauge, turboFrame.object());
  auto& turboGauge = imageElement(turboFrame.object(), "Fill", spriteNamed(e, "GaugeFill"), {138, 16}, {},
                                  rgb(255, 200, 60));
  turboGauge.setType(engine::ImageType::Filled);
  turboGauge.setFillAmount(1);
  auto& left = buttonElement(canvasObject, "LeftButton", spriteNamed(e, "ButtonLeft"), {200, 200}, {-5.1f, -2.45f, 0});
  auto& right = buttonElement(canvasObject, "RightButton", spriteNamed(e, "ButtonRight"), {200, 200}, {5.1f, -2.45f, 0});
  left.object().addComponent<engine::ScreenAnchor>(kBottomLeft);
  right.object().addComponent<engine::ScreenAnchor>(kBottomRight);
  left.onPress.addListener([pcRef] { if (auto* p = pcRef.get()) p->LeftButtonDown(); });
  left.onRelease.addListener([pcRef] { if (auto* p = pcRef.get()) p->LeftButtonUp(); });
  right.onPress.addListener([pcRef] { if (auto* p = pcRef.get()) p->RightButtonDown(); });
  right.onRelease.addListener([pcRef] { if (auto* p = pcRef.get()) p->RightButtonUp(); });
  onClick(turbo, gmRef, &GameManager::UseTurbo);
  onClick(pause, gmRef, &GameManager::PauseGame);
  // The sliding buttons take touches once in place; the steering buttons always do while shown.
  for (auto* b : {&pause, &map, &turbo}) b->setInteractable(false);
  for (auto* b : {&pause, &map, &turbo, &left, &right}) inactive(b->object());
  top.setActive(false);

  auto& closeMap = buttonElement(canvasObject, "MiniMapCloseButton", spriteNamed(e, "ButtonClose"), {120, 120});
  slider(canvasObject, closeMap.object(), {5.8f, 2.9f, 0}, {7.6f, 2.9f, 0}, kTopRight);
  inactive(closeMap.object());

  auto& pausePanel = panel(canvasObject, "PausePanel", N_("Mola"));
  auto& pauseRow = buttonRow(pausePanel, -0.3f, 50);
  auto& resume = buttonElement(pauseRow, "ResumeButton", spriteNamed(e, "ButtonPlay"), {150, 150});
  auto& restart = buttonElement(pauseRow, "RestartButton", spriteNamed(e, "ButtonRestart"), {150, 150});
  auto& menu = buttonElement(pauseRow, "MenuButton", spriteNamed(e, "ButtonHome"), {150, 150});
  onClick(resume, gmRef, &GameManager::ResumeGame);
  onClick(restart, gmRef, &GameManager::RestartGame);
  onClick(menu, gmRef, &GameManager::ReloadGame);
  // A game built without its menu scene offers no way there.
  const bool hasMenu = e.hasScene("Menu");
  menu.object().setActive(hasMenu);

  auto& overPanel = panel(canvasObject, "GameOverPanel", N_("Telsiz menzili bitti!"));
  imageElement(overPanel, "CoinIcon", spriteNamed(e, "CoinIcon"), {90, 90}, {-0.7f, 0.35f, 0});
  auto& overCoins = textElement(overPanel, "GameOverCoinText", "0", {260, 90}, 64, {0.5f, 0.35f, 0}, rgb(255, 230, 90));
  auto& overRow = buttonRow(overPanel, -1.0f, 70);
  auto& again = buttonElement(overRow, "PlayAgainButton", spriteNamed(e, "ButtonRestart"), {150, 150});
  auto& home = buttonElement(overRow, "HomeButton", spriteNamed(e, "ButtonHome"), {150, 150});
  onClick(again, gmRef, &GameManager::RestartGame);
  onClick(home, gmRef, &GameManager::ReloadGame);
  home.object().setActive(hasMenu);

  ui.ingameMenuTopPanel = Ref<SceneObject>(top);
  ui.ingameMenuPauseButton = Ref<SceneObject>(pause.object());
  ui.ingameMiniMapButton = Ref<SceneObject>(map.object());
  ui.ingameTurboButton = Ref<SceneObject>(turbo.object());
  ui.left = Ref<SceneObject>(left.object());
  ui.right = Ref<SceneObject>(right.object());
  ui.miniMapMenuCloseButton = Ref<SceneObject>(closeMap.object());
  ui.pausePanel = Ref<SceneObject>(pausePanel);
  ui.gameOverPanel = Ref<SceneObject>(overPanel);
  ui.gameOverCoinText = Ref<SceneObject>(overCoins.object());

  gm.scaleImage = Ref<SceneObject>(gauge);
  gm.radioDistanceFillImage = Ref<engine::Image>(fill);
  gm.distanceFillImage = Ref<engine::Image>(distBar);
  gm.distanceRocket = Ref<engine::Image>(distRocket);
  gm.turboFillImage = Ref<engine::Image>(turboGauge);
  gm.coinText = Ref<engine::Text>(coinText);
  so.text = Ref<engine::Text>(returnLabel);
}

}  // namespace

void buildSpaceScene(engine::Engine& e) {
  layers::configure(e);
  // Its own audio object, so a flight started on its own sounds too; after the menu the menu's stays.
  buildSoundAndMusic(e);

  // The world root comes first: its registry must be filled before the managers read it.
  auto& root = e.createObject("World");
  auto& sceneObjects = root.addComponent<SceneObjects>();

  auto& rig = placedAt(WorldChild::CameraRig, child(root, "CameraRig"));
  auto& cameraObject = placedAt(CameraRigChild::MainCamera, child(rig, "Main Camera", {0, 0, -27}));
  auto& camera = cameraObject.addComponent<engine::Camera>();
  camera.setOrthographicSize(kCameraSize);
  camera.setMainCamera(true);
  camera.setBackgroundColor(rgb(12, 16, 48));
  auto& follower = cameraObject.addComponent<CameraFollower>();
  buildWayBackSigns(cameraObject);

  auto& rocket = buildRocket(root);
  follower.mainCamera = Ref<SceneObject>(rocket);
  auto& canvasObject = placedAt(WorldChild::MainCanvas, child(root, "MainCanvas"));
  auto& solar = placedAt(WorldChild::SolarSystem, child(root, "SolarSystem"));
  auto& completed = inactive(placedAt(WorldChild::MissionCompletedCanvas, child(root, "MissionCompletedCanvas")));
  // The pointer rides round the rocket and shows the distance to the target.
  const FlightPointer pointer = buildPointer(root, cameraObject);
  buildSpaceObjects(solar, pointer);

  // The managers: one object, nine components, and the quiet input manager.
  auto& managers = e.createObject("Managers");
  managers.addComponent<Managers>();
  auto& gm = managers.addComponent<GameManager>();
  auto& mm = managers.addComponent<MissionManager>();
  managers.addComponent<MiniMapManager>();
  auto& ui = managers.addComponent<UIManager>();
  managers.addComponent<DataManager>();
  auto& zoom = managers.addComponent<PinchZoom>();
  buildFlightNarration(managers);
  managers.addComponent<OrboAnimationManager>();
  managers.addComponent<InputManager>();
  zoom.camera = Ref<engine::Camera>(camera);
  zoom.setEnabled(false);  // opened up after an arrival
  auto& zoomEffect = inactive(spriteChild(cameraObject, "ZoomEffect", spriteNamed(e, "ZoomEffect"), {0, 0, 27}, 30));
  zoom.effect = Ref<SceneObject>(zoomEffect);
  loading::build(cameraObject, kCameraSize);
  buildCelebration(completed, mm);

  gm.cam = Ref<SceneObject>(cameraObject);
  gm.spaceObjects = Ref<SceneObject>(solar);
  gm.cameraFollower = Ref<CameraFollower>(follower);
  gm.textMesh = Ref<engine::Text>(pointer.text->getComponent<engine::Text>());
  auto& pc = *rocket.getComponent<PlayerController>();
  pc.gameManager = Ref<GameManager>(gm);
  buildHud(canvasObject, gm, ui, pc, sceneObjects);
  buildMissionPresentation(managers, cameraObject, canvasObject, completed, pointer);
  // The panels that pause the game cover the too-weak warning.
  if (SceneObject* warning = mm.uyari.get())
    if (const SceneObject* pausePanel = ui.pausePanel.get()) warning->setSiblingIndex(pausePanel->siblingIndex());

  // Pools, the star template and the placed hazards.
  auto& pools = e.createObject("Pools");
  auto& starTemplate = spriteChild(pools, "Star", spriteNamed(e, "Star"), {0, 0, 5}, -20);
  starTemplate.addComponent<Star>();  // active, so the stars copied from it shine
  buildRandomField(rocket, pools, starTemplate);
  buildSlotPools(pools, *rocket.child(RocketChild::SlotArea)->getComponent<ObstacleActivater>());
  buildSlots(root);
  buildHazards(root);
  // Scenery behind it all, with its own random sequence: the flight's own draws stay as they are.
  sky::backdrop(cameraObject, kCameraSize, 11);
}

}  // namespace content
