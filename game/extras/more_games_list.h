#pragma once
// The more-games list as the server sends it: a JSON array of games, each an object with a decimal
// "id", a "name", an http(s) store address "android" and an "icon" address. Everything in it is
// untrusted: reading is capped in depth, and entries of any other shape are skipped.

#include <cstddef>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace more_games {

/// Most games read from a list; the rest are cut.
inline constexpr size_t kMaxGames = 50;
/// Most bytes of a list.
inline constexpr size_t kMaxListBytes = 256 * 1024;
/// Most bytes of a name shown under an icon.
inline constexpr size_t kMaxNameBytes = 60;

/// Reads `text` as JSON into `into`; false (and `into` untouched) when it is not JSON or nests
/// deeper than a list needs.
bool readList(const std::string& text, nlohmann::json& into);

/// The positions in `list` (an array) of the games to show, in order: at most kMaxGames entries
/// are read, and each one that is not an object with a decimal "id", a "name" text and an http(s)
/// "android" text is skipped with one log line; the game whose id is `ownId` is left out.
std::vector<size_t> gamesToShow(const nlohmann::json& list, int ownId);

/// The text under `key` of a game, or null when there is none.
const std::string* textOf(const nlohmann::json& game, const char* key);

/// `text` as a decimal integer and nothing else.
bool decimal(const std::string& text, int& value);

/// At most `bytes` bytes of a name, never cutting a letter in two, on one line.
std::string shortName(const std::string& name, size_t bytes = kMaxNameBytes);

}  // namespace more_games
