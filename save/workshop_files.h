#pragma once
// The workshop's two files: the chosen parts ("/spaceship.dat") and the owned parts ("/market.list").
// `persistentDataPath` is the data directory's path; with an empty one nothing is read or written.

#include <cstdint>
#include <optional>
#include <string>

#include "save/records.h"

namespace workshop_files {

// Logs the data directory, then reads the choice into `choice`: 1 read, 0 no file, -1 unreadable
// (then `choice` is left as it was).
int32_t loadSpaceship(const std::string& persistentDataPath, SpaceshipItem& choice);
// Replaces the choice file; a failure is logged and the previous file stays.
void saveSpaceship(const std::string& persistentDataPath, const SpaceshipItem& choice);
// The owned list, or none when there is no file, it cannot be read, or it holds a null list.
std::optional<ItemList> loadItemsFromList(const std::string& persistentDataPath);
// Replaces the owned-parts file: true when written; a failure is logged and the previous file stays.
bool saveItemsToList(const std::string& persistentDataPath, const ItemList& list);

}  // namespace workshop_files
