/*
 * Builds a whole workshop out of plain scene objects, so that the tests can drive the real
 * controllers without a screen. open() first writes the saved files and the balance, then starts
 * an engine whose scene builder creates the objects, has them wired together and keeps references
 * to them in the fixture. Tests act on those controllers, let time pass and read the outcome
 * through the small query methods, which find things by child index or object name. The order in
 * which children are created is therefore part of the contract. close() destroys the engine, and
 * with it the scene those query methods read.
 */
#include "tests/game/workshop/workshop_fixture.h"

#include "game/audio/other_sounds.h"
#include "game/audio/sound_manager.h"
#include "content/space_builder_scene.h"
#include "engine/art.h"
#include "engine/media.h"
#include "engine/tween.h"
#include "save/data_manager.h"
#include "save/workshop_files.h"
#include "game/workshop/spaceship_layout.h"

namespace workshop_test {
namespace {

// A sprite with just a name and no picture data. The name is its asset path, which is how
// sideRocketSprite() and tankSprite() tell which part is shown.
std::shared_ptr<engine::Sprite> namedSprite(const std::string& path) {
  auto s = std::make_shared<engine::Sprite>();
  s->name = path;
  return s;
}

// The position is relative to the parent. Children are appended, so the order of these calls
// decides the child indices.
SceneObject& child(SceneObject& parent, const std::string& name, engine::Vec3 at = {}) {
  SceneObject& o = parent.engine().createObject(name, &parent);
  o.setLocalPosition(at);
  return o;
}

// A spaceship prefab with the child layout the workshop and the flight read.
void buildSpaceship(SceneObject& root) {
  root.setTag("Spaceship");
  // Exhaust, SideRockets, Tank, LaunchEffect, Anchors: the code finds these by their
  // SpaceshipChild index, so a new child belongs at the end.
  SceneObject& exhaust = child(root, "Exhaust");
  for (int i = 0; i < 2; ++i) child(exhaust, "Jet" + std::to_string(i)).addComponent<engine::ParticleEffect>();
  SceneObject& sides = child(root, "SideRockets");
  for (int i = 0; i < 2; ++i) {
    SceneObject& side = child(sides, "Side" + std::to_string(i));
    side.addComponent<engine::SpriteRenderer>();
    // The side rockets and the tank start hidden, as on a ship without either. The workshop shows
    // them once a part is fitted or previewed.
    side.setActive(false);
  }
  SceneObject& tank = child(root, "Tank");
  tank.addComponent<engine::SpriteRenderer>();
  tank.setActive(false);
  child(root, "LaunchEffect").setActive(false);
  child(root, "Anchors");
}

// An item button: highlight, picture, price, padlock.
template <class Item>
Item& itemButton(SceneObject& panel, int id, const Part& part, bool free) {
  SceneObject& b = child(panel, "Item" + std::to_string(id), {static_cast<float>(id), 0, 0});
  child(b, "Highlight").setActive(false);
  child(b, "Picture");
  child(b, "Price");
  // Just the free parts start without a padlock. The padlocks of owned parts start visible too, so
  // a test that finds one gone knows that the workshop took it away.
  child(b, "Lock").setActive(!free);
  auto& item = b.addComponent<Item>();
  item.itemID = id;
  item.itemName = "part " + std::to_string(id);
  item.value = part.value;
  item.power = part.power;
  return item;
}

}  // namespace

// Everything stored must be in place before the engine starts the scene, because the controllers
// read it as they start. Tests that need other data pass it in the options rather than change
// files afterwards.
void WorkshopTest::open(const WorkshopOptions& options) {
  const std::string path = dataPath();
  if (options.saved) workshop_files::saveSpaceship(path, *options.saved);
  // With nothing owned, no list is written at all, so the workshop opens as it would for a new
  // player.
  if (!options.owned.empty()) {
    ItemList list;
    for (const ItemRecord& r : options.owned) list.add(r);
    workshop_files::saveItemsToList(path, list);
  }
  engine::EngineConfig config;
  config.dataDirectory = dir.path();
  engine = std::make_unique<engine::Engine>(config);
  // A negative number leaves the balance unset, which is not the same as a stored balance of 0.
  if (options.coins >= 0) engine->prefs().setInt("collectedCoin", options.coins);

  auto& assets = engine->assets();
  for (int id = 1; id <= 3; ++id) assets.addPrefab("Spaceships/Spaceship" + std::to_string(id), buildSpaceship);
  for (int id = 1; id <= 2; ++id) {
    assets.add("Rockets/rocket" + std::to_string(id), namedSprite("Rockets/rocket" + std::to_string(id)));
    assets.add("Tanks/tank" + std::to_string(id), namedSprite("Tanks/tank" + std::to_string(id)));
  }
  auto db = std::make_shared<MissionDatabase>();
  // Three default missions, so the indices 0 to 2 are missions and 3 means that all are done.
  db->missions = std::make_shared<std::vector<MissionType>>(3);
  assets.add(kMissionDatabaseAsset, db);

  // The options are captured by copy because the engine keeps the builder after open() has
  // returned, when the caller's object may be gone.
  engine->registerScene("SpaceBuilder", [this, options](engine::Engine& e) {
    if (options.audio) {
      SceneObject& audio = e.createObject("SoundAndMusic");
      child(audio, "Music");
      SceneObject& sound = child(audio, "Sound");
      sound.addComponent<engine::AudioSource>();
      // 19 clips give the ids 0 to 18. The clips are numbered so that a test can tell from the
      // record which one was started.
      sound.addComponent<SoundManager>().sounds = testing_support::numberedClips("sound", 19);
      SceneObject& other = child(audio, "Other");
      other.addComponent<engine::AudioSource>();
      // 18 clips give the ids 0 to 17: the button sounds use 0 to 7, and the side rocket and tank
      // panels use 16 and 17.
      other.addComponent<OtherSounds>().sounds = testing_support::numberedClips("other", 18);
    }
    SceneObject& root = e.createObject("Workshop");
    SceneObject& custom = child(root, "SpaceshipCustomization");
    customization = &custom;
    auto& bodyController = custom.addComponent<SpaceshipBodyController>();
    auto& fireController = custom.addComponent<SpaceshipFireController>();
    // Hulls are the kind in front at the start, so the controllers of the other three kinds begin
    // disabled, here and further down.
    fireController.setEnabled(false);

    // The turntable's centre lies at y -10. The front place is 8 above it, at y -2, and the
    // waiting place 8 below, at y -18. Their angles of 90 and 270 degrees are half a turn apart,
    // so half a turn swaps the two.
    SceneObject& circle = child(root, "circlePoint", {0, -10, 0});
    SceneObject& front = child(circle, "currentPoint", {0, 8, 0});
    front.setLocalEulerAngles({0, 0, 90});
    SceneObject& back = child(circle, "waitPoint", {0, -8, 0});
    back.setLocalEulerAngles({0, 0, 270});
    circlePoint = &circle;

    SceneObject& in = child(root, "INPoint", {5, 0, 0});
    SceneObject& out = child(root, "OUTPoint", {40, 0, 0});
    inPoint = &in;
    outPoint = &out;
    // The panels share a parent with INPoint and OUTPoint, so equal local positions are equal
    // world positions too. Tests can compare the panel in front with inPoint exactly.
    SceneObject& hulls = child(root, "SpaceshipPanel", in.localPosition());
    SceneObject& colours = child(root, "FirePanel", out.localPosition());
    SceneObject& sides = child(root, "RocketPanel", out.localPosition());
    SceneObject& fuel = child(root, "TankPanel", out.localPosition());
    bodyPanel = &hulls;
    firePanel = &colours;
    rocketPanel = &sides;
    tankPanel = &fuel;
    // The first hull and the first colour are free. Side rockets and tanks have no free part, so a
    // new player flies without them.
    for (int i = 0; i < 3; ++i) itemButton<_BodyItem>(hulls, i + 1, kHulls[i], i == 0);
    for (int i = 0; i < 3; ++i) itemButton<_FireItem>(colours, i + 1, kColours[i], i == 0).itemColorID = kColourIds[i];
    for (int i = 0; i < 2; ++i) itemButton<_RocketItem>(sides, i + 1, kRockets[i], false);
    for (int i = 0; i < 2; ++i) itemButton<_TankItem>(fuel, i + 1, kTanks[i], false);

    // priceShown() reaches the price through this layout: PriceTag is the third child and its
    // label the second child of the tag. Moving one of them breaks the lookup.
    SceneObject& buy = child(root, "BuyPanel");
    child(buy, "Back");
    child(buy, "BuyButton");
    SceneObject& tag = child(buy, "PriceTag");
    child(tag, "Coin");
    child(tag, "Price").addComponent<engine::Text>("0");
    child(buy, "Blocker").setActive(false);
    buy.setActive(false);
    buyPanel = &buy;
    SceneObject& transaction = child(root, "TransactionPanel");
    child(transaction, "Card");
    transaction.setActive(false);
    transactionPanel = &transaction;
    SceneObject& kinds = child(root, "ControllerPanel");
    controllerPanel = &kinds;
    // The same order as the panels and as the kinds of switchTo(): hulls, colours, side rockets,
    // tanks.
    const char* names[] = {"spaceshipChooser", "smokeChooser", "rocketChooser", "tankChooser"};
    for (int i = 0; i < 4; ++i) {
      SceneObject& c = child(kinds, names[i]);
      // The chooser of the hulls starts unusable because their panel is already in front.
      c.addComponent<engine::Button>().setInteractable(i != 0);
      chooser[i] = &c;
    }
    playGame = &child(root, "playGame");
    SceneObject& coins = child(root, "CoinText");
    coins.addComponent<engine::Text>();
    // The shake for a refused purchase. It runs for half a second, long enough for a second try
    // one frame later to find it still running.
    auto& shake = coins.addComponent<engine::TweenEvent>();
    shake.kind = engine::TweenKind::Shake;
    shake.axes = {.x = 0.2f};
    shake.params.time = 0.5f;
    coinLabel = &coins;

    SceneObject& managers = child(root, "Managers");
    auto& m = managers.addComponent<SpaceshipMarketController>();
    auto& l = managers.addComponent<SpaceshipLoader>();
    auto& r = managers.addComponent<SpaceshipRocketController>();
    auto& t = managers.addComponent<SpaceshipTankController>();
    r.setEnabled(false);
    t.setEnabled(false);
    auto& p = managers.addComponent<SpaceshipPower>();
    auto& u = managers.addComponent<SpaceshipUIController>();
    auto& data = managers.addComponent<DataManager>();
    SceneObject& alertObject = child(root, "UpgradeAlert");
    auto& a = alertObject.addComponent<UpgradeAlert>();
    alertPanel = &alertObject;

    SceneObject& bar = child(root, "PowerBar");
    auto& fill = bar.addComponent<engine::Image>();
    fill.setFillAmount(0);
    // The wiring takes references, so it comes after every object and component it names has been
    // created.
    content::wireWorkshop({.market = m,
                           .loader = l,
                           .bodyController = bodyController,
                           .fireController = fireController,
                           .rocketController = r,
                           .tankController = t,
                           .power = p,
                           .ui = u,
                           .alert = a,
                           .progress = data,
                           .panels = {&hulls, &colours, &sides, &fuel},
                           .choosers = {chooser[0].get(), chooser[1].get(), chooser[2].get(), chooser[3].get()},
                           .circlePoint = circle,
                           .currentPoint = front,
                           .waitPoint = back,
                           .inPoint = in,
                           .outPoint = out,
                           .buyPanel = buy,
                           .controllerPanel = kinds,
                           .transactionPanel = transaction,
                           .playButton = *playGame.get(),
                           .alertPanel = alertObject,
                           .coinText = *coins.getComponent<engine::Text>(),
                           .levelText = child(root, "Level").addComponent<engine::Text>(),
                           .powerText = child(root, "Power").addComponent<engine::Text>(),
                           .powerBar = fill});
    // Set after the wiring, so the thresholds of the test are the ones that count, and before the
    // workshop's first frame.
    p.powerList = options.levels;

    // The references above end with the builder, so the controllers are kept in the fixture for
    // the tests to use.
    market = &m;
    loader = &l;
    body = &bodyController;
    fire = &fireController;
    rockets = &r;
    tanks = &t;
    power = &p;
    ui = &u;
    alert = &a;
  });
  engine->startWithScene("SpaceBuilder");
  // The advice reads the progress a tenth of a second after the workshop opens.
  if (auto* data = engine->findComponent<DataManager>()) data->gamePrefs.missionIndex = options.missionIndex;
  frames(1);
}

// Leaving the workshop for good: the controllers are destroyed with the scene and save on the way
// out. The query methods need the engine, so they must not be called after this.
void WorkshopTest::close() { engine.reset(); }

std::string WorkshopTest::priceShown() const {
  return buyPanel->child(BuyPanelChild::PriceTag)->child(PriceTagChild::Label)->getComponent<engine::Text>()->text();
}

// The kind must be 0 to 3, as it indexes the table directly. The wait of 1.6 s outlasts the panel
// change of 1.5 s, so the new controller is enabled on return. Switching to the kind in front just
// lets the time pass.
void WorkshopTest::switchTo(int kind) {
  static const char* kTypes[] = {"body", "fire", "rocket", "tank"};
  ui->panelSelection(kTypes[kind]);
  seconds(1.6);
}

// Without the audio objects there is no Sound object to find, and the list is empty instead of the
// call failing.
std::vector<int32_t> WorkshopTest::sounds() const {
  SceneObject* o = engine->find("Sound");
  return o ? testing_support::soundIdsStarted(*engine, *o) : std::vector<int32_t>{};
}

std::vector<int32_t> WorkshopTest::others() const {
  SceneObject* o = engine->find("Other");
  return o ? testing_support::soundIdsStarted(*engine, *o) : std::vector<int32_t>{};
}

// The record covers both audio sources, so this empties sounds() and others() together. Without a
// recording there is nothing to clear.
void WorkshopTest::forgetSounds() {
  if (auto* record = engine->service<engine::AudioSystem>().recording()) record->clear();
}

// Both sides have to be on. A ship with one side rocket counts as not shown.
bool WorkshopTest::sideRocketsShown() const {
  SceneObject* holder = spaceship()->child(SpaceshipChild::SideRockets);
  return holder->child(0)->activeSelf() && holder->child(1)->activeSelf();
}

bool WorkshopTest::tankShown() const { return spaceship()->child(SpaceshipChild::Tank)->activeSelf(); }

// Reads the first side only. A renderer without a sprite gives an empty string, so a test can
// compare names without checking for null first.
std::string WorkshopTest::sideRocketSprite() const {
  auto& s = spaceship()->child(SpaceshipChild::SideRockets)->child(0)->getComponent<engine::SpriteRenderer>()->sprite();
  return s ? s->name : "";
}

std::string WorkshopTest::tankSprite() const {
  auto& s = spaceship()->child(SpaceshipChild::Tank)->getComponent<engine::SpriteRenderer>()->sprite();
  return s ? s->name : "";
}

}  // namespace workshop_test
