// libFuzzer target: any answer from the more-games server is read or refused without a crash, a
// throw or a hang, and what it offers to show keeps the list's limits: at most 50 games in list
// order, each an object with a decimal id other than this game's, a name and an http(s) store
// address, its shown name short and on one line.
#include <cstdlib>
#include <string>

#include "game/extras/more_games_list.h"
#include "platform/device.h"
#include "engine/log.h"

namespace {
constexpr int kOwnId = 25;
void check(bool ok) {
  if (!ok) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::log::setStderr(false);  // every skipped entry logs a line
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > more_games::kMaxListBytes) return 0;  // the download stops there
  nlohmann::json list;
  if (!more_games::readList(std::string(reinterpret_cast<const char*>(data), size), list)) return 0;
  const auto shown = more_games::gamesToShow(list, kOwnId);
  check(shown.size() <= more_games::kMaxGames);
  for (size_t k = 0; k < shown.size(); ++k) {
    const size_t i = shown[k];
    check(list.is_array() && i < list.size() && i < more_games::kMaxGames && (k == 0 || shown[k - 1] < i));
    const nlohmann::json& game = list[i];
    const std::string* id = more_games::textOf(game, "id");
    const std::string* name = more_games::textOf(game, "name");
    const std::string* link = more_games::textOf(game, "android");
    int value = 0;
    check(id && more_games::decimal(*id, value) && value != kOwnId);
    check(name && link && engine::isWebAddress(*link));
    const std::string label = more_games::shortName(*name);
    check(label.size() <= more_games::kMaxNameBytes + 3);  // a letter is never cut: up to 3 more bytes
    for (const char c : label) check(static_cast<unsigned char>(c) >= 0x20 && c != 0x7F);
  }
  // What the log line of a tapped game prints must always be printable.
  (void)list.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  return 0;
}
