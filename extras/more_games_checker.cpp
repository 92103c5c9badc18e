/*
 * Decides whether to offer other games, and fills, decorates and opens their buttons.
 * onFirstActive hides the more-games button and starts Run, which needs the probe page's marker
 * before it fetches the JSON list into obj. BuildButtons then turns acceptable entries into
 * buttons, and IconRoutine downloads their pictures one after another. The steps share obj, shown_
 * and uiObjects: shown_[k] is the position in obj of the game on uiObjects[k]. Each filled button
 * carries that position as its name, which is how OpenLink finds the store address later, so obj
 * must stay unchanged once buttons exist.
 */
#include "extras/more_games_checker.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <utility>

#include "platform/device.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/printable.h"
#include "platform/scene_object.h"
#include "platform/ui.h"

namespace {

constexpr int kNoPosition = -1;
constexpr size_t kMaxDepth = 8;  // the list needs two levels

// Builds the document like nlohmann's own reader but gives up past kMaxDepth levels, so a
// deeply nested answer costs nothing.
class ShallowReader : public nlohmann::detail::json_sax_dom_parser<nlohmann::json> {
 public:
  using Base = nlohmann::detail::json_sax_dom_parser<nlohmann::json>;
  // With false the base reports errors by return value and a discarded document instead of
  // throwing.
  explicit ShallowReader(nlohmann::json& into) : Base(into, false) {}
  // Objects and arrays share one counter, raised before the test, so the ninth open level is
  // refused. Returning false makes sax_parse stop at once.
  bool start_object(std::size_t n) { return ++depth_ <= kMaxDepth && Base::start_object(n); }
  bool end_object() { --depth_; return Base::end_object(); }
  bool start_array(std::size_t n) { return ++depth_ <= kMaxDepth && Base::start_array(n); }
  bool end_array() { --depth_; return Base::end_array(); }

 private:
  size_t depth_ = 0;
};

// The text as the server sent it goes to the reader: it decodes escapes itself.
bool readList(const std::string& text, nlohmann::json& into) {
  // Parsing goes into a local value, so a refused text leaves `into` as it was.
  nlohmann::json parsed;
  ShallowReader reader(parsed);
  // The flag true refuses anything but whitespace after the document, and the last false refuses
  // comments in it.
  if (!nlohmann::json::sax_parse(text, &reader, nlohmann::json::input_format_t::json, true, false) ||
      parsed.is_discarded())
    return false;
  into = std::move(parsed);
  return true;
}

// A decimal integer and nothing else.
bool decimal(const std::string& text, int& value) {
  // from_chars takes a leading minus but no plus sign or spaces, and reports overflow through ec.
  // For "12a" it stops at the 'a', so at != end and the result is false, although value already
  // holds 12. Callers must look at the result before using value.
  const char* end = text.data() + text.size();
  const auto [at, ec] = std::from_chars(text.data(), end, value);
  return !text.empty() && ec == std::errc() && at == end;
}

// The first `count` UTF-8 characters of `text`.
std::string firstCharacters(const std::string& text, size_t count) {
  // Bytes of the form 10xxxxxx continue a character, so only the others raise seen. With count 1,
  // "éa" counts é at index 0, passes over its second byte, and cuts at index 2, where the next
  // character begins.
  size_t seen = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const auto u = static_cast<unsigned char>(text[i]);
    if ((u & 0xC0) != 0x80 && seen++ == count) return text.substr(0, i);
  }
  return text;
}

// At most `bytes` bytes of a name, never cutting a letter in two, on one line.
std::string shortName(const std::string& name, size_t bytes) {
  std::string out;
  // The limit is tested only where a character begins, and one that begins before it is copied
  // whole. With bytes 4, "abcé" has é starting at index 3, so the result is 5 bytes long.
  for (size_t i = 0; i < name.size(); ++i) {
    const auto u = static_cast<unsigned char>(name[i]);
    if ((u & 0xC0) != 0x80 && i >= bytes) break;
    out += (u < 0x20 || u == 0x7F) ? ' ' : name[i];
  }
  return out;
}

// Null means the key is absent, its value is not a string, or game is not an object. The pointer
// leads into game itself and holds only while that value is neither changed nor destroyed.
const std::string* stringAt(const nlohmann::json& game, const char* key) {
  const auto it = game.find(key);
  return it != game.end() && it->is_string() ? &it->get_ref<const std::string&>() : nullptr;
}

// getenv gives null for an unset variable, which must not reach std::string. Unset and empty
// therefore look the same to the caller.
std::string environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

}  // namespace

MoreGamesSettings MoreGamesSettings::fromEnvironment() {
  return {environment("SPACEGAME_PROBE_URL"), environment("SPACEGAME_PROBE_MARKER"),
          environment("SPACEGAME_MORE_GAMES_URL")};
}

// Trailing slashes are dropped first so the joined path never has a doubled one: "a/b//" becomes
// "a/b/more_games/more.php".
std::string MoreGamesSettings::listUrl() const {
  std::string base = moreGamesUrl;
  while (!base.empty() && base.back() == '/') base.pop_back();
  return base + "/more_games/more.php";
}

// A failed request and an empty page both come back as an empty string, which Run treats as being
// offline.
std::string MoreGamesChecker::PageStart::await_resume() const {
  const engine::HttpResponse reply = inner.await_resume();
  // Only 200 to 298 counts, as the probe has always read it.
  if (!reply.error.empty() || reply.status < 200 || reply.status > 298) return "";
  return firstCharacters(reply.body, kProbeCharacters);
}

MoreGamesChecker::PageStart MoreGamesChecker::GetHtmlFromUri(const std::string& resource) {
  // Up to four bytes a character: enough for 80 characters however they arrive.
  return {engine().service<engine::Http>().get(
      {.url = resource, .maxBytes = kProbeCharacters * 4, .keepStartOnly = true})};
}

// A missing button is passed over, so callers need not test for it.
void MoreGamesChecker::SetMoreButton(bool shown) {
  if (engine::SceneObject* button = moreButton.get()) button->setActive(shown);
}

// Hiding comes first, so every early return below leaves the button hidden.
void MoreGamesChecker::onFirstActive() {
  SetMoreButton(false);
  if (settings.empty()) return;  // no server set: not a single request
  if (!settings.complete()) {
    engine::log::warning(
        "More games: set SPACEGAME_PROBE_URL, SPACEGAME_PROBE_MARKER and SPACEGAME_MORE_GAMES_URL together; "
        "the more-games button stays hidden");
    return;
  }
  startRoutine(Run());
}

engine::Routine MoreGamesChecker::Run() {
  // Awaiters live in named locals: g++ 12 can destroy the temporaries of a co_await expression twice.
  PageStart probe = GetHtmlFromUri(settings.probeUrl);
  const std::string page = co_await probe;
  // The marker has to lie wholly within the start of the page that PageStart keeps; further down
  // it is not found.
  if (page.empty() || page.find(settings.probeMarker) == std::string::npos) {
    engine::log::info("More games: offline, or the probe page did not show its marker; the button stays hidden");
    co_return;
  }
  // The button appears before the list is fetched, so each failure from here on has to hide it
  // again.
  SetMoreButton(true);

  engine::HttpAwait list = engine().service<engine::Http>().get({.url = settings.listUrl(), .maxBytes = kMaxListBytes});
  engine::HttpResponse reply = co_await list;
  if (!reply.ok()) {
    engine::log::warning("More games: the list could not be fetched (" +
                         engine::printable(reply.error.empty() ? "status " + std::to_string(reply.status) : reply.error) +
                         ")");
    SetMoreButton(false);
    co_return;
  }
  if (!readList(reply.body, obj) || !obj.is_array()) {
    engine::log::warning("More games: the list is not a JSON array of games");
    // readList may already have stored a valid document that is not an array. Resetting obj keeps
    // OpenLink from finding entries in it.
    obj = nlohmann::json::array();
    SetMoreButton(false);
    co_return;
  }
  if (!BuildButtons()) {
    SetMoreButton(false);
    co_return;
  }
  // Started only after BuildButtons, because the icons are matched to buttons through shown_ and
  // uiObjects.
  startRoutine(IconRoutine());
}

// Skipped entries use up no button. If entry 1 of three is this game itself and the others are
// acceptable, shown_ becomes {0, 2} and the first two buttons are named "0" and "2". Returns false
// when no button was filled.
bool MoreGamesChecker::BuildButtons() {
  const size_t n = obj.size();
  if (n == 0) return false;
  engine::log::info(std::to_string(n));
  if (n > kMaxGames) {
    engine::log::warning("More games: the list holds " + std::to_string(n) + " games; only the first " +
                         std::to_string(kMaxGames) + " are read");
  }
  shown_.clear();
  uiObjectsIndex = -1;  // the list is read once: buttons are filled from the first
  // Dead references must go before filling, since FillButton receives a dereferenced pointer that
  // is not tested again.
  std::erase_if(uiObjects, [](const engine::Ref<engine::SceneObject>& b) { return !b; });  // gone with the scene
  // The limit applies to entries read, not to buttons shown, so skipped entries are not made up
  // for by later ones.
  for (size_t i = 0; i < std::min(n, kMaxGames); ++i) {
    const nlohmann::json& game = obj[i];
    const std::string where = "More games: entry " + std::to_string(i);
    if (!game.is_object()) {
      engine::log::warning(where + " is not an object; skipped");
      continue;
    }
    const std::string* id = stringAt(game, "id");
    int value = 0;
    if (!id || !decimal(*id, value)) {
      engine::log::warning(where + " has no decimal \"id\"; skipped");
      continue;
    }
    engine::log::info(std::to_string(value));
    if (value == gameID) continue;
    // Both texts are confirmed here because the address test below and FillButton dereference them
    // without a check.
    if (!stringAt(game, "name") || !stringAt(game, "android")) {
      engine::log::warning(where + " lacks a \"name\" or \"android\" text; skipped");
      continue;
    }
    if (!engine::isWebAddress(*stringAt(game, "android"))) {
      engine::log::warning(where + "'s store address is not an http or https address; skipped");
      continue;
    }
    ++uiObjectsIndex;
    // The index grows by one per accepted game, so equality means the existing buttons are used
    // up. With two in the scene, the third game arrives at index 2 and gets a new one.
    if (uiObjectsIndex == static_cast<int>(uiObjects.size())) {
      engine::SceneObject* prototype = uiTemplate.get();
      engine::SceneObject* panel = uiPanel.get();
      if (!prototype || !panel) {
        engine::log::error("MoreGamesChecker: uiTemplate and uiPanel are needed to show more games");
        // Stepping back leaves the index at the last filled button; games already placed stay on
        // show.
        --uiObjectsIndex;
        break;
      }
      engine::SceneObject& made = engine().instantiate(*prototype, panel);
      made.setActive(true);
      uiObjects.emplace_back(&made);
    }
    FillButton(*uiObjects[static_cast<size_t>(uiObjectsIndex)].get(), i, game);
    shown_.push_back(i);
  }
  // Buttons the scene brought beyond the games shown would open nothing of theirs.
  for (size_t j = shown_.size(); j < uiObjects.size(); ++j)
    if (engine::SceneObject* spare = uiObjects[j].get()) spare->setActive(false);
  return !shown_.empty();
}

// Expects the icon at child 0 of child 0 and the label at child 1; a part that is absent is left
// out quietly. The caller must have checked that "name" is a string.
void MoreGamesChecker::FillButton(engine::SceneObject& button, size_t position, const nlohmann::json& game) {
  // Named with its game's position whenever it is filled, so a reused button opens its own game.
  button.setName(std::to_string(position));
  button.setActive(true);
  if (auto* b = button.getComponent<engine::Button>()) {
    // Without this, a button filled before would call OpenLink once for each filling.
    b->onClick.removeAllListeners();
    // The listener holds a Ref rather than this, so a tap after the checker is gone does nothing.
    const engine::Ref<MoreGamesChecker> self(this);
    b->onClick.addListener([self] {
      if (MoreGamesChecker* checker = self.get()) checker->OpenLink();
    });
  }
  engine::SceneObject* frame = button.child(0);
  engine::SceneObject* iconObject = frame ? frame->child(0) : nullptr;
  // Setting the placeholder, or no texture, keeps a reused button from showing an earlier picture
  // until its own arrives.
  if (auto* icon = iconObject ? iconObject->getComponent<engine::RawImage>() : nullptr) {
    const engine::RawImage* placeholder = defImage.get();
    icon->setTexture(placeholder ? placeholder->texture() : nullptr);
  }
  engine::SceneObject* label = button.child(1);
  if (auto* text = label ? label->getComponent<engine::Text>() : nullptr)
    text->setText(shortName(*stringAt(game, "name"), kMaxNameBytes));
}

// Each download is awaited before the next begins, and a failed one does not stop the rest.
engine::Routine MoreGamesChecker::IconRoutine() {
  // The list fetched once is the one the buttons were built from: no second answer to mix in.
  uiObjectsIndex = -1;
  const std::vector<size_t> positions = shown_;
  for (const size_t i : positions) {
    // Advances before any continue, so the index keeps step with positions. It is a member that
    // lives across the await, so nothing else may change it while this routine runs.
    ++uiObjectsIndex;
    const std::string* address = stringAt(obj[i], "icon");
    if (!address || !engine::isWebAddress(*address)) {
      engine::log::warning("More games: entry " + std::to_string(i) + "'s icon is not an http or https address");
      continue;
    }
    engine::HttpAwait picture =
        engine().service<engine::Http>().get({.url = *address, .maxBytes = kMaxIconBytes, .image = true});
    engine::HttpResponse reply = co_await picture;
    if (!reply.ok() || !reply.image) {
      engine::log::warning("More games: entry " + std::to_string(i) + "'s icon could not be loaded (" +
                           engine::printable(reply.error.empty() ? "status " + std::to_string(reply.status) : reply.error) +
                           ")");
      continue;  // the placeholder stays
    }
    // Looked up only after the await, because the button may have been destroyed during the
    // download.
    engine::SceneObject* button = uiObjects[static_cast<size_t>(uiObjectsIndex)].get();
    engine::SceneObject* frame = button ? button->child(0) : nullptr;
    engine::SceneObject* iconObject = frame ? frame->child(0) : nullptr;
    if (auto* icon = iconObject ? iconObject->getComponent<engine::RawImage>() : nullptr)
      icon->setTexture(std::move(reply.image));
  }
}

// The listener does not say which button was tapped, so the selected object's name is read back as
// a position: "2" leads to obj[2].
void MoreGamesChecker::OpenLink() {
  const engine::Ref<engine::SceneObject> tapped = engine().service<engine::UiEvents>().currentSelected();
  const engine::SceneObject* button = tapped.get();
  if (!button) return;
  engine::log::info(engine::printable(button->name()));
  int p = kNoPosition;
  // The order matters: a negative p must be ruled out before the cast to size_t, and the array and
  // bounds tests must precede the indexing, which throws on other types and can lengthen a
  // non-const array.
  if (!decimal(button->name(), p) || p < 0 || !obj.is_array() || static_cast<size_t>(p) >= obj.size() ||
      !obj[static_cast<size_t>(p)].is_object()) {
    engine::log::warning("More games: \"" + engine::printable(button->name()) + "\" is not a game of the list");
    return;
  }
  const nlohmann::json& game = obj[static_cast<size_t>(p)];
  const std::string* link = stringAt(game, "android");
  // Tested again because a selected object's name could also match an entry that BuildButtons
  // skipped.
  if (!link) {
    engine::log::warning("More games: game " + std::to_string(p) + " has no store address");
    return;
  }
  // The replace handler keeps dump from throwing on invalid UTF-8, so logging cannot prevent the
  // link from opening.
  engine::log::info("Game Link ANDROID: " +
                    engine::printable(game["android"].dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)));
  engine().service<engine::Device>().openUrl(*link);
}

// Even the Required references are tested for null where they are used, as their objects can
// disappear later.
void MoreGamesChecker::listFields(engine::Fields& fields) {
  fields.ref("uiTemplate", uiTemplate, engine::Wiring::Required)
      .ref("uiPanel", uiPanel, engine::Wiring::Required)
      .refs("uiObjects", uiObjects)  // more are made from the template as games come in
      .ref("defImage", defImage)     // without it a missing icon shows nothing
      .ref("moreButton", moreButton, engine::Wiring::Required);
}
