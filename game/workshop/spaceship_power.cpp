/*
 * Turns the parts on show into a total power, a level and a bar. Each frame pulls the shown ids
 * from the workshop model, looks up their power on the catalogue panels and recomputes the level
 * when the sum has changed. The thresholds are worked out once in onFirstActive(), which must come
 * before any level is computed. On destruction a separate calculation, based on the saved and
 * owned parts instead of those on show, leaves its level in the RunContext.
 */
#include "game/workshop/spaceship_power.h"

#include <algorithm>
#include <limits>
#include <string>

#include "game/core/run_context.h"
#include "engine/tween.h"
#include "engine/ui.h"
#include "game/workshop/spaceship_body_controller.h"
#include "game/workshop/spaceship_fire_controller.h"
#include "game/workshop/spaceship_items.h"
#include "game/workshop/spaceship_loader.h"
#include "game/workshop/spaceship_market_controller.h"
#include "game/workshop/spaceship_rocket_controller.h"
#include "game/workshop/spaceship_tank_controller.h"
#include "game/workshop/workshop_model.h"

namespace {

constexpr float kBarSeconds = 0.5f;
constexpr const char* kBarTween = "powerBar";

// Callers add and multiply in 64 bits and narrow here, so a sum of 4,000,000,000 becomes
// 2,147,483,647 instead of wrapping to a negative power.
int32_t saturate(int64_t v) {
  return static_cast<int32_t>(
      std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// The power of the part `selectedIndex` on `panel`; `power` keeps its value when no button carries it.
template <class Item>
void powerOfPart(const engine::SceneObject* panel, int32_t selectedIndex, int32_t& power) {
  if (const Item* item = spaceship_items::findItem<Item>(panel, selectedIndex)) power = item->power;
}

// Side rockets and tanks: none chosen (-1) adds nothing.
template <class Item>
void powerOfOptionalPart(const engine::SceneObject* panel, int32_t selectedIndex, int32_t& power) {
  // With a missing or empty panel, -1 takes the other branch, finds no item and leaves the
  // previous power standing.
  if (selectedIndex == -1 && panel && panel->childCount() > 0)
    power = 0;
  else
    powerOfPart<Item>(panel, selectedIndex, power);
}

// The power of saved part `id` when the child has it: bought, or the free first part of its kind.
template <class Item, class Record>
int64_t paidPower(const engine::SceneObject* panel, int32_t id, bool firstIsFree, const WorkshopModel& model) {
  // An id that is not owned contributes 0, even if it is the saved one.
  const bool owned = (firstIsFree && id == 1) || model.owns<Record>(id);
  const Item* item = owned ? spaceship_items::findItem<Item>(panel, id) : nullptr;
  return item ? item->power : 0;
}

}  // namespace

void SpaceshipPower::onCreated() { WorkshopModel::of(engine()).publish(*this); }

// A level's threshold is its base plus its hits: totalPower 100 with 5 hits of 20 gives 200.
void SpaceshipPower::onFirstActive() {
  for (PowerItem& level : powerList)
    level.calculatedLevelPower =
        saturate(int64_t{level.totalPower} + int64_t{level.hitCount} * int64_t{level.hitPower});
}

void SpaceshipPower::onFrame() {
  const WorkshopModel& model = WorkshopModel::of(engine());
  // When the model has no shown id for a kind, that kind's last known power stays in the sum.
  if (const auto id = model.shownId(&SpaceshipItem::bodyID)) powerOfPart<_BodyItem>(bodyPanel.get(), *id, selectedBodyPower);
  if (const auto id = model.shownId(&SpaceshipItem::fireID)) powerOfPart<_FireItem>(firePanel.get(), *id, selectedFirePower);
  if (const auto id = model.shownId(&SpaceshipItem::rocketID))
    powerOfOptionalPart<_RocketItem>(rocketPanel.get(), *id, selectedRocketPower);
  if (const auto id = model.shownId(&SpaceshipItem::tankID))
    powerOfOptionalPart<_TankItem>(tankPanel.get(), *id, selectedTankPower);
  // The first operand is widened, which makes the whole left-to-right sum 64-bit.
  spaceshipPower = saturate(int64_t{selectedBodyPower} + selectedFirePower + selectedRocketPower + selectedTankPower);
  if (spaceshipPower != spaceshipLastPower) {
    spaceshipLastPower = spaceshipPower;
    computeLevel();
  }
  if (auto* label = powerTxt.get()) label->setText(std::to_string(spaceshipPower));
  if (auto* label = levelTxt.get()) label->setText(std::to_string(spaceshipLevel));
}

void SpaceshipPower::computeLevel() {
  const size_t n = powerList.size();
  if (n == 0) return;
  const int64_t p = spaceshipPower;
  auto threshold = [this](size_t i) { return int64_t{powerList[i].calculatedLevelPower}; };
  // The bar runs from a quarter at the level's lower threshold to full at its upper one.
  auto barTarget = [&](size_t upper) {
    // The first level has no threshold below it, so its bar starts from 0.
    const int64_t lower = upper >= 1 ? threshold(upper - 1) : 0;
    const int64_t step = threshold(upper) - lower;
    // Two equal thresholds would otherwise divide by zero; the bar counts as full.
    if (step == 0) return 1.0f;
    // With thresholds 100 and 300, a power of 200 is halfway through level 2: 0.5 * 0.75 + 0.25 =
    // 0.625.
    return static_cast<float>(static_cast<double>(p - lower) / static_cast<double>(step) * 0.75 + 0.25);
  };
  const int32_t before = spaceshipLevel;
  spaceshipLevel = levelFor(powerList, p);
  // The new level is stored before observers hear of it, and they hear only of real changes.
  if (spaceshipLevel != before) WorkshopModel::of(engine()).levelChanged.announce(spaceshipLevel);
  // Levels count from 1 and thresholds from 0, so level - 1 indexes the level's upper threshold.
  // The early return for an empty list keeps this index from going below zero.
  const float target = barTarget(static_cast<size_t>(spaceshipLevel - 1));
  engine::Image* bar = powerBar.get();
  if (!bar || target == bar->fillAmount()) return;
  // Starting from the current fill lets the bar move on from wherever it stands.
  engine::tween::valueTo(object(), {bar->fillAmount(), target},
                         {.time = kBarSeconds, .onUpdate = engine::tween::call(*this, &SpaceshipPower::fillBar),
                          .name = kBarTween});
}

// Counts the leading thresholds that `power` reaches, so the list must be in ascending order.
// Reaching a threshold exactly counts: with 100 and 300, power 99 is level 1 and 100 is level 2.
// The result is capped at the list size, so 300 is still level 2, and an empty list gives 0.
int32_t SpaceshipPower::levelFor(const std::vector<PowerItem>& thresholds, int64_t power) {
  const size_t n = thresholds.size();
  size_t i = 0;
  while (i < n && int64_t{thresholds[i].calculatedLevelPower} <= power) ++i;
  return static_cast<int32_t>(std::min(i + 1, n));
}

void SpaceshipPower::fillBar(float val) {
  if (auto* bar = powerBar.get()) bar->setFillAmount(val);
}

// Yields 0 when the model or its loader is missing, since there is then no saved choice to rate.
int32_t SpaceshipPower::levelPaidFor() const {
  const WorkshopModel* model = engine().findService<WorkshopModel>();
  if (!model || !model->loader()) return 0;
  const SpaceshipItem saved = model->savedChoice();
  // Hull and colour 1 count without a purchase; side rockets and tanks must be in the owned list.
  const int64_t total = paidPower<_BodyItem, BodyItem>(bodyPanel.get(), saved.bodyID, true, *model) +
                        paidPower<_FireItem, FireItem>(firePanel.get(), saved.fireID, true, *model) +
                        paidPower<_RocketItem, RocketItem>(rocketPanel.get(), saved.rocketID, false, *model) +
                        paidPower<_TankItem, TankItem>(tankPanel.get(), saved.tankID, false, *model);
  // As on show: nothing is worked out for a total of 0.
  return total == 0 ? 0 : levelFor(powerList, total);
}

// A part merely being previewed when the workshop closes does not raise the level handed on.
void SpaceshipPower::onDestroyed() { RunContext::of(engine()).spaceshipLevel = levelPaidFor(); }

void SpaceshipPower::listFields(engine::Fields& fields) {
  fields.ref("levelTxt", levelTxt, engine::Wiring::Required)
      .ref("powerTxt", powerTxt, engine::Wiring::Required)
      .ref("powerBar", powerBar, engine::Wiring::Required)
      .ref("bodyPanel", bodyPanel, engine::Wiring::Required)
      .ref("firePanel", firePanel, engine::Wiring::Required)
      .ref("rocketPanel", rocketPanel, engine::Wiring::Required)
      .ref("tankPanel", tankPanel, engine::Wiring::Required)
      .ref("bodyController", bodyController)  // the parts on show are read from the workshop model
      .ref("fireController", fireController)
      .ref("rocketController", rocketController)
      .ref("tankController", tankController)
      .ref("spaceshipLoader", spaceshipLoader)  // the workshop model's
      .ref("marketController", marketController);
}
