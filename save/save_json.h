#pragma once
// Save files as JSON, with the records' own member names, so that a person can read and repair them.
// A root object carries "$class" (GameData, SpaceshipItem or List) and so does each list entry.
// Floats that are not finite are written as a string of their bits ("0x7FC00000").

#include <string>

#include <nlohmann/json.hpp>

#include "save/object_stream.h"

namespace save_json {

// What fromJson() built: the root, or why the JSON is not a save file.
struct FromJsonResult {
  object_stream::Root root;
  std::string error;  // empty on success

  // True when the JSON described a save file.
  bool ok() const { return error.empty(); }
};

// The root as JSON; a null root is JSON null.
nlohmann::json toJson(const object_stream::Root& root);
// The root that JSON written by toJson() (or edited from it) describes; every member must be present.
FromJsonResult fromJson(const nlohmann::json& json);

}  // namespace save_json
