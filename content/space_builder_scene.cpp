/*
 * Creates the workshop scene's objects, fills the catalogue panels from the table of parts and
 * connects the controls to their controllers. buildSpaceBuilderScene creates the objects first,
 * then hands them to wireWorkshop, which only stores links between them, and adds most click
 * listeners last. One index order runs through the code: hulls, colours, side rockets, tanks;
 * panels, kind buttons, type words and the cast to Kind rely on it. A click reaches its controller
 * through a Ref that is looked up at that moment, so a target that is gone is skipped. UI sizes
 * are in pixels and positions in units, at 100 pixels to the unit.
 */
#include "content/space_builder_scene.h"

#include <string>

#include "content/kit.h"
#include "content/loading_overlay.h"
#include "content/sky.h"
#include "content/sprites.h"
#include "content/workshop_catalogue.h"
#include "content/sound_and_music.h"
#include "engine/camera.h"
#include "engine/engine.h"
#include "engine/media.h"
#include "engine/tween.h"
#include "engine/ui.h"
#include "save/data_manager.h"
#include "game/scenes/scene_loader.h"
#include "game/core/scene_names.h"
#include "game/workshop/buy_button_guard.h"
#include "game/workshop/spaceship_body_controller.h"
#include "game/workshop/spaceship_fire_controller.h"
#include "game/workshop/spaceship_items.h"
#include "game/workshop/spaceship_layout.h"
#include "game/workshop/spaceship_loader.h"
#include "game/workshop/spaceship_market_controller.h"
#include "game/workshop/spaceship_power.h"
#include "game/workshop/spaceship_rocket_controller.h"
#include "game/workshop/spaceship_tank_controller.h"
#include "game/workshop/spaceship_ui_controller.h"
#include "game/workshop/store_effect_controller.h"
#include "game/workshop/upgrade_alert.h"

namespace content {

namespace {

using catalogue::Kind;
using engine::Ref;
using engine::SceneObject;
using engine::Vec2;
using engine::Vec3;

// Ten units from top to bottom; at 16:9 that is 5 * 16 / 9, about 8.89 units to either side.
constexpr float kViewHalfHeight = 5;
// The turntable: a disc low on the left whose top carries the spaceship on show; the mount
// half a turn away waits below the view.
constexpr Vec3 kTurntableCentre{-3.4f, -8.3f, 0};
// With the centre at y -8.3 the upper mount stands at -8.3 + 8.4 = 0.1, near the middle of the
// view, and the lower one at -16.7, far under the bottom edge at -5. Change the radius and the
// centre together, or the spaceship on show moves up or down.
constexpr float kMountRadius = 8.4f;
constexpr float kSpaceshipScale = 1.1f;
// Panels: the one in front sits at the right, the others wait below the view, low enough to stay
// unseen on an upright screen too, where the layout shows whole in the middle.
constexpr Vec3 kPanelIn{3.35f, 0.45f, 0};
// Shares its x with kPanelIn, so a panel going from one to the other moves straight up or down.
constexpr Vec3 kPanelOut{3.35f, -20.0f, 0};
constexpr Vec3 kBottomRow{3.35f, -2.75f, 0};
// Together with the size below this covers x from -6.38 to -3.62 and y from -3.55 to -0.35. The
// launch button begins at x -1.6 and the kind buttons lie further right, so neither is touched.
constexpr Vec3 kBuyPanelAt{-5.0f, -1.95f, 0};
constexpr Vec2 kBuyPanelSize{276, 320};
// The words handed to panelSelection, indexed like the panels. Reordering them alone would make a
// kind button ask for another kind's panel.
constexpr const char* kKindTypes[] = {"body", "fire", "rocket", "tank"};
constexpr const char* kButtonPrefix[] = {"Body", "Fire", "Rocket", "Tank"};

// Calls `fn` with the target of `ref` when a button is clicked, while the target lives.
template <class T, class Fn>
void onClickWithTarget(engine::Button& button, Ref<T> ref, Fn fn) {
  // The listener keeps its own copies of the Ref and of `fn`, so nothing in it points at the
  // builder's local variables, which are gone by the time of a click.
  button.onClick.addListener([ref, fn] {
    if (T* t = ref.get()) fn(*t);
  });
}

// The sprite showing a part: its hull, flame, side rocket or tank.
std::shared_ptr<engine::Sprite> pictureOf(engine::Engine& e, const catalogue::Part& part) {
  const std::string id = std::to_string(part.id);
  // There is no default case, so a compiler can warn when a new Kind is not handled here. The null
  // below is reached just for a value outside the listed kinds.
  switch (part.kind) {
    case Kind::Hull: return spriteNamed(e, "Hull" + id);
    case Kind::Colour: return spriteNamed(e, "Flame" + id);
    case Kind::SideRockets: return e.assets().get<engine::Sprite>("Rockets/rocket" + id);
    case Kind::Tank: return e.assets().get<engine::Sprite>("Tanks/tank" + id);
  }
  return nullptr;
}

// A coin and a number: how every price is shown.
SceneObject& priceTag(engine::Engine& e, SceneObject& parent, const std::string& name, int32_t price, Vec2 size,
                      Vec3 at, float fontSize) {
  auto& tag = imageElement(parent, name, spriteNamed(e, "PriceTag"), size, at).object();
  // The coin takes 80% of the tag's height and sits 0.04 in from the left edge; the number gets
  // the width that remains. For a tag of 240 by 86 the coin is 68.8 across and centred at -(240 -
  // 68.8) / 200 + 0.04 = -0.816, and the label is 171.2 wide, centred at 0.344, so it ends at the
  // tag's right edge, 1.2.
  const float coin = size.y * 0.8f;
  placedAt(PriceTagChild::Coin, imageElement(tag, "Coin", spriteNamed(e, "CoinIcon"), {coin, coin},
                                             {-(size.x - coin) / 200 + 0.04f, 0, 0})
                                    .object());
  placedAt(PriceTagChild::Label, textElement(tag, "Price", std::to_string(price), {size.x - coin, size.y}, fontSize,
                                             {coin / 200, 0, 0}, rgb(255, 235, 140))
                                     .object());
  return tag;
}

// One item button: highlight ring, the part, its price with a coin, a padlock while not owned.
template <class Item>
Item& itemButton(engine::Engine& e, SceneObject& panel, const catalogue::Part& part, int kind, Vec2 size, Vec3 at) {
  // The button is named by kind and id, such as "Tank3". `kind` must be the index of part.kind,
  // because it picks the prefix while the part itself picks the picture.
  auto& button = buttonElement(panel, kButtonPrefix[kind] + std::to_string(part.id), spriteNamed(e, "ItemCard"), size, at);
  SceneObject& b = button.object();
  // The highlight and the picture scale with the shorter edge, so they keep their proportions on
  // both card shapes: a 168 by 180 card gives 168, a 220 by 180 card gives 180.
  const float side = std::min(size.x, size.y);
  placedAt(ItemButtonChild::Highlight,
           imageElement(b, "Highlight", spriteNamed(e, "PartHighlight"), {side * 1.05f, side * 1.05f}).object())
      .setActive(false);
  // Each kind has its own box in the card. With a side of 168 a hull gets about 71 by 118 pixels,
  // with a side of 180 a tank gets 81 by 108.
  const Vec2 picture = part.kind == Kind::Hull ? Vec2{side * 0.42f, side * 0.7f}
                       : part.kind == Kind::Tank ? Vec2{side * 0.45f, side * 0.6f}
                                                 : Vec2{side * 0.32f, side * 0.62f};
  placedAt(ItemButtonChild::Picture, imageElement(b, "Picture", pictureOf(e, part), picture, {0, 0.12f, 0}).object());
  // The tag's centre is 0.3 above the card's lower edge: on a card 180 high that is -0.9 + 0.3 =
  // -0.6, and the 44 pixel tag reaches from -0.82 to -0.38.
  auto& tag = placedAt(ItemButtonChild::Price,
                       priceTag(e, b, "PriceTag", part.price, {size.x * 0.8f, 44}, {0, -size.y / 200 + 0.3f, 0}, 34));
  tag.setActive(part.price > 0);  // the free start shows no price
  // The padlock's centre is 0.3 in from the top right corner, at (0.54, 0.6) on a 168 by 180 card.
  // Whether it shows is decided here from the price alone; what the child has bought is not looked
  // at while building.
  placedAt(ItemButtonChild::Lock,
           imageElement(b, "Lock", spriteNamed(e, "Padlock"), {62, 62}, {size.x / 200 - 0.3f, size.y / 200 - 0.3f, 0})
               .object())
      .setActive(part.price > 0);  // the free hull and colour are the child's from the start

  // Any Item type used here must have these four fields. The fields that differ between kinds,
  // such as resource names and the colour, are filled by the caller from the returned reference.
  auto& item = b.addComponent<Item>();
  item.itemID = part.id;
  item.itemName = part.name;
  item.value = part.price;
  item.power = part.power;
  return item;
}

// A catalogue panel: its own picture is the background, its children are only the item buttons.
SceneObject& cataloguePanel(engine::Engine& e, SceneObject& canvas, const std::string& name, Vec3 at) {
  return imageElement(canvas, name, spriteNamed(e, "CatalogueBack"), {580, 420}, at).object();
}

// Grid places of the buttons of a panel: three columns for six parts, two for four.
Vec3 gridPlace(int index, int count) {
  // Index 4 of 6 is column 1, row 1 and lands at (0, -0.97); index 3 of 4 is also column 1, row 1
  // but lands at (1.25, -0.97), since two columns are centred round 0.5. Six is the most a panel
  // holds: a seventh button would be centred at y -2.92, below the panel's edge at -2.1. The limit
  // of four must agree with the card sizes chosen in buildSpaceBuilderScene.
  const int columns = count > 4 ? 3 : 2;
  const float dx = columns == 3 ? 1.82f : 2.5f, dy = 1.95f;
  const int col = index % columns, row = index / columns;
  return {(static_cast<float>(col) - static_cast<float>(columns - 1) / 2) * dx, 0.98f - static_cast<float>(row) * dy, 0};
}

}  // namespace

// Nothing but assignments, so their order is free, but the objects must exist already and the
// panels and choosers must come in the order hulls, colours, side rockets, tanks.
void wireWorkshop(const WorkshopParts& p) {
  p.market.coinText = &p.coinText;
  p.market.spaceshipPanel = p.panels[0];
  p.market.transactionPanel = &p.transactionPanel;
  p.market.buyPanel = &p.buyPanel;
  p.market.controllerPanel = &p.controllerPanel;
  p.market.firePanel = p.panels[1];
  p.market.rocketPanel = p.panels[2];
  p.market.tankPanel = p.panels[3];
  p.market.playButton = &p.playButton;

  p.bodyController.currentPoint = &p.currentPoint;
  p.bodyController.waitPoint = &p.waitPoint;
  p.bodyController.circlePoint = &p.circlePoint;
  p.bodyController.buyPanel = &p.buyPanel;
  p.bodyController.controllerPanel = &p.controllerPanel;
  p.bodyController.UIController = &p.ui;
  p.bodyController.bodyPanel = p.panels[0];
  p.bodyController.playGame = &p.playButton;

  // chooserController is the body controller, for this controller and for the rocket and tank ones
  // below; it has nothing to do with the kind buttons in p.choosers.
  p.fireController.chooserController = &p.bodyController;
  p.fireController.buyPanel = &p.buyPanel;
  p.fireController.controllerPanel = &p.controllerPanel;
  p.fireController.UIController = &p.ui;
  p.fireController.playGame = &p.playButton;

  // Rockets and tanks share a base class, so their common links are set through it. The casts are
  // needed because a braced list of two different pointer types has no single element type to loop
  // over.
  for (SpaceshipPartController* part :
       {static_cast<SpaceshipPartController*>(&p.rocketController), static_cast<SpaceshipPartController*>(&p.tankController)}) {
    part->chooserController = &p.bodyController;
    part->buyPanel = &p.buyPanel;
    part->controllerPanel = &p.controllerPanel;
    part->playGame = &p.playButton;
  }
  p.rocketController.rocketPanel = p.panels[2];
  p.tankController.tankPanel = p.panels[3];

  p.power.levelTxt = &p.levelText;
  p.power.powerTxt = &p.powerText;
  p.power.powerBar = &p.powerBar;
  p.power.bodyPanel = p.panels[0];
  p.power.firePanel = p.panels[1];
  p.power.rocketPanel = p.panels[2];
  p.power.tankPanel = p.panels[3];

  // A kind button and the panel it brings in have the same index; mixing the indices here would
  // pair a button with the wrong panel.
  p.ui.spaceshipChooser = p.choosers[0];
  p.ui.spaceshipPanel = p.panels[0];
  p.ui.smokeChooser = p.choosers[1];
  p.ui.smokePanel = p.panels[1];
  p.ui.rocketChooser = p.choosers[2];
  p.ui.rocketPanel = p.panels[2];
  p.ui.tankChooser = p.choosers[3];
  p.ui.tankPanel = p.panels[3];
  p.ui.INPoint = &p.inPoint;
  p.ui.OUTPoint = &p.outPoint;

  // This is the whole advice panel, not its small close button, which is connected by a click
  // listener in buildSpaceBuilderScene.
  p.alert.button = &p.alertPanel;
  p.alert.dm = &p.progress;
}

// The order matters in places: parents come before their children, children found by index are
// created in their enum's order, and wireWorkshop runs once the objects it links exist. The
// objects belong to the scene; the references and pointers held here are just for the time of
// building.
void buildSpaceBuilderScene(engine::Engine& e) {
  buildSoundAndMusic(e);  // for a start in this scene; after the menu the menu's one stays
  auto& cameraObject = sky::camera(e, {0, 0}, kViewHalfHeight);
  // The spaceship stands beside the panels at any screen shape: the view keeps the layout's width.
  cameraObject.getComponent<engine::Camera>()->setMinimumHalfWidth(kViewHalfHeight * 16 / 9);
  sky::stars(e, {0, 0}, {12, 6}, 55, 4);

  auto& progress = e.createObject("WorkshopProgress").addComponent<DataManager>();

  // ---- the turntable and the spaceship on show ----
  auto& circlePoint = e.createObject("circlePoint");
  circlePoint.setPosition(kTurntableCentre);
  // Under the exhaust, which particle effects draw at order 0.
  spriteChild(circlePoint, "Disc", spriteNamed(e, "Turntable"), {}, -1);
  // The two mounts are children of the disc, so turning circlePoint by 180 degrees swaps them.
  // Their own angles differ by 180 too: after a half turn the waiting mount stands at 270 + 180 =
  // 450, the same as 90, so its spaceship arrives facing as the former one did.
  auto& currentPoint = child(circlePoint, "currentPoint", {0, kMountRadius, 0});
  currentPoint.setLocalEulerAngles({0, 0, 90});
  currentPoint.setLocalScale({kSpaceshipScale, kSpaceshipScale, 1});
  auto& waitPoint = child(circlePoint, "waitPoint", {0, -kMountRadius, 0});
  waitPoint.setLocalEulerAngles({0, 0, 270});
  waitPoint.setLocalScale({kSpaceshipScale, kSpaceshipScale, 1});

  auto& customization = e.createObject(scenes::kSpaceshipCustomization);
  auto& bodyController = customization.addComponent<SpaceshipBodyController>();
  auto& fireController = customization.addComponent<SpaceshipFireController>();
  // The hull panel is the one in front at the start, so just the body controller begins enabled;
  // the rocket and tank controllers are switched off below for the same reason.
  fireController.setEnabled(false);

  // ---- the interface ----
  auto& canvas = e.createObject("WorkshopCanvas");
  canvas.addComponent<engine::Canvas>(engine::CanvasMode::ScreenSpace).setScaleMode(engine::CanvasScale::Fit);
  // The two points use the very constants the panels are placed with and have the same parent, so
  // a panel moved to either point lands exactly where it would have been built.
  auto& inPoint = child(canvas, "INPoint", kPanelIn);
  auto& outPoint = child(canvas, "OUTPoint", kPanelOut);

  // Tapping the spaceship sends sparkles round it.
  auto& tapArea = element(canvas, "SpaceshipTapArea", {200, 420}, {-2.45f, 0.3f, 0}).addComponent<engine::Button>();

  std::array<SceneObject*, 4> panels;
  const char* panelNames[] = {"SpaceshipPanel", "FirePanel", "RocketPanel", "TankPanel"};
  // Panel 0, the hulls, starts in view. This agrees with kind button 0 starting as the one that
  // cannot be pressed.
  for (int k = 0; k < 4; ++k) panels[k] = &cataloguePanel(e, canvas, panelNames[k], k == 0 ? kPanelIn : kPanelOut);

  // While a part not owned is on show the kind buttons hide and the buy panel comes under the
  // spaceship, where no button stands: a finger on its way to a kind button or to the launch
  // never lands on "buy".
  auto& buyPanel = imageElement(canvas, "BuyPanel", spriteNamed(e, "CatalogueBack"), kBuyPanelSize, kBuyPanelAt).object();
  // Cancel covers x from -1.3 to -0.26 and buy from -0.18 to 1.22, so the two leave a gap of 0.08.
  // Making either button larger needs a new position as well.
  auto& cancel = buttonElement(buyPanel, "CancelButton", spriteNamed(e, "ButtonClose"), {104, 104}, {-0.78f, -0.6f, 0});
  auto& buy = buttonElement(buyPanel, "BuyButton", spriteNamed(e, "BuyButton"), {140, 140}, {0.52f, -0.6f, 0});
  buy.object().addComponent<BuyButtonGuard>();
  imageElement(buy.object(), "Coin", spriteNamed(e, "CoinIcon"), {80, 80});
  // The price tag and the blocker are tied to BuyPanelChild places, so a new child of this panel
  // belongs after them; one added earlier would shift their indices. The price reads 0 because no
  // part has been chosen yet.
  placedAt(BuyPanelChild::PriceTag, priceTag(e, buyPanel, "PriceTag", 0, {240, 86}, {0, 0.85f, 0}, 54));
  // As large as the panel, so while active it covers both cancel and buy. Its button has no
  // listener, which is why a tap on it does nothing.
  auto& blocker = placedAt(BuyPanelChild::InputBlocker, element(buyPanel, "InputBlocker", kBuyPanelSize));
  blocker.addComponent<engine::Button>();  // swallows taps while the turntable turns
  blocker.setActive(false);
  buyPanel.setActive(false);

  auto& controllerPanel = element(canvas, "ControllerPanel", {580, 170}, kBottomRow);
  const char* chooserNames[] = {"spaceshipChooser", "smokeChooser", "rocketChooser", "tankChooser"};
  // The first part of each kind serves as the picture of its button, in the order of the panels.
  const std::shared_ptr<engine::Sprite> kindPictures[] = {spriteNamed(e, "Hull1"), spriteNamed(e, "Flame1"),
                                                          e.assets().get<engine::Sprite>("Rockets/rocket1"),
                                                          e.assets().get<engine::Sprite>("Tanks/tank1")};
  const Vec2 kindPictureSizes[] = {{52, 88}, {48, 80}, {34, 76}, {52, 70}};
  std::array<SceneObject*, 4> choosers;
  for (int k = 0; k < 4; ++k) {
    // The centres are -2.04, -0.68, 0.68 and 2.04. Buttons 1.32 wide at steps of 1.36 leave gaps
    // of 0.04, and the outer edges at 2.7 stay inside the row's half width of 2.9.
    auto& b = buttonElement(controllerPanel, chooserNames[k], spriteNamed(e, "KindButton"), {132, 132},
                            {-2.04f + 1.36f * static_cast<float>(k), 0, 0});
    imageElement(b.object(), "Picture", kindPictures[k], kindPictureSizes[k]);
    // The button of the panel already in front starts disabled, the other three can be pressed.
    b.setInteractable(k != 0);
    choosers[k] = &b.object();
  }

  // The way to the launch: a big rocket.
  auto& play = buttonElement(canvas, "playGame", spriteNamed(e, "PlayButton"), {200, 200}, {-0.6f, -2.5f, 0});
  imageElement(play.object(), "Rocket", spriteNamed(e, "PlayRocket"), {150, 150});
  play.object().addComponent<engine::AnimationController>(motion("PlayPulse", engine::ProceduralMotion::Pulse, 0.06f, 0.8f));

  auto& back = buttonElement(canvas, "BackButton", spriteNamed(e, "ButtonHome"), {110, 110}, {-5.75f, 3.0f, 0});

  // The balance: a coin and the number; it shakes when the coins are not enough.
  auto& balance = imageElement(canvas, "Balance", spriteNamed(e, "PriceTag"), {300, 100}, {4.85f, 3.05f, 0}).object();
  imageElement(balance, "Coin", spriteNamed(e, "CoinIcon"), {86, 86}, {-0.95f, 0, 0});
  auto& coinText = textElement(balance, "CoinText", "0", {200, 90}, 64, {0.35f, 0, 0}, rgb(255, 235, 140));
  // The shake sits on the number's own object, so the coin and the frame beside it stay still.
  auto& shake = coinText.object().addComponent<engine::TweenEvent>();
  shake.name = "NotEnoughCoins";
  shake.kind = engine::TweenKind::Shake;
  shake.axes = {.x = 0.12f, .y = 0.04f};
  shake.params.time = 0.6f;

  // The power: a star with the level on it and a bar filling towards the next level.
  auto& powerPanel = element(canvas, "PowerPanel", {420, 110}, {-3.15f, 3.05f, 0});
  imageElement(powerPanel, "LevelStar", spriteNamed(e, "LevelStar"), {120, 120}, {-1.5f, 0, 0});
  auto& levelText = textElement(powerPanel, "LevelText", "1", {100, 80}, 52, {-1.5f, -0.04f, 0}, rgb(120, 60, 20));
  imageElement(powerPanel, "PowerBarFrame", spriteNamed(e, "GaugeFrame"), {280, 50}, {0.55f, 0, 0});
  auto& bar = imageElement(powerPanel, "PowerBar", spriteNamed(e, "GaugeFill"), {264, 36}, {0.55f, 0, 0},
                           rgb(120, 230, 120));
  // The fill amount needs the Filled type to have a meaning. The bar is 16 pixels narrower and 14
  // lower than its frame, which leaves a rim of 8 at the ends and 7 above and below. The quarter
  // set here is a starting look; SpaceshipPower receives the bar through wireWorkshop.
  bar.setType(engine::ImageType::Filled);
  bar.setFillMethod(engine::FillMethod::Horizontal);
  bar.setFillAmount(0.25f);
  auto& powerText = textElement(powerPanel, "PowerText", "0", {120, 40}, 30, {0.55f, 0, 0}, rgb(30, 60, 30));

  // The advice: the guide tells whether the spaceship is strong enough for the next mission.
  auto& alertPanel = imageElement(canvas, "UpgradeAlertPanel", spriteNamed(e, "Panel"), {260, 230}, {-4.95f, 1.15f, 0}).object();
  imageElement(alertPanel, "Guide", spriteNamed(e, "Guide"), {170, 170}, {0, -0.1f, 0});
  auto& closeAlert = buttonElement(alertPanel, "UpgradeAlertClose", spriteNamed(e, "ButtonClose"), {76, 76}, {1.1f, 0.95f, 0});

  // A refused purchase leaves this card up: a coin crossed out. A tap anywhere takes it away.
  auto& transaction = imageElement(canvas, "TransactionPanel", spriteNamed(e, "Dim"), {1600, 900}).object();
  // The button is on the dimmed sheet itself, which is 1600 by 900 and the last child given to the
  // canvas, so it lies over the other controls.
  auto& dismiss = transaction.addComponent<engine::Button>();
  // The card must keep its TransactionPanelChild place, because the buy listener finds it by that
  // index.
  auto& card = placedAt(TransactionPanelChild::Card,
                        imageElement(transaction, "Card", spriteNamed(e, "Panel"), {300, 300}, {0, 0.3f, 0}).object());
  imageElement(card, "Coin", spriteNamed(e, "CoinIcon"), {200, 200});
  imageElement(card, "No", spriteNamed(e, "OffMark"), {240, 240}, {}, rgb(255, 80, 80));
  transaction.setActive(false);

  // ---- the teleporter round the spaceship ----
  auto& store = e.createObject("StoreEffect");
  auto& teleporter = child(store, "Teleporter");
  teleporter.setPosition({kTurntableCentre.x, 0.6f, 0});
  // Looping keeps the sparks coming for as long as the teleporter is active, so it has to be
  // switched off again to end them. It starts inactive.
  sparkBurst(teleporter, rgb(160, 240, 255), 30, true).looping = true;
  teleporter.setActive(false);
  auto& glow = spriteChild(store, "TeleportGlow", spriteNamed(e, "Sparkle"), {kTurntableCentre.x + 1.6f, 2.6f, 0}, 15);
  auto& pop = glow.addComponent<engine::TweenEvent>();
  pop.kind = engine::TweenKind::Shake;
  pop.axes = {.x = 0.3f, .y = 0.3f};
  pop.params.time = 0.8f;
  auto& line = spriteChild(store, "Line", spriteNamed(e, "Sparkle"), {kTurntableCentre.x - 1.7f, 1.8f, 0}, 15);
  auto& effect = store.addComponent<StoreEffectController>();
  effect.teleporter = &teleporter;
  effect.item = &glow;
  effect.line = &line;
  // Set after the rest of the tween because it needs the effect component, which is itself given
  // the glow. When the glow's shake ends, the callback hands the next step back to
  // StoreEffectController.
  pop.params.onComplete = engine::TweenCallback(glow, [ref = Ref<StoreEffectController>(effect)] {
    if (StoreEffectController* s = ref.get()) {
      s->visibleTeleporter();
      s->moveTeleporter();
    }
  });

  // ---- the workshop's components ----
  auto& managers = e.createObject("SpaceshipWorkshop");
  auto& market = managers.addComponent<SpaceshipMarketController>();
  auto& loader = managers.addComponent<SpaceshipLoader>();
  auto& rocketController = managers.addComponent<SpaceshipRocketController>();
  auto& tankController = managers.addComponent<SpaceshipTankController>();
  rocketController.setEnabled(false);
  tankController.setEnabled(false);
  auto& power = managers.addComponent<SpaceshipPower>();
  auto& ui = managers.addComponent<SpaceshipUIController>();
  // Added to the advice panel itself, the same object wireWorkshop sets as its `button`.
  auto& alert = alertPanel.addComponent<UpgradeAlert>();
  auto& sceneLoader = e.createObject("SceneLoader").addComponent<SceneLoader>();
  sceneLoader.canvas = &canvas;

  // The catalogue, from the one table of parts.
  const Ref<SpaceshipBodyController> bodyRef(bodyController);
  const Ref<SpaceshipFireController> fireRef(fireController);
  const Ref<SpaceshipRocketController> rocketRef(rocketController);
  const Ref<SpaceshipTankController> tankRef(tankController);
  const Ref<StoreEffectController> effectRef(effect);
  // The cast needs Kind to count from 0 in the order of the panels. To add a part to a kind,
  // extend the catalogue; a new kind needs another panel, chooser, type word and prefix, and a
  // case below.
  for (int k = 0; k < 4; ++k) {
    const auto parts = catalogue::partsOf(static_cast<Kind>(k));
    const int count = static_cast<int>(parts.size());
    // Three columns at steps of 1.82 leave 0.14 between cards 1.68 wide; two columns at steps of
    // 2.5 leave 0.3 between cards 2.2 wide. Both are 1.8 high, with rows 1.95 apart.
    const Vec2 size = count > 4 ? Vec2{168, 180} : Vec2{220, 180};
    for (int i = 0; i < count; ++i) {
      const catalogue::Part& part = parts[static_cast<size_t>(i)];
      const Vec3 at = gridPlace(i, count);
      SceneObject& panel = *panels[k];
      // The kinds differ in item type, controller and method, so each case repeats the same steps
      // with its own types: build the button, fill the remaining fields, then connect the click.
      switch (part.kind) {
        case Kind::Hull: {
          auto& item = itemButton<_BodyItem>(e, panel, part, k, size, at);
          item.itemResourceName = "Spaceships/Spaceship" + std::to_string(part.id);
          // The click needs two living objects, the item and its controller. Each has its own Ref
          // and check, so losing either one turns the click into nothing.
          const Ref<_BodyItem> itemRef(item);
          onClickWithTarget(*item.object().getComponent<engine::Button>(), bodyRef, [itemRef](SpaceshipBodyController& c) {
            if (_BodyItem* it = itemRef.get()) c.selectSpaceship(*it);
          });
          break;
        }
        case Kind::Colour: {
          auto& item = itemButton<_FireItem>(e, panel, part, k, size, at);
          item.itemColorID = catalogue::colourText(part);
          const Ref<_FireItem> itemRef(item);
          onClickWithTarget(*item.object().getComponent<engine::Button>(), fireRef, [itemRef](SpaceshipFireController& c) {
            if (_FireItem* it = itemRef.get()) c.colorSelection(*it);
          });
          break;
        }
        case Kind::SideRockets: {
          auto& item = itemButton<_RocketItem>(e, panel, part, k, size, at);
          // The same path pictureOf uses for the card's sprite, for example "Rockets/rocket2" for
          // id 2; tanks do likewise. Hulls differ: their card shows "Hull2" while the item names
          // "Spaceships/Spaceship2".
          item.resourceName = "Rockets/rocket" + std::to_string(part.id);
          item.itemCount = 2;
          const Ref<_RocketItem> itemRef(item);
          onClickWithTarget(*item.object().getComponent<engine::Button>(), rocketRef, [itemRef](SpaceshipRocketController& c) {
            if (_RocketItem* it = itemRef.get()) c.rocketSelection(*it);
          });
          break;
        }
        case Kind::Tank: {
          auto& item = itemButton<_TankItem>(e, panel, part, k, size, at);
          item.itemResourceName = "Tanks/tank" + std::to_string(part.id);
          const Ref<_TankItem> itemRef(item);
          onClickWithTarget(*item.object().getComponent<engine::Button>(), tankRef, [itemRef](SpaceshipTankController& c) {
            if (_TankItem* it = itemRef.get()) c.tankSelection(*it);
          });
          break;
        }
      }
    }
  }
  // The entries keep the catalogue's order of levels. The braces fill the fields by position, so a
  // change in the field order of the list's type must be followed here.
  for (const catalogue::Level& level : catalogue::levels())
    power.powerList.push_back({level.base, level.hits, level.hitPower, 0});

  // The names must follow the order in which WorkshopParts declares its members, and since most of
  // them are references, leaving one of those out does not compile.
  wireWorkshop({.market = market,
                .loader = loader,
                .bodyController = bodyController,
                .fireController = fireController,
                .rocketController = rocketController,
                .tankController = tankController,
                .power = power,
                .ui = ui,
                .alert = alert,
                .progress = progress,
                .panels = panels,
                .choosers = choosers,
                .circlePoint = circlePoint,
                .currentPoint = currentPoint,
                .waitPoint = waitPoint,
                .inPoint = inPoint,
                .outPoint = outPoint,
                .buyPanel = buyPanel,
                .controllerPanel = controllerPanel,
                .transactionPanel = transaction,
                .playButton = play.object(),
                .alertPanel = alertPanel,
                .coinText = coinText,
                .levelText = levelText,
                .powerText = powerText,
                .powerBar = bar});

  const Ref<SpaceshipUIController> uiRef(ui);
  // Each listener owns a copy of its type word, so it does not depend on `k` after the loop.
  // Button 2, for example, calls panelSelection("rocket").
  for (int k = 0; k < 4; ++k)
    onClickWithTarget(*choosers[k]->getComponent<engine::Button>(), uiRef,
            [type = std::string(kKindTypes[k])](SpaceshipUIController& c) { c.panelSelection(type); });
  const Ref<SpaceshipMarketController> marketRef(market);
  const Ref<SceneObject> transactionRef(transaction);
  // The panel and its card are switched on before the market is asked, so whatever
  // openTransactionPanel then does to them stands. The other way round, this listener would show
  // again a panel the market had just closed.
  buy.onClick.addListener([marketRef, transactionRef] {
    if (SceneObject* panel = transactionRef.get()) {
      panel->setActive(true);
      if (SceneObject* c = panel->child(TransactionPanelChild::Card)) c->setActive(true);
    }
    if (SpaceshipMarketController* m = marketRef.get()) m->openTransactionPanel();
  });
  // Cancelling concerns both the market and the panels, so the button carries two listeners, and
  // either works without the other's target.
  onClickWithTarget(cancel, marketRef, [](SpaceshipMarketController& m) { m.cancelTransaction(); });
  onClickWithTarget(cancel, uiRef, [](SpaceshipUIController& c) { c.cancelButtonClick(); });
  onClickWithTarget(dismiss, marketRef, [](SpaceshipMarketController& m) { m.closeTransactionPanel(); });
  onClickWithTarget(closeAlert, Ref<UpgradeAlert>(alert), [](UpgradeAlert& a) { a.CloseAlert(); });
  onClickWithTarget(tapArea, effectRef, [](StoreEffectController& s) {
    s.startTeleporter();
    s.flipItem();
  });
  // Both ways out of the workshop, to the launch and to the menu, go through the same SceneLoader.
  const Ref<SceneLoader> sceneLoaderRef(sceneLoader);
  onClickWithTarget(play, sceneLoaderRef, [](SceneLoader& l) { l.loadScene(scenes::kRamp); });
  onClickWithTarget(back, sceneLoaderRef, [](SceneLoader& l) { l.loadScene(scenes::kMenu); });

  // Receives the half height the camera was built with, so a change to kViewHalfHeight reaches
  // both.
  loading::build(cameraObject, kViewHalfHeight);
}

}  // namespace content
