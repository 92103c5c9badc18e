/*
 * Finds the flight scene's objects and managers by child index, component type or tag and
 * publishes them in FlightContext, which the static accessors then read. SceneObjects, Managers
 * and SpaceObjects each fill their part in onCreated. SceneObjects has to go before Managers,
 * which looks for the obstacle component on the rocket that SceneObjects stores. SceneObjects also
 * fits the spaceship into the rocket and picks the start point in onFirstActive, by which time the
 * space centres, Earth and the data manager must be in the context.
 */
#include "game/missions/registries.h"

#include <iterator>
#include <utility>

#include "game/core/flight_context.h"
#include "game/audio/sound_manager.h"
#include "game/flight/camera.h"
#include "game/flight/child_layout.h"
#include "game/flight/game_manager.h"
#include "game/flight/hud.h"
#include "game/missions/mini_map_manager.h"
#include "game/missions/mission_checker.h"
#include "game/missions/mission_manager.h"
#include "game/core/run_context.h"
#include "game/missions/orbo_animation_manager.h"
#include "engine/engine.h"
#include "engine/media.h"
#include "engine/physics.h"
#include "engine/tween.h"
#include "engine/ui.h"
#include "save/data_manager.h"
#include "game/world/obstacle_activater.h"




namespace {

constexpr const char* kSpaceshipTag = "Spaceship";
constexpr const char* kFirstHullPrefab = "Spaceships/Spaceship1";
constexpr engine::Message kSpaceCenterLabel = N_("Kivanta Üssüne Dön");
constexpr engine::Message kEarthLabel = N_("Dünya'ya Dön");

// Passes null through, so nested calls give null as soon as one link of the chain is missing.
engine::SceneObject* childOf(engine::SceneObject* parent, int index) { return parent ? parent->child(index) : nullptr; }

}  // namespace

// The accessors read the context of the engine now running: they take no engine.
engine::Ref<engine::SceneObject> SpaceObjects::SpaceCenterOne() { return FlightContext::current().spacecenter1; }
engine::Ref<engine::SceneObject> SpaceObjects::SpaceCenterTwo() { return FlightContext::current().spacecenter2; }
engine::Ref<engine::SceneObject> SpaceObjects::Sun() { return FlightContext::current().sun; }
engine::Ref<engine::SceneObject> SpaceObjects::Mercury() { return FlightContext::current().mercury; }
engine::Ref<engine::SceneObject> SpaceObjects::Venus() { return FlightContext::current().venus; }
engine::Ref<engine::SceneObject> SpaceObjects::Earth() { return FlightContext::current().earth; }
engine::Ref<engine::SceneObject> SpaceObjects::Mars() { return FlightContext::current().mars; }
engine::Ref<engine::SceneObject> SpaceObjects::Jupiter() { return FlightContext::current().jupiter; }
engine::Ref<engine::SceneObject> SpaceObjects::Saturn() { return FlightContext::current().saturn; }
engine::Ref<engine::SceneObject> SpaceObjects::Uranus() { return FlightContext::current().uranus; }
engine::Ref<engine::SceneObject> SpaceObjects::Neptune() { return FlightContext::current().neptune; }
engine::Ref<GameManager> Managers::GameManager() { return FlightContext::current().gameManager; }
engine::Ref<MissionManager> Managers::MissionManager() { return FlightContext::current().missionManager; }
engine::Ref<MiniMapManager> Managers::MiniMapManager() { return FlightContext::current().miniMapManager; }
engine::Ref<DataManager> Managers::DataManager() { return FlightContext::current().dataManager; }
engine::Ref<UIManager> Managers::UIManager() { return FlightContext::current().uIManager; }
engine::Ref<PinchZoom> Managers::PinchZoom() { return FlightContext::current().pinchZoom; }
engine::Ref<SoundManager> Managers::SoundManager() { return FlightContext::current().soundManager; }
engine::Ref<OrboAnimationManager> Managers::OrboAnimationManager() { return FlightContext::current().orboAnimationManager; }
engine::Ref<ObstacleActivater> Managers::ObstacleActivater() { return FlightContext::current().obstacleActivater; }
engine::Ref<engine::SceneObject> SceneObjects::Camera() { return FlightContext::current().camera; }
engine::Ref<engine::SceneObject> SceneObjects::Player() { return FlightContext::current().player; }
engine::Ref<engine::SceneObject> SceneObjects::MainCanvas() { return FlightContext::current().mainCanvas; }
engine::Ref<SpaceObjects> SceneObjects::SpaceObjects() { return FlightContext::current().spaceObjects; }
engine::Ref<engine::SceneObject> SceneObjects::MissionCompletedCanvas() { return FlightContext::current().missionCompletedCanvas; }

void SpaceObjects::onCreated() {
  engine::SceneObject& self = object();
  FlightContext& c = FlightContext::of(engine());
  // In SolarSystemChild order.
  engine::Ref<engine::SceneObject>* const slots[] = {&c.spacecenter1, &c.spacecenter2, &c.sun,    &c.mercury,
                                                     &c.venus,        &c.earth,        &c.mars,   &c.jupiter,
                                                     &c.saturn,       &c.uranus,       &c.neptune};
  // The loop below uses a slot's index as the child index, so child 5 becomes c.earth. The
  // assertion catches a missing or extra entry, but not two entries in the wrong order.
  static_assert(std::size(slots) == SolarSystemChild::Count);
  for (int i = 0; i < SolarSystemChild::Count; ++i) *slots[i] = self.child(i);
}

void Managers::onCreated() {
  FlightContext& c = FlightContext::of(engine());
  // The leading :: is needed: inside Managers the plain name finds the static accessor, not the
  // component class.
  c.gameManager = getComponent<::GameManager>();
  c.missionManager = getComponent<::MissionManager>();
  c.miniMapManager = getComponent<::MiniMapManager>();
  c.uIManager = getComponent<::UIManager>();
  c.dataManager = getComponent<::DataManager>();
  c.pinchZoom = getComponent<::PinchZoom>();
  c.soundManager = getComponent<::SoundManager>();
  c.orboAnimationManager = getComponent<::OrboAnimationManager>();
  // The same two components are also published for use through their interfaces, MissionProgress
  // and NarrationGuide.
  c.missionProgress = c.missionManager.get();
  c.narrationGuide = c.orboAnimationManager.get();
  // This component sits on a child of the rocket, while the others share this object. With
  // c.player still empty, null would be stored here.
  engine::SceneObject* slotFiller = childOf(c.player.get(), RocketChild::SlotArea);
  c.obstacleActivater = slotFiller ? slotFiller->getComponent<::ObstacleActivater>() : nullptr;
}

void SceneObjects::onCreated() {
  engine::SceneObject& self = object();
  FlightContext& c = FlightContext::of(engine());
  c.camera = childOf(self.child(WorldChild::CameraRig), CameraRigChild::MainCamera);
  c.player = self.child(WorldChild::Rocket);
  c.mainCanvas = self.child(WorldChild::MainCanvas);
  engine::SceneObject* solarSystem = self.child(WorldChild::SolarSystem);
  c.spaceObjects = solarSystem ? solarSystem->getComponent<::SpaceObjects>() : nullptr;
  c.missionCompletedCanvas = self.child(WorldChild::MissionCompletedCanvas);

  player1 = engine().findWithTag(kSpaceshipTag);
  // Entered without passing through the workshop: fly the first hull, so the flight is complete.
  if (!player1)
    if (auto prefab = engine().assets().prefab(kFirstHullPrefab)) player1 = &engine().instantiate(*prefab);
  engine::SceneObject* spaceship = player1.get();
  engine::SceneObject* rocket = c.player.get();
  if (spaceship && rocket) BuildSpaceshipIntoRocket(*spaceship, *rocket);
}

// Turns a free-standing hull into a part of the rocket: the launch effect goes off, the transform
// is reset, and exhaust and thrusters are adapted. Child objects the hull lacks are skipped, so
// hulls may differ in what they carry.
void SceneObjects::BuildSpaceshipIntoRocket(engine::SceneObject& spaceship, engine::SceneObject& rocket) {
  // The launch move may still be running on it; nothing but the rocket may move it now.
  engine::tween::remove(spaceship);
  // The parent comes first because the scale, position and angles below are relative to it; set
  // earlier, they would refer to the hull's old parent.
  spaceship.setParent(&rocket);
  if (engine::SceneObject* launchEffect = spaceship.child(SpaceshipChild::LaunchEffect)) launchEffect->setActive(false);
  spaceship.setLocalScale({1, 1, 1});
  spaceship.setLocalPosition({0, 0, 0});
  spaceship.setLocalEulerAngles({0, 0, 0});

  // The exhaust trails behind the moving rocket instead of travelling with it.
  engine::SceneObject* exhaust = spaceship.child(SpaceshipChild::Exhaust);
  // The sparks are children of the left and right exhaust. Any of the four may be null, and the
  // loops below pass over it.
  engine::SceneObject* const effects[] = {
      childOf(exhaust, ExhaustChild::Left), childOf(exhaust, ExhaustChild::Right),
      childOf(childOf(exhaust, ExhaustChild::Left), ExhaustChild::Sparks),
      childOf(childOf(exhaust, ExhaustChild::Right), ExhaustChild::Sparks)};
  for (engine::SceneObject* e : effects)
    if (e)
      if (auto* particles = e->getComponent<engine::ParticleEffect>())
        particles->setSimulationSpace(engine::SimulationSpace::World);
  // Off and on again, so the effects restart with the new setting.
  for (engine::SceneObject* e : effects)
    if (e) e->setActive(false);
  // A second pass, so all the effects are off before the first comes back. It also leaves each
  // effect that exists switched on, whatever its state was before.
  for (engine::SceneObject* e : effects)
    if (e) e->setActive(true);

  // The steering thrusters sit where this hull wants them.
  engine::SceneObject* anchors = spaceship.child(SpaceshipChild::Anchors);
  // World positions are used because thruster and anchor hang under different parents. The hull
  // must already be in place inside the rocket, or the anchors would still report positions from
  // where it stood before.
  for (auto [thrusterChild, anchorChild] : {std::pair{RocketChild::LeftThruster, AnchorsChild::Left},
                                            std::pair{RocketChild::RightThruster, AnchorsChild::Right}})
    if (engine::SceneObject* thruster = rocket.child(thrusterChild))
      if (engine::SceneObject* anchor = childOf(anchors, anchorChild)) thruster->setPosition(anchor->position());

  engine::SceneObject* sideRockets = spaceship.child(SpaceshipChild::SideRockets);
  // The left side rocket's own active flag decides for both sides: if it is on, both flames are
  // lit, otherwise neither is touched.
  if (engine::SceneObject* first = childOf(sideRockets, SideRocketsChild::Left); first && first->activeSelf()) {
    for (int side : {SideRocketsChild::Left, SideRocketsChild::Right})
      if (engine::SceneObject* flame = childOf(childOf(sideRockets, side), SideRocketsChild::Flame)) flame->setActive(true);
  }
}

// Decides where the flight begins: at a space centre whose x and y equal the saved start point, or
// else at Earth, also when there is no data manager. Without a rocket nothing happens, so the
// checkpoint and the label stay as they are.
void SceneObjects::onFirstActive() {
  const FlightContext& c = FlightContext::of(engine());
  engine::SceneObject* rocket = c.player.get();
  if (!rocket) return;
  const ::DataManager* data = c.dataManager.get();
  if (data) {
    const float x = data->gamePrefs.x, y = data->gamePrefs.y;
    // Exact equality: the start point is written from the centre's own position.
    for (engine::SceneObject* centre : {c.spacecenter1.get(), c.spacecenter2.get()}) {
      if (!centre) continue;
      const engine::Vec3 at = centre->position();
      // For a centre at (12.5, -3), saved values 12.5 and -3 match, while 12.6 and -3 lead on to
      // the next centre and then to Earth. z is not compared.
      if (x == at.x && y == at.y) {
        StartAtSpaceCenter(*centre, *rocket, x, y);
        return;
      }
    }
  }
  engine::SceneObject* earth = c.earth.get();
  RunContext::of(engine()).checkpoint = earth;
  // Without Earth the checkpoint is null and the rocket is switched on wherever it already stands.
  if (earth) rocket->setPosition(earth->position());
  rocket->setActive(true);
  if (auto* label = text.get()) label->setMessage(kEarthLabel.id);
}

void SceneObjects::StartAtSpaceCenter(engine::SceneObject& centre, engine::SceneObject& rocket, float x, float y) {
  RunContext::of(engine()).checkpoint = &centre;
  if (engine::SceneObject* trigger = centre.child(BodyChild::ArrivalTrigger)) {
    // Switched off before the rocket is set down on the centre, since the rocket could otherwise
    // start inside the arrival trigger and set off an arrival.
    if (auto* area = trigger->getComponent<engine::CircleCollider>()) area->setEnabled(false);
    if (auto* checker = trigger->getComponent<MissionChecker>()) checker->StartCor();
  }
  rocket.setPosition({x, y, 0});
  rocket.setActive(true);
  if (auto* label = text.get()) label->setMessage(kSpaceCenterLabel.id);
}

// Unhooks the hull from the rocket, so that it is not torn down as the rocket's child when the
// scene goes. Nothing is done if the hull is already gone.
void SceneObjects::onDestroyed() {
  if (engine::SceneObject* spaceship = player1.get()) spaceship->setParent(nullptr);
}

void SceneObjects::listFields(engine::Fields& fields) {
  fields.ref("text", text, engine::Wiring::Required);
}
