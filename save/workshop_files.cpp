/*
 * Loads and saves the workshop's two files through save_file, turning its outcomes into a
 * three-way number for the choice and an optional for the owned list. Each load hands over a test
 * for the kind of root it wants, then tells a missing file, a decoded one and everything else
 * apart. Both saves take an empty error string from store() as success.
 */
#include "save/workshop_files.h"

#include "engine/log.h"
#include "save/save_file.h"

namespace workshop_files {
namespace {

// Both names start with the slash that follows the directory's path; the log lines use + 1 to step
// over it, giving "spaceship.dat".
constexpr const char* kSpaceshipFile = "/spaceship.dat";
constexpr const char* kMarketFile = "/market.list";

bool holdsSpaceship(const object_stream::Root& root) { return std::holds_alternative<SpaceshipItem>(root); }
// A null list is what an empty market once wrote: it reads as "nothing owned", not as damage.
bool holdsList(const object_stream::Root& root) {
  return std::holds_alternative<ItemList>(root) || std::holds_alternative<object_stream::NullRoot>(root);
}

}  // namespace

int32_t loadSpaceship(const std::string& persistentDataPath, SpaceshipItem& choice) {
  engine::log::info(persistentDataPath);
  save_file::Loaded loaded = save_file::load(save_file::pathOf(persistentDataPath, kSpaceshipFile), holdsSpaceship);
  if (loaded.found == save_file::Found::Missing) {
    engine::log::info("spaceship.dat - Not Found Error...");
    return 0;
  }
  if (loaded.found == save_file::Found::Decoded) {
    // std::get throws on any other kind of root, so this relies on holdsSpaceship having been
    // passed to load() above.
    choice = std::get<SpaceshipItem>(loaded.root);
    return 1;
  }
  engine::log::info("spaceship.dat - Read Error...");
  engine::log::warning(std::string(kSpaceshipFile + 1) + ": " + loaded.error);
  return -1;
}

void saveSpaceship(const std::string& persistentDataPath, const SpaceshipItem& choice) {
  // Returns without logging, unlike a failed write.
  if (persistentDataPath.empty()) return;
  const std::string error =
      save_file::store(save_file::pathOf(persistentDataPath, kSpaceshipFile), choice);
  if (error.empty()) return;
  engine::log::info("spaceship.dat - Write Error...");
  engine::log::warning(error);
}

std::optional<ItemList> loadItemsFromList(const std::string& persistentDataPath) {
  save_file::Loaded loaded = save_file::load(save_file::pathOf(persistentDataPath, kMarketFile), holdsList);
  if (loaded.found == save_file::Found::Missing) {
    engine::log::info("market.list - Not Found Error...");
    return std::nullopt;
  }
  if (loaded.found == save_file::Found::Decoded) {
    // `loaded` is local, so the list can be moved out. A null root falls through to an empty
    // optional with nothing logged, unlike a missing or damaged file.
    if (auto* list = std::get_if<ItemList>(&loaded.root)) return std::move(*list);
    return std::nullopt;
  }
  engine::log::info("market.list - Read Error...");
  engine::log::warning(std::string(kMarketFile + 1) + ": " + loaded.error);
  return std::nullopt;
}

bool saveItemsToList(const std::string& persistentDataPath, const ItemList& list) {
  if (persistentDataPath.empty()) return false;  // nowhere to keep it
  const std::string error =
      save_file::store(save_file::pathOf(persistentDataPath, kMarketFile), list);
  if (error.empty()) return true;
  engine::log::info("market.list - Write Error...");
  engine::log::warning(error);
  return false;
}

}  // namespace workshop_files
