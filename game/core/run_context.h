#pragma once
// What lives as long as the game runs, across every scene: the spaceship's level, the base
// the rocket starts from, and the components that exist once. One per engine, so a test that
// builds an engine starts from a fresh run.

#include <cstdint>
#include <typeindex>
#include <unordered_map>

#include "engine/component.h"
#include "engine/engine.h"
#include "engine/object.h"
#include "engine/scene_object.h"
#include "game/core/language.h"

class RunContext : public engine::Service {
 public:
  using Service::Service;

  /// The context of `engine`.
  static RunContext& of(engine::Engine& engine) { return engine.service<RunContext>(); }
  /// The context of the engine now running.
  static RunContext& current() { return of(*engine::Engine::current()); }

  int32_t spaceshipLevel = 0;  // 0 until the workshop has closed once in this run
  engine::Ref<engine::SceneObject> checkpoint;  // the base: Earth or a space centre
  Language language = Language::Turkish;       // what the guide speaks and the screens show

  /// The registered copy of a component that exists once (`Singleton`), by its class.
  engine::Ref<engine::Component>& singleton(std::type_index type) { return singletons_[type]; }

 private:
  std::unordered_map<std::type_index, engine::Ref<engine::Component>> singletons_;
};
