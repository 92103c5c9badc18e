#include "app/spacegame/autopilot.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "game/core/flight_context.h"
#include "game/core/run_context.h"
#include "game/flight/game_manager.h"
#include "game/missions/registries.h"
#include "game/missions/look_at.h"
#include "game/missions/mission_manager.h"
#include "engine/engine.h"
#include "engine/input.h"
#include "engine/preferences.h"
#include "engine/ui.h"
#include "save/data_manager.h"
#include "save/preference_keys.h"
#include "game/workshop/spaceship_items.h"
#include "game/workshop/spaceship_market_controller.h"
#include "game/workshop/spaceship_power.h"
#include "game/world/id.h"

namespace spacegame {

namespace {

constexpr int kSteerFinger = 1;
constexpr float kDeadBand = 6;  // degrees off course the pilot lets pass

// The middle of an on-screen element in window pixels, or none when it is not on a canvas.
std::optional<engine::Vec2> screenCentre(const engine::SceneObject& object) {
  const auto* rect = object.getComponent<engine::RectTransform>();
  const engine::Canvas* canvas = engine::Canvas::of(object);
  if (!rect || !canvas) return std::nullopt;
  const engine::Vec2 c = rect->localCenter();
  return canvas->worldToScreen(object.transformPoint({c.x, c.y, 0}));
}

template <class Offer, class SceneItem, class Record>
void collectOffers(engine::Engine& game, const SpaceshipMarketController& market, const char* chooser, int kind,
                   std::vector<Offer>& out) {
  // From the engine's list of items (hidden ones too), in the order the scene holds them.
  std::vector<SceneItem*> items = game.findComponents<SceneItem>(true);
  game.sortInHierarchyOrder(items);
  for (const SceneItem* item : items) {
    if (item->value <= 0 || market.checkItemLocked<Record>(item->itemID)) continue;
    out.push_back({chooser, item->object().name(), item->itemName, item->itemID, item->value, item->power, kind});
  }
}

int itemId(const ItemRecord& item) {
  return std::visit([](const auto& record) { return static_cast<int>(record.itemID); }, item);
}


// The nearest coin in view ahead of a heading, the way a child's eye catches the next one.
engine::SceneObject* coinAhead(const std::vector<engine::Ref<engine::SceneObject>>& coins,
                               const engine::SceneObject& rocket, float heading) {
  engine::SceneObject* best = nullptr;
  float bestDistance = 13;
  const engine::Vec3 at = rocket.position();
  for (const auto& ref : coins) {
    engine::SceneObject* o = ref.get();
    if (!o || !o->activeInHierarchy()) continue;
    const engine::Vec3 p = o->position();
    const float d = std::hypot(p.x - at.x, p.y - at.y);
    if (d >= bestDistance || d < 0.5f) continue;
    if (std::fabs(LookAt::HeadingDifference(heading, LookAt::AngleTowards(at, p))) > 50) continue;
    best = o;
    bestDistance = d;
  }
  return best;
}

}  // namespace

Autopilot::Autopilot(engine::Engine& game, double skill, uint64_t seed)
    : game_(game), skill_(std::clamp(skill, 0.0, 1.0)), random_(seed ^ 0x5EEDF00Dull) {
  listener_ = game_.onSceneLoaded([this](const std::string& scene) {
    if (scene == "Space Scene") ++flightLoads_;
  });
}

Autopilot::~Autopilot() { game_.offSceneLoaded(listener_); }

Autopilot::Mission& Autopilot::current() {
  const size_t i = static_cast<size_t>(std::max(missionIndex_, 0));
  if (missions_.size() <= i) missions_.resize(i + 1);
  return missions_[i];
}

bool Autopilot::readyFor(std::string_view what) {
  // A child notices a new button only after a moment; a clumsy one after a longer one.
  if (waitingFor_ != what) {
    waitingFor_ = what;
    seenAt_ = t_;
  }
  return t_ - seenAt_ >= 0.35 + (1.0 - skill_) * 1.2;
}

bool Autopilot::tap(std::string_view name) {
  engine::SceneObject* object = game_.find(name);
  if (!object || !object->activeInHierarchy()) return false;
  const auto place = screenCentre(*object);
  if (!place) return false;
  // What the child sees there is what the finger gets: nothing covered, nothing out of view.
  const engine::Button* hit = game_.service<engine::UiEvents>().hitTest(*place);
  if (!hit || &hit->object() != object) return false;
  if (!readyFor(name)) return true;
  const int finger = nextFinger_++;
  game_.input().touchDown(finger, *place);
  liftNextFrame_.emplace_back(finger, *place);
  waitingFor_.clear();
  return true;
}

void Autopilot::hold(const char* button) {
  if (button == held_) return;
  if (held_) game_.input().touchUp(heldFinger_, heldAt_);
  held_ = nullptr;
  if (!button) return;
  engine::SceneObject* object = game_.find(button);
  if (!object) return;
  const auto place = screenCentre(*object);
  if (!place) return;
  heldAt_ = *place;
  game_.input().touchDown(heldFinger_, heldAt_);
  held_ = button;
}

void Autopilot::noteProgress() {
  const int coins = game_.prefs().getInt(preference_keys::kCollectedCoin, 0);
  if (lastCoins_ >= 0 && coins != lastCoins_) {
    if (coins > lastCoins_) current().coinsEarned += coins - lastCoins_;
    else current().coinsSpent += lastCoins_ - coins;
  }
  lastCoins_ = coins;
}

void Autopilot::beforeFrame(double t) {
  const double dt = t - t_;
  t_ = t;
  for (const auto& [finger, place] : liftNextFrame_) game_.input().touchUp(finger, place);
  liftNextFrame_.clear();

  const std::string scene = game_.activeSceneName();
  if (scene != scene_ || flightLoads_ != flightsSeen_) {
    flightsSeen_ = flightLoads_;
    hold(nullptr);
    waitingFor_.clear();
    coins_.clear();
    if (scene == "Space Scene") {
      // A flight only moves its coins between pools and the sky: one look finds them all.
      std::vector<ID*> ids = game_.findComponents<ID>(true);
      game_.sortInHierarchyOrder(ids);
      for (const ID* kind : ids)
        if (ID::isCoin(kind->id)) coins_.emplace_back(&kind->object());
      inFlight_ = true;
      arrived_ = false;
      flightMission_ = std::max(missionIndex_, 0);
      current().flights++;
    } else {
      inFlight_ = false;
    }
    scene_ = scene;
    sceneSince_ = t;
    openKind_ = 0;
  }
  if (missionIndex_ >= 0 && !done_) current().gameTime += dt;
  noteProgress();

  if (scene == "Menu") tap("MenuPlay");
  else if (scene == "SpaceBuilder") workshop();
  else if (scene == "Space Scene") flight();
}

void Autopilot::workshop() {
  if (const auto* data = game_.findComponent<DataManager>(); data && data->gamePrefs.missions) {
    const int index = data->gamePrefs.missionIndex;
    missionCount_ = static_cast<int>(data->gamePrefs.missions->size());
    if (index != missionIndex_ && index >= 0) {
      completed_ = std::max(completed_, index);
      missionIndex_ = index;
    }
    if (missionCount_ > 0 && missionIndex_ >= missionCount_) done_ = true;
  }
  if (done_) return;
  if (t_ - sceneSince_ < 2.5) return;  // the workshop opens, the guide speaks
  if (t_ < settleUntil_) return;        // a panel is still sliding after the last tap
  struct Settle {
    Autopilot& pilot;
    size_t taps;
    ~Settle() {
      if (pilot.liftNextFrame_.size() > taps) pilot.settleUntil_ = pilot.t_ + 1.8;
    }
  } settle{*this, liftNextFrame_.size()};
  if (tap("UpgradeAlertClose")) return;

  const auto* market = game_.findComponent<SpaceshipMarketController>();
  const auto* power = game_.findComponent<SpaceshipPower>();
  if (!market || !power) return;
  const int level = power->spaceshipLevel;
  current().level = level;
  const int needed = missionIndex_ + 1;

  // The part to buy next: the cheapest that lifts the level, failing that the cheapest step towards it.
  std::optional<Offer> best;
  if (level < needed) {
    std::vector<Offer> offers;
    collectOffers<Offer, _BodyItem, BodyItem>(game_, *market, "spaceshipChooser", 0, offers);
    collectOffers<Offer, _FireItem, FireItem>(game_, *market, "smokeChooser", 1, offers);
    collectOffers<Offer, _RocketItem, RocketItem>(game_, *market, "rocketChooser", 2, offers);
    collectOffers<Offer, _TankItem, TankItem>(game_, *market, "tankChooser", 3, offers);
    const int selected[4] = {power->selectedBodyPower, power->selectedFirePower, power->selectedRocketPower,
                             power->selectedTankPower};
    const int64_t total = int64_t{selected[0]} + selected[1] + selected[2] + selected[3];
    bool bestRaises = false;
    for (const Offer& o : offers) {
      if (o.price > market->collectedCoin) continue;
      const int64_t after = total - selected[o.kind] + o.power;
      if (after <= total) continue;
      const bool raises = SpaceshipPower::levelFor(power->powerList, after) > level;
      if (!best || (raises && !bestRaises) || (raises == bestRaises && o.price < best->price)) {
        best = o;
        bestRaises = raises;
      }
    }
  }

  // A part not owned is on show with its buy panel: buy it when it is the plan, else put the choice back.
  // (A part on show counts in the power already, so the plan made before it showed holds.)
  if (engine::SceneObject* buy = game_.find("BuyButton"); buy && buy->activeInHierarchy()) {
    // A buy button just shown takes touches a moment later.
    if (const auto* button = buy->getComponent<engine::Button>(); button && !button->interactable()) return;
    best = plan_;
    const bool planKind = best && market->selectedItem && static_cast<int>(market->selectedItem->index()) == best->kind;
    if (planKind && itemId(*market->selectedItem) == best->id && tap("BuyButton")) {
      if (waitingFor_.empty()) current().partsBought.push_back(best->name);
      return;
    }
    // Another part of that kind is on show (a panel opens on its first part): the planned one is in the same list.
    if (planKind && itemId(*market->selectedItem) != best->id && tap(best->button)) return;
    plan_.reset();
    tap("CancelButton");
    return;
  }
  plan_ = best;
  if (best) {
    // Its kind's panel first (the workshop opens on the hulls), then the part itself.
    if (best->kind == openKind_ && tap(best->button)) return;
    if (tap(best->chooser) && waitingFor_.empty()) openKind_ = best->kind;
    return;
  }
  tap("playGame");
}

void Autopilot::flight() {
  auto* mission = game_.findComponent<MissionManager>();
  if (mission && mission->missions) {
    missionCount_ = static_cast<int>(mission->missions->size());
    if (missionIndex_ < 0) {
      missionIndex_ = flightMission_ = mission->missionIndex;
      current().flights = 1;
    }
    if (mission->missionIndex > missionIndex_) {
      completed_ = std::max(completed_, mission->missionIndex);
      missionIndex_ = mission->missionIndex;
    }
    if (missionCount_ > 0 && missionIndex_ >= missionCount_) done_ = true;
  }
  const auto* manager = game_.findComponent<GameManager>();
  const engine::Image* gauge = manager ? manager->radioDistanceFillImage.get() : nullptr;

  // Whatever covers the flight is closed first, the way a child taps the big close button.
  if (engine::SceneObject* party = game_.find("MissionCompletedCanvas"); party && party->activeInHierarchy()) {
    hold(nullptr);
    if (!arrived_) {
      // The celebration comes after the index moved on: the arrival belongs to the flight's mission.
      Mission& done = missions_.at(static_cast<size_t>(flightMission_));
      done.rangeLeftAtArrival = lastRange_;
      done.level = RunContext::current().spaceshipLevel;
    }
    arrived_ = true;
    tap("CelebrationClose");
    return;
  }
  for (const char* close : {"BadgeClose", "MiniMapCloseButton"})
    if (tap(close)) {
      hold(nullptr);
      return;
    }
  if (engine::SceneObject* over = game_.find("GameOverPanel"); over && over->activeInHierarchy()) {
    if (!gameOver_) ++gameOvers_;
    gameOver_ = true;
    hold(nullptr);
    // Too weak for the mission: the workshop is the way on; else straight back into the sky.
    const bool weak = RunContext::current().spaceshipLevel < missionIndex_ + 1;
    if (!(weak && tap("HomeButton"))) tap("PlayAgainButton");
    return;
  }
  gameOver_ = false;
  if (!FlightContext::current().gameStarted) return;
  if (gauge) lastRange_ = gauge->fillAmount();

  engine::SceneObject* rocket = SceneObjects::Player().get();
  engine::SceneObject* target = FlightContext::current().targetPoint.get();
  engine::SceneObject* arrow = mission ? mission->arrow.get() : nullptr;
  const bool pointerShown = arrow && arrow->activeInHierarchy();
  if (!rocket) return;
  const bool weak = RunContext::current().spaceshipLevel < missionIndex_ + 1;
  if (weak && lastRange_ < 0.5f) {
    // Enough coins gathered for now: the house sign takes the child to the workshop.
    for (const char* sign : {"WarningHomeButton", "WayBackLeft", "WayBackRight"})
      if (tap(sign)) {
        hold(nullptr);
        return;
      }
  }
  if (weak || !target || !pointerShown) {
    // No mission this spaceship can fly: gather coins out in the sky, then head home to the
    // workshop while the radio still reaches.
    target = lastRange_ < 0.5f ? RunContext::current().checkpoint.get() : nullptr;
  }
  if (t_ < nextSteer_) return;
  nextSteer_ = t_ + 0.05 + (1.0 - skill_) * 0.4;
  steerNoise_ = static_cast<float>((random_.value() * 2.0 - 1.0) * (1.0 - skill_) * 35.0);
  const char* next = nullptr;
  const float heading = rocket->eulerAngles().z;
  const float course = target ? LookAt::AngleTowards(rocket->position(), target->position()) : heading;
  // A coin close by and roughly on the way is worth the detour.
  if (engine::SceneObject* coin = coinAhead(coins_, *rocket, course)) target = coin;
  if (target) {
    const float d = LookAt::HeadingDifference(
        heading, LookAt::AngleTowards(rocket->position(), target->position()) + steerNoise_);
    next = d > kDeadBand ? "LeftButton" : d < -kDeadBand ? "RightButton" : nullptr;
    if (!next && skill_ > 0.3 && random_.value() < 0.02) tap("TurboButton");
  }
  hold(next);
}

std::string Autopilot::report() const {
  nlohmann::json out;
  out["missions"] = nlohmann::json::array();
  for (size_t i = 0; i < missions_.size(); ++i) {
    const Mission& m = missions_[i];
    out["missions"].push_back({{"mission", i},
                               {"flights", m.flights},
                               {"gameTime", std::round(m.gameTime * 10) / 10},
                               {"coinsEarned", m.coinsEarned},
                               {"coinsSpent", m.coinsSpent},
                               {"rangeLeftAtArrival", m.rangeLeftAtArrival < 0 ? nlohmann::json() : nlohmann::json(
                                                          std::round(m.rangeLeftAtArrival * 1000) / 1000)},
                               {"partsBought", m.partsBought},
                               {"level", m.level}});
  }
  out["missionsCompleted"] = completed_;
  out["missionCount"] = missionCount_;
  out["totalGameTime"] = std::round(t_ * 10) / 10;
  out["gameOvers"] = gameOvers_;
  out["skill"] = skill_;
  return out.dump(2) + "\n";
}

}  // namespace spacegame
