/*
 * Turns the server's text into the positions of the games worth showing. readList parses it under
 * a depth cap; gamesToShow then walks the parsed array, testing each entry with textOf and
 * decimal. Its result is indexes into that same array, so the array must stay unchanged while they
 * are in use. shortName stands apart and prepares a name for display.
 */
#include "game/extras/more_games_list.h"

#include <algorithm>
#include <charconv>

#include "engine/log.h"
#include "platform/device.h"

namespace more_games {

namespace {

constexpr size_t kMaxDepth = 8;  // the list needs two levels

// Builds the document like nlohmann's own reader but gives up past kMaxDepth levels, so a
// deeply nested answer costs nothing.
class ShallowReader : public nlohmann::detail::json_sax_dom_parser<nlohmann::json> {
 public:
  using Base = nlohmann::detail::json_sax_dom_parser<nlohmann::json>;
  explicit ShallowReader(nlohmann::json& into) : Base(into, false) {}
  // Counts before building, so the eighth level is accepted and the ninth returns false, which
  // stops the parse. Objects and arrays share the counter: `[{` is already two levels.
  bool start_object(std::size_t n) { return ++depth_ <= kMaxDepth && Base::start_object(n); }
  bool end_object() { --depth_; return Base::end_object(); }
  bool start_array(std::size_t n) { return ++depth_ <= kMaxDepth && Base::start_array(n); }
  bool end_array() { --depth_; return Base::end_array(); }

 private:
  size_t depth_ = 0;
};

}  // namespace

// The text as the server sent it goes to the reader: it decodes escapes itself.
bool readList(const std::string& text, nlohmann::json& into) {
  // The reader fills its target as it goes, so a failure halfway would leave half a document; a
  // local keeps that away from `into`.
  nlohmann::json parsed;
  ShallowReader reader(parsed);
  // The last two arguments refuse text after the JSON value and refuse comments.
  if (!nlohmann::json::sax_parse(text, &reader, nlohmann::json::input_format_t::json, true, false) ||
      parsed.is_discarded())
    return false;
  into = std::move(parsed);
  return true;
}

std::vector<size_t> gamesToShow(const nlohmann::json& list, int ownId) {
  std::vector<size_t> shown;
  if (!list.is_array()) return shown;
  const size_t n = list.size();
  if (n > kMaxGames) {
    engine::log::warning("More games: the list holds " + std::to_string(n) + " games; only the first " +
                         std::to_string(kMaxGames) + " are read");
  }
  for (size_t i = 0; i < std::min(n, kMaxGames); ++i) {
    const nlohmann::json& game = list[i];
    const std::string where = "More games: entry " + std::to_string(i);
    if (!game.is_object()) {
      engine::log::warning(where + " is not an object; skipped");
      continue;
    }
    const std::string* id = textOf(game, "id");
    int value = 0;
    if (!id || !decimal(*id, value)) {
      engine::log::warning(where + " has no decimal \"id\"; skipped");
      continue;
    }
    engine::log::info(std::to_string(value));
    // Tested before the name and address, so an own entry lacking them causes no warning.
    if (value == ownId) continue;
    const std::string* link = textOf(game, "android");
    if (!textOf(game, "name") || !link) {
      engine::log::warning(where + " lacks a \"name\" or \"android\" text; skipped");
      continue;
    }
    if (!engine::isWebAddress(*link)) {
      engine::log::warning(where + "'s store address is not an http or https address; skipped");
      continue;
    }
    // Stores the position in `list`, not a running count: if entry 1 of three is skipped, the
    // result is {0, 2}.
    shown.push_back(i);
  }
  return shown;
}

const std::string* textOf(const nlohmann::json& game, const char* key) {
  if (!game.is_object()) return nullptr;
  const auto it = game.find(key);
  // Points into the game's own string without a copy, so it lasts only while that JSON value is
  // unchanged. A number under `key` gives null.
  return it != game.end() && it->is_string() ? &it->get_ref<const std::string&>() : nullptr;
}

bool decimal(const std::string& text, int& value) {
  const char* end = text.data() + text.size();
  // from_chars takes a minus sign but no leading space or plus, and reports overflow through `ec`.
  // For "12a" it stops early and the result is false, yet `value` is already 12.
  const auto [at, ec] = std::from_chars(text.data(), end, value);
  return !text.empty() && ec == std::errc() && at == end;
}

std::string shortName(const std::string& name, size_t bytes) {
  std::string out;
  for (size_t i = 0; i < name.size(); ++i) {
    // Where char is signed, a byte such as 0xC3 would be negative and pass for a control character
    // below.
    const auto u = static_cast<unsigned char>(name[i]);
    if ((u & 0xC0) != 0x80 && i >= bytes) break;
    out += (u < 0x20 || u == 0x7F) ? ' ' : name[i];
  }
  return out;
}

}  // namespace more_games
