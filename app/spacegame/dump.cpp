/*
 * Turns the running game into one JSON document and can write it to a file. It walks the scene
 * objects, leaves out the scenery, and describes each remaining one by its path, its placement and
 * the values its components list. Preferences from the device's store and the child's are merged
 * into one object, and the scene, clock and current target complete the document.
 */
#include "app/spacegame/dump.h"

#include <functional>
#include <string>
#include <string_view>
#include <variant>

#include <nlohmann/json.hpp>

#include "content/sky.h"
#include "game/core/flight_context.h"
#include "game/missions/look_at.h"
#include "engine/engine.h"
#include "engine/fields.h"
#include "engine/files.h"
#include "engine/log.h"

namespace spacegame {

namespace {

using nlohmann::json;

json vec(engine::Vec3 v) { return json::array({v.x, v.y, v.z}); }

std::string pathOf(const engine::SceneObject& o) {
  // Recurses up to the root, so names read from the top down: a Flame under Rocket under World
  // gives World/Rocket/Flame. Siblings with the same name get the same path.
  return o.parent() ? pathOf(*o.parent()) + "/" + o.name() : o.name();
}

json describe(const engine::SceneObject& o) {
  json j = {{"path", pathOf(o)},
            {"active", o.activeInHierarchy()},
            {"position", vec(o.position())},
            {"eulerZ", o.eulerAngles().z},
            {"scale", vec(o.localScale())}};
  if (o.tag() != "Untagged") j["tag"] = o.tag();
  // What the components' field lists show; where two show the same name, the first one's.
  json shows = json::object();
  // The components push their values into this callback, which keeps the first one seen for a
  // name; the order of components() therefore decides which value wins.
  engine::Fields values(std::function<void(std::string_view, const engine::ShownValue&)>(
      [&](std::string_view name, const engine::ShownValue& value) {
        if (shows.contains(name)) return;
        std::visit([&](const auto& v) { shows[std::string(name)] = v; }, value);
      }));
  // A component already marked for destruction may still be in the list, and its values no longer
  // count.
  for (const auto& c : o.components())
    if (!c->destroyPending()) c->listFields(values);
  if (!shows.empty()) j["shows"] = shows;
  return j;
}

// The look of a scene (its starry backdrop) is not its state: a dump stays the same without it.
bool isScenery(const engine::SceneObject& o) {
  // The walk starts at the object itself and climbs, so one tag on a parent hides everything below
  // it.
  for (const engine::SceneObject* up = &o; up; up = up->parent())
    if (up->tag() == content::sky::kSceneryTag) return true;
  return false;
}

}  // namespace

std::string dumpState(engine::Engine& game) {
  json objects = json::array();
  game.forEachObject([&](engine::SceneObject& o) {
    if (!isScenery(o)) objects.push_back(describe(o));
  });
  json prefs = json::object();
  // The child's own values, and the device's switches that every child shares.
  for (const auto& [key, value] : game.devicePrefs().values())
    if (&game.prefs().storeOf(key) == &game.devicePrefs()) std::visit([&, k = key](const auto& v) { prefs[k] = v; }, value);
  // Runs after the device's values, so a key found in both loops ends with the value from this
  // one.
  for (const auto& [key, value] : game.prefs().values())
    std::visit([&, k = key](const auto& v) { prefs[k] = v; }, value);
  // The flight's current target: where the pointer leads.
  const engine::SceneObject* target = FlightContext::current().targetPoint.get();
  json doc = {{"scene", game.activeSceneName()},
              {"target", target ? json(pathOf(*target)) : json(nullptr)},
              {"time", game.time().time()},
              {"frames", game.time().frameCount()},
              {"objects", objects},
              {"preferences", prefs}};
  return doc.dump(2) + "\n";
}

bool writeDump(engine::Engine& game, const std::filesystem::path& file) {
  const std::string text = dumpState(game);
  std::string error;
  if (!engine::writeFileAtomically(file, {reinterpret_cast<const uint8_t*>(text.data()), text.size()}, &error)) {
    engine::log::error("spacegame: cannot write the dump: " + error);
    return false;
  }
  return true;
}

}  // namespace spacegame
