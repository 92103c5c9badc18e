/*
 * Builds a small flight world in code and starts the engine in it for the flight tests.
 * `startFlight` first makes what must exist before the scene, such as saved coins, sound objects
 * and the carried spaceship, then registers the scene with `build` as its builder and loads it.
 * `build` adds the children of the world root in a fixed order, given by the numbers in its
 * comments, then makes the managers and connects them to what was built. Much of the result is
 * kept in the fixture's members, where tests and later building steps reach it. Once the scene is
 * loaded, a callback fills in the missions and the start point.
 */
#include "tests/game/flight/flight_fixture.h"
#include "game/core/flight_context.h"

#include "game/missions/planet_manager.h"

namespace flight_test {

namespace {

// The position is set after the parent is given, so `local` is measured from the parent and not
// from the world's origin.
SceneObject& child(engine::Engine& e, SceneObject& parent, const std::string& name, Vec3 local = {}) {
  SceneObject& o = e.createObject(name, &parent);
  o.setLocalPosition(local);
  return o;
}

// The carried spaceship as the workshop builds it.
SceneObject& buildSpaceship(engine::Engine& e, const FlightOptions& options) {
  SceneObject& ship = e.createObject("Spaceship");
  ship.setTag("Spaceship");
  // Position, tilt and size all differ from the defaults, so a change the flight makes to them can
  // be seen.
  ship.setPosition({5, 90, 0});
  ship.setLocalEulerAngles({0, 0, 30});
  ship.setLocalScale({2, 2, 2});
  // The ship's children come in the order Exhaust, SideRockets, Tank, LaunchEffect, Anchors.
  // Inserting one in between shifts the index of those after it.
  SceneObject& exhaust = child(e, ship, "Exhaust");
  for (int i = 0; i < 2; ++i) {
    SceneObject& effect = child(e, exhaust, "Fire" + std::to_string(i));
    effect.addComponent<engine::ParticleEffect>();
    child(e, effect, "Sparks").addComponent<engine::ParticleEffect>();
  }
  SceneObject& sideRockets = child(e, ship, "SideRockets");
  for (int i = 0; i < 2; ++i) {
    SceneObject& side = child(e, sideRockets, "Side" + std::to_string(i));
    // Both side rockets are built whatever the option says, and it only switches them on or off.
    // Their flames start switched off in either case.
    side.setActive(options.sideRockets);
    child(e, side, "Flame").setActive(false);
  }
  child(e, ship, "Tank");
  child(e, ship, "LaunchEffect");
  SceneObject& anchors = child(e, ship, "Anchors");
  child(e, anchors, "LeftAnchor", kAnchorLeft);
  child(e, anchors, "RightAnchor", kAnchorRight);
  // Only y is given a target. The climb from 90 to 400 takes 20 seconds, so it is still under way
  // when the flight scene loads.
  if (options.launchTween) engine::tween::moveTo(ship, {.y = 400}, {.time = 20});
  // The ship is made before the scene is loaded and has to be kept through that load.
  e.dontDestroyOnLoad(ship);
  return ship;
}

}  // namespace

void FlightTest::startFlight(const FlightOptions& options) {
  // A negative balance leaves the saved value unwritten, while zero is written as a real balance.
  if (options.coinBalance >= 0) engine.prefs().setInt("collectedCoin", options.coinBalance);
  if (options.audioSettings) {
    SceneObject& settings = engine.createObject("SoundAndMusic");
    engine.createObject("Music", &settings);
    SceneObject& s = engine.createObject("Sound", &settings);
    s.addComponent<engine::AudioSource>();
    s.addComponent<SoundManager>().sounds = testing_support::numberedClips("sound", 19);
    SceneObject& o = engine.createObject("Other", &settings);
    o.addComponent<engine::AudioSource>();
    o.addComponent<OtherSounds>().sounds = testing_support::numberedClips("other", 18);
    engine.dontDestroyOnLoad(settings);
    sound = &s;
    other = &o;
  }
  if (options.spaceship) spaceship = &buildSpaceship(engine, options);

  // The options are captured by value because the builder stays registered after this call
  // returns, when the caller's reference may no longer be valid. Loading the scene again builds a
  // new world and points the fixture's members at it.
  engine.registerScene("Space Scene", [this, options](engine::Engine&) { build(options); });
  engine.registerScene("Menu", [](engine::Engine& e) { e.createObject("MenuRoot"); });
  // The saved start point lands in the progress record after it was loaded, before the flight starts.
  const std::optional<Vec2> start = options.startPoint;
  const int missionIndex = options.missionIndex;
  // The callback has to be registered before the scene starts. It runs for other scenes too, and
  // the menu has no managers object of its own, so it does nothing when there is no data manager.
  engine.onSceneLoaded([start, missionIndex](const std::string&) {
    DataManager* data = Managers::DataManager().get();
    if (!data) return;
    // Nine missions, each to its own object, as the game's list has them.
    data->gamePrefs.missions = std::make_shared<std::vector<MissionType>>(9);
    // Counted in the order in which `build` adds the solar system's children, mission 1 has target
    // 4, Venus, and mission 5 has target 1, the second space center. The Sun, 2, and Earth, 5, are
    // no mission's target.
    constexpr int kTargets[] = {0, 4, 6, 3, 7, 1, 8, 9, 10};
    for (size_t j = 0; j < 9; ++j) (*data->gamePrefs.missions)[j].missionSpaceObjectsChildIndex = kTargets[j];
    // The mission is set whether or not a start point was given. The saved x and y are touched
    // only when there is one.
    data->gamePrefs.missionIndex = missionIndex;
    if (!start) return;
    data->gamePrefs.x = start->x;
    data->gamePrefs.y = start->y;
  });
  ASSERT_TRUE(engine.startWithScene("Space Scene"));
  // One frame runs here, so a test begins with the scene already started.
  engine.runFrame(kFrame);
}

SceneObject& FlightTest::slidingElement(SceneObject& parent, SceneObject& markers, const std::string& name, Vec3 at,
                                        bool withButton) {
  SceneObject& element = child(engine, parent, name, at);
  element.addComponent<engine::RectTransform>(Vec2{80, 80});
  if (withButton) element.addComponent<engine::Button>().setInteractable(false);
  auto& places = element.addComponent<UIElementsAnimationPositions>();
  // The start marker shares the element's own place and the final one lies `kSlideDown` away. The
  // markers' parent sits at the canvas's origin, so the same local numbers mean the same place for
  // both.
  places.startPosition = &child(engine, markers, name + "Start", at);
  places.finalPosition = &child(engine, markers, name + "Final", at + kSlideDown);
  // The element starts hidden, and its button, if it has one, starts unable to take clicks, so the
  // game has to switch on both.
  element.setActive(false);
  return element;
}

SceneObject& FlightTest::addContact(const std::string& name, int id, Vec3 at, bool trigger) {
  SceneObject& o = engine.createObject(name);
  o.setPosition(at);
  o.addComponent<ID>(id);
  // A trigger contact is a small circle that reports overlap without blocking. Otherwise the
  // contact is a solid box, two units a side, that the rocket can hit.
  if (trigger) {
    auto& area = o.addComponent<engine::CircleCollider>();
    area.setRadius(0.5f);
    area.setTrigger(true);
  } else {
    o.addComponent<engine::BoxCollider>().setSize({2, 2});
  }
  return o;
}

void FlightTest::build(const FlightOptions& /*options*/) {
  engine::Engine& e = engine;
  SceneObject& root = e.createObject("World");
  // The registry is added before its text exists, and the return label is filled in once the HUD
  // is built.
  auto& registry = root.addComponent<SceneObjects>();
  world = &root;

  // 0: the camera rig with the flight camera.
  SceneObject& rig = child(e, root, "CameraRig");
  SceneObject& cam = child(e, rig, "Main Camera", {0, 0, -27});
  auto& view = cam.addComponent<engine::Camera>();
  view.setMainCamera(true);
  view.setOrthographicSize(20);
  auto& follower = cam.addComponent<CameraFollower>();
  child(e, cam, "Celebration0").setActive(false);
  child(e, cam, "Celebration1").setActive(false);
  cameraRig = &rig;
  cameraObject = &cam;

  // 1: the rocket, switched on when the flight places it.
  SceneObject& ship = child(e, root, "Rocket");
  auto& body = ship.addComponent<engine::Rigidbody>();
  // Collisions may push the rocket but not turn it.
  body.setFreezeRotation(true);
  ship.addComponent<engine::BoxCollider>().setSize({1, 2});
  // The rocket has two colliders: a solid box of 1 by 2 and this larger trigger around it. The
  // box's corners lie about 1.12 from the center, so the radius of 1.5 covers it fully.
  auto& area = ship.addComponent<engine::CircleCollider>();
  area.setRadius(1.5f);
  area.setTrigger(true);
  auto& thrusterSound = ship.addComponent<engine::AudioSource>();
  thrusterSound.setClip(std::make_shared<engine::AudioClip>(engine::AudioClip{"thruster", 2.0f, {}}));
  thrusterSound.setLoop(true);
  thrusterSound.setVolume(0);
  auto& pc = ship.addComponent<PlayerController>();
  pc.velocity = 10;
  pc.velocityMax = 10;
  for (const char* name : {"LeftThruster", "RightThruster"}) {
    auto& effect = child(e, ship, name).addComponent<engine::ParticleEffect>();
    effect.playOnAwake = false;
  }
  child(e, ship, "Hull");
  child(e, ship, "Spare");
  auto& sensor = child(e, ship, "LandingSensor").addComponent<engine::CapsuleCollider>();
  sensor.setTrigger(true);
  child(e, ship, "SlotFiller").addComponent<ObstacleActivater>();
  // The thrusters are found by index, so they must stay the first two children made for the
  // rocket. A child added before them would leave these references pointing at the wrong objects.
  pc.leftThruster = ship.child(0)->getComponent<engine::ParticleEffect>();
  pc.rightThruster = ship.child(1)->getComponent<engine::ParticleEffect>();
  ship.setActive(false);
  // Despite its name, this field takes the object to follow, which is the rocket and not a camera.
  follower.mainCamera = &ship;
  rocket = &ship;

  // 2: the HUD canvas.
  SceneObject& hud = child(e, root, "MainCanvas");
  hud.addComponent<engine::Canvas>();
  SceneObject& markers = child(e, hud, "Markers");
  topPanel = &slidingElement(hud, markers, "TopPanel", {0, 8, 0}, false);
  pauseButton = &slidingElement(hud, markers, "PauseButton", {-10, 8, 0}, true);
  miniMapButton = &slidingElement(hud, markers, "MiniMapButton", {10, 8, 0}, true);
  turboButton = &slidingElement(hud, markers, "TurboButton", {10, -8, 0}, true);
  child(e, *turboButton, "TurboMark").addComponent<engine::Image>();
  leftButton = &slidingElement(hud, markers, "Left", {-10, -8, 0}, true);
  rightButton = &slidingElement(hud, markers, "Right", {-6, -8, 0}, true);
  miniMapClose = &slidingElement(hud, markers, "MiniMapClose", {0, -8, 0}, true);
  // The loop goes through the addresses of the two members, so comparing the address picks the
  // name. Each panel starts switched off and with no width or height, so showing it takes both
  // activation and scaling.
  for (Ref<SceneObject>* panel : {&pausePanel, &gameOverPanel}) {
    SceneObject& p = child(e, hud, panel == &pausePanel ? "PausePanel" : "GameOverPanel");
    p.setLocalScale({0, 0, 1});
    p.setActive(false);
    *panel = &p;
  }
  // This needs the loop above to have run, since it hangs the coin text under the game-over panel.
  auto& gameOverCoins = child(e, *gameOverPanel, "GameOverCoins");
  gameOverCoins.addComponent<engine::Text>();
  auto& coinText = child(e, hud, "CoinText").addComponent<engine::Text>();
  auto& radio = child(e, hud, "RadioGauge").addComponent<engine::Image>();
  radio.setType(engine::ImageType::Filled);
  scaleImage = &child(e, hud, "GaugeFrame");
  auto& turbo = child(e, hud, "TurboGauge").addComponent<engine::Image>();
  auto& bar = child(e, hud, "DistanceBar", {0, 6, 0}).addComponent<engine::Image>();
  distanceBar = &bar.object();
  auto& icon = child(e, hud, "DistanceRocket").addComponent<engine::Image>();
  distanceIcon = &icon.object();
  auto& label = child(e, hud, "ReturnLabel").addComponent<engine::Text>();
  registry.text = &label;
  zoomEffect = &child(e, hud, "ZoomEffect");
  zoomEffect->setActive(false);
  canvas = &hud;

  // 3: the solar system.
  SceneObject& solar = child(e, root, "SolarSystem");
  solar.addComponent<SpaceObjects>();
  const char* names[] = {"SpaceCenter1", "SpaceCenter2", "Sun",    "Mercury", "Venus",  "Earth",
                         "Mars",         "Jupiter",      "Saturn", "Uranus",  "Neptune"};
  for (int i = 0; i < 11; ++i) {
    // Places run along a slanted line: Mercury, index 3, comes to (0, 20) and Neptune, index 10,
    // to (700, 300). The two space centers and Earth then get fixed places that tests can refer
    // to.
    Vec3 at{100.0f * static_cast<float>(i) - 300, 40.0f * static_cast<float>(i) - 100, 0};
    if (i == 0) at = kSpaceCenterOne;
    if (i == 1) at = kSpaceCenterTwo;
    if (i == 5) at = kEarth;
    SceneObject& planet = child(e, solar, names[i], at);
    child(e, planet, "Label");
    child(e, planet, "Surface");
    SceneObject& trigger = child(e, planet, "ArrivalTrigger");
    auto& arrival = trigger.addComponent<engine::CircleCollider>();
    arrival.setRadius(3);
    arrival.setTrigger(true);
    // Only the two space centers, indices 0 and 1, are marked as check points.
    if (i != 5) trigger.addComponent<MissionChecker>().checkPoint = i < 2;  // Earth's is its landing zone
    child(e, planet, "Zone").addComponent<PlanetManager>();
  }
  solarSystem = &solar;

  // 4: the mission-complete canvas.
  child(e, root, "MissionCompletedCanvas").setActive(false);

  // The managers object, after the world root.
  SceneObject& m = e.createObject("Managers");
  m.addComponent<Managers>();
  auto& game = m.addComponent<GameManager>();
  m.addComponent<MissionManager>();
  m.addComponent<MiniMapManager>();
  auto& hudManager = m.addComponent<UIManager>();
  m.addComponent<DataManager>();
  auto& pinch = m.addComponent<PinchZoom>();
  m.addComponent<engine::AudioSource>();
  m.addComponent<SoundManager>();
  m.addComponent<OrboAnimationManager>();
  managers = &m;

  auto& distanceLabel = e.createObject("DistanceLabel").addComponent<engine::Text>();

  // The game manager gets the rig, the camera's parent, while the follower and the pinch zoom work
  // with the camera object itself.
  game.cam = &rig;
  game.scaleImage = scaleImage.get();
  game.radioDistanceFillImage = &radio;
  game.turboFillImage = &turbo;
  game.distanceFillImage = &bar;
  game.distanceRocket = &icon;
  game.cameraFollower = &follower;
  game.coinText = &coinText;
  game.textMesh = &distanceLabel;
  // The rocket's controller was built before the game manager existed, so this link can only be
  // made here.
  pc.gameManager = &game;

  hudManager.ingameMenuTopPanel = topPanel.get();
  hudManager.ingameMenuPauseButton = pauseButton.get();
  hudManager.ingameMiniMapButton = miniMapButton.get();
  hudManager.ingameTurboButton = turboButton.get();
  hudManager.left = leftButton.get();
  hudManager.right = rightButton.get();
  hudManager.miniMapMenuCloseButton = miniMapClose.get();
  hudManager.pausePanel = pausePanel.get();
  hudManager.gameOverPanel = gameOverPanel.get();
  hudManager.gameOverCoinText = &gameOverCoins;

  // The zoom takes the camera component, whose size it changes, and the effect object, which was
  // left switched off above.
  pinch.camera = &view;
  pinch.effect = zoomEffect.get();
}

}  // namespace flight_test
