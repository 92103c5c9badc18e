#pragma once
// The workshop as one model: the coins, the parts the child owns, the part on show, the saved
// choice and the level. The workshop's controllers read it and react to the changes it
// announces (a purchase, a cancel, a part shown, a new level) instead of calling each other.
// The market holds the coins, the owned parts and the part on show, the loader the saved choice
// and the power the level; each publishes itself here when it is created. One per engine, as
// the flight's context: its references are weak, so once the workshop is gone it reads empty.
//
// Announcements are delivered at once, in the order the observers asked for (then in the order
// they came): a change takes effect in the very call that makes it, as a direct call did.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "engine/component.h"
#include "engine/engine.h"
#include "engine/object.h"
#include "engine/scene_object.h"
#include "save/records.h"

class SpaceshipBodyController;
class SpaceshipLoader;
class SpaceshipMarketController;
class SpaceshipPower;
class SpaceshipSelectionController;

/// When an observer hears an announcement, relative to the others.
enum class WorkshopOrder {
  Choice = 0,   // the controllers that keep a part choice: they follow it first
  Screens = 1,  // the panels, which may wake or put to sleep the controllers above
  Turntable = 2,
};

/// One kind of announcement with its arguments; observers are components, dropped once gone.
template <class... Args>
class WorkshopSignal {
 public:
  using Reaction = std::function<void(Args...)>;

  /// `reaction` runs on each announcement while `observer` lives.
  void observe(engine::Component& observer, Reaction reaction, WorkshopOrder order = WorkshopOrder::Choice) {
    Observer o{engine::Ref<engine::Component>(observer), std::move(reaction), order};
    auto at = std::upper_bound(observers_.begin(), observers_.end(), order,
                               [](WorkshopOrder v, const Observer& e) { return v < e.order; });
    observers_.insert(at, std::move(o));
  }

  /// Tells every living observer, in order.
  void announce(Args... args) {
    std::erase_if(observers_, [](const Observer& o) { return !o.owner.get(); });
    const std::vector<Observer> now = observers_;  // a reaction may add an observer
    for (const Observer& o : now)
      if (o.owner.get()) o.reaction(args...);
  }

  size_t observerCount() const { return observers_.size(); }

 private:
  struct Observer {
    engine::Ref<engine::Component> owner;
    Reaction reaction;
    WorkshopOrder order;
  };
  std::vector<Observer> observers_;
};

class WorkshopModel : public engine::Service {
 public:
  using Service::Service;

  /// The model of `engine`.
  static WorkshopModel& of(engine::Engine& engine) { return engine.service<WorkshopModel>(); }

  // ---- the holders publish themselves ----
  void publish(SpaceshipMarketController& market);
  void publish(SpaceshipLoader& loader);
  void publish(SpaceshipPower& power);
  /// The hull chooser, and the chooser of the kind whose saved id is `field`.
  void publish(SpaceshipBodyController& chooser);
  void publish(SpaceshipSelectionController& chooser, int32_t SpaceshipItem::*field);

  // ---- reading the model ----
  /// The coin balance; 0 without a market.
  int32_t coins() const;
  /// True when part `id` of record class `Record` is owned (bought; the free starts are not listed).
  template <class Record>
  bool owns(int32_t id) const;
  /// The part on show, or null before the first selection.
  const ItemRecord* partOnShow() const;
  /// The saved choice of parts: what the launch takes (free starts without a loader).
  SpaceshipItem savedChoice() const;
  /// The choice read from "/spaceship.dat" when the workshop opened, or none (no file, unreadable).
  std::optional<SpaceshipItem> loadedChoice() const;
  /// The chooser of the kind whose saved id is `field`, or null.
  engine::Component* chooser(int32_t SpaceshipItem::*field) const;
  /// The id of the part on show of the kind whose saved id is `field`; none without its chooser.
  std::optional<int32_t> shownId(int32_t SpaceshipItem::*field) const;
  /// The level shown; 0 before it is worked out.
  int32_t level() const;
  /// The owned parts in order of purchase, or null without a market.
  const ItemList* ownedParts() const;

  /// `take` gets the loaded choice now if it was read already, and when it is read.
  void followLoadedChoice(engine::Component& chooser, const std::function<void(const SpaceshipItem&)>& take);

  // ---- changing it ----
  /// Puts the part on `button` on show (the market copies it and lights its highlight).
  void show(engine::SceneObject& button);
  /// Makes `choice` the saved choice (nothing without a loader).
  void setSavedChoice(const SpaceshipItem& choice);
  /// Makes `id` the saved part of the kind `field` names (nothing without a loader).
  void keep(int32_t SpaceshipItem::*field, int32_t id);

  SpaceshipMarketController* market() const;
  SpaceshipLoader* loader() const;
  SpaceshipPower* power() const;

  // ---- what it announces ----
  /// The saved choice was read when the workshop opened: the choosers put it on show. A chooser
  /// created later takes loadedChoice() instead.
  WorkshopSignal<const SpaceshipItem&> choiceLoaded;
  /// A part became the child's: it is the choice of its kind from now on.
  WorkshopSignal<const ItemRecord&> purchased;
  /// The owned parts reached the disk after a purchase: a choice naming the new part may follow.
  WorkshopSignal<> marketSaved;
  /// The child gave up a part not owned: the saved choice goes back on show.
  WorkshopSignal<const SpaceshipItem&> cancelled;
  /// A part came on show (its button's highlight follows it).
  WorkshopSignal<const ItemRecord&> partShown;
  /// The level on show changed.
  WorkshopSignal<int32_t> levelChanged;

 private:
  engine::Ref<SpaceshipMarketController> market_;
  engine::Ref<SpaceshipLoader> loader_;
  engine::Ref<SpaceshipPower> power_;
  engine::Ref<SpaceshipBodyController> hulls_;
  engine::Ref<SpaceshipSelectionController> colours_, sideRockets_, tanks_;
};
