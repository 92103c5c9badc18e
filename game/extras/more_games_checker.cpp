/*
 * Offers a panel of other games once a probe page has answered with its marker. Activation hides
 * the button and starts Run, which probes, shows the button, fetches the list, fills one button
 * per game and then starts a second routine for the icons; a failure with the list hides the
 * button again. `obj` keeps the parsed list and `shown_` the list positions of the filled buttons.
 * Each filled button also carries its position as its name, which is how a tap finds its game, so
 * `obj` must keep its order once the buttons are built.
 */
#include "game/extras/more_games_checker.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "game/extras/more_games_list.h"
#include "platform/device.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/printable.h"
#include "engine/scene_object.h"
#include "engine/ui.h"

namespace {

constexpr int kNoPosition = -1;

// The first `count` UTF-8 characters of `text`.
std::string firstCharacters(const std::string& text, size_t count) {
  // Bytes of the form 10xxxxxx continue a character and are not counted, so the cut falls where a
  // character starts and splits none. With count 2, "aéb" is cut before the "b" at byte 3, since
  // "é" takes two bytes.
  size_t seen = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const auto u = static_cast<unsigned char>(text[i]);
    if ((u & 0xC0) != 0x80 && seen++ == count) return text.substr(0, i);
  }
  return text;
}

using more_games::decimal;
using more_games::textOf;

// An unset variable and one set to nothing both read as "", so the settings treat them alike.
std::string environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

}  // namespace

MoreGamesSettings MoreGamesSettings::fromEnvironment() {
  return {environment("SPACEGAME_PROBE_URL"), environment("SPACEGAME_PROBE_MARKER"),
          environment("SPACEGAME_MORE_GAMES_URL")};
}

std::string MoreGamesSettings::listUrl() const {
  // Trailing slashes go first, so a base ending in "/games//" gives "/games/more_games/more.php"
  // with one slash at the joint.
  std::string base = moreGamesUrl;
  while (!base.empty() && base.back() == '/') base.pop_back();
  return base + "/more_games/more.php";
}

std::string MoreGamesChecker::PageStart::await_resume() const {
  const engine::HttpResponse reply = inner.await_resume();
  // Only 200 to 298 counts, as the probe has always read it.
  if (!reply.error.empty() || reply.status < 200 || reply.status > 298) return "";
  return firstCharacters(reply.body, kProbeCharacters);
}

// Gives back an awaiter, not the text: the caller's co_await ends in PageStart::await_resume,
// which checks the status and cuts the page. The byte cap comes to 80 * 4 = 320.
MoreGamesChecker::PageStart MoreGamesChecker::GetHtmlFromUri(const std::string& resource) {
  // Up to four bytes a character: enough for 80 characters however they arrive.
  return {engine().service<engine::Http>().get(
      {.url = resource, .maxBytes = kProbeCharacters * 4, .keepStartOnly = true})};
}

void MoreGamesChecker::SetMoreButton(bool shown) {
  if (engine::SceneObject* button = moreButton.get()) button->setActive(shown);
}

void MoreGamesChecker::onFirstActive() {
  // Hidden before anything else, so both early returns below leave it hidden.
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
  // An answer alone is not enough: a network's own sign-in page can also come with status 200, but
  // it lacks the marker. The marker has to lie whole within the 80 characters kept.
  if (page.empty() || page.find(settings.probeMarker) == std::string::npos) {
    engine::log::info("More games: offline, or the probe page did not show its marker; the button stays hidden");
    co_return;
  }
  // The button appears before the list is there, so each failure further down has to hide it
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
  if (!more_games::readList(reply.body, obj) || !obj.is_array()) {
    engine::log::warning("More games: the list is not a JSON array of games");
    // Whatever the parse left is replaced by an empty array, so OpenLink finds every position out
    // of range.
    obj = nlohmann::json::array();
    SetMoreButton(false);
    co_return;
  }
  if (!BuildButtons()) {
    SetMoreButton(false);
    co_return;
  }
  // The icons load in a routine of their own after the buttons are filled, so the games can be
  // tapped while their placeholders still show.
  startRoutine(IconRoutine());
}

// Fills the buttons at hand first and makes more from the template when they run out. With 2
// buttons and 3 games to show, indexes 0 and 1 are reused; index 2 equals the size of `uiObjects`,
// so a third is made. False means that no button was filled.
bool MoreGamesChecker::BuildButtons() {
  const size_t n = obj.size();
  if (n == 0) return false;
  engine::log::info(std::to_string(n));
  shown_.clear();
  uiObjectsIndex = -1;  // the list is read once: buttons are filled from the first
  // Empty references must go before the loop, which dereferences each entry it fills.
  std::erase_if(uiObjects, [](const engine::Ref<engine::SceneObject>& b) { return !b; });  // gone with the scene
  for (const size_t i : more_games::gamesToShow(obj, gameID)) {
    const nlohmann::json& game = obj[i];
    ++uiObjectsIndex;
    if (uiObjectsIndex == static_cast<int>(uiObjects.size())) {
      engine::SceneObject* prototype = uiTemplate.get();
      engine::SceneObject* panel = uiPanel.get();
      if (!prototype || !panel) {
        engine::log::error("MoreGamesChecker: uiTemplate and uiPanel are needed to show more games");
        // Steps back to the last button really filled; the games placed before this one stay on
        // show.
        --uiObjectsIndex;
        break;
      }
      engine::SceneObject& made = engine().instantiate(*prototype, panel);
      made.setActive(true);
      uiObjects.emplace_back(&made);
    }
    FillButton(*uiObjects[static_cast<size_t>(uiObjectsIndex)].get(), i, game);
    // Added in step with the index, so `shown_[k]` is the list position of the game on button k.
    // If the games shown are 0 and 2, button 1 is named "2". IconRoutine relies on this pairing.
    shown_.push_back(i);
  }
  // Buttons the scene brought beyond the games shown would open nothing of theirs.
  for (size_t j = shown_.size(); j < uiObjects.size(); ++j)
    if (engine::SceneObject* spare = uiObjects[j].get()) spare->setActive(false);
  // The pager gets the filled buttons only. They are the first ones in `uiObjects`, as many as
  // `shown_` holds, so the spare ones behind them are left out.
  if (MoreGamesPager* p = pager.get())
    p->setTiles({uiObjects.begin(), uiObjects.begin() + static_cast<std::ptrdiff_t>(shown_.size())});
  return !shown_.empty();
}

void MoreGamesChecker::FillButton(engine::SceneObject& button, size_t position, const nlohmann::json& game) {
  // Named with its game's position whenever it is filled, so a reused button opens its own game.
  button.setName(std::to_string(position));
  button.setActive(true);
  if (auto* b = button.getComponent<engine::Button>()) {
    // Without this, a button filled a second time would run its listener twice on one click.
    b->onClick.removeAllListeners();
    const engine::Ref<MoreGamesChecker> self(this);
    b->onClick.addListener([self] {
      MoreGamesChecker* checker = self.get();
      if (!checker) return;
      if (MoreGamesPager* p = checker->pager.get()) {
        // A store opens only on a grown-up's second tap, never on a child's stray one.
        engine::SceneObject* tapped = checker->engine().service<engine::UiEvents>().currentSelected().get();
        if (!tapped || !p->confirmTap(*tapped)) return;
      }
      checker->OpenLink();
    });
  }
  engine::SceneObject* frame = button.child(0);
  engine::SceneObject* iconObject = frame ? frame->child(0) : nullptr;
  // Set even when there is no placeholder, so a reused button does not keep its former picture.
  // IconRoutine replaces it once the game's own icon has come.
  if (auto* icon = iconObject ? iconObject->getComponent<engine::RawImage>() : nullptr) {
    const engine::RawImage* placeholder = defImage.get();
    icon->setTexture(placeholder ? placeholder->texture() : nullptr);
  }
  engine::SceneObject* label = button.child(1);
  if (auto* text = label ? label->getComponent<engine::Text>() : nullptr)
    text->setText(more_games::shortName(*textOf(game, "name")));
}

// Loads one icon at a time, in button order. A bad address or a failed download costs that game
// its picture and the loop goes on.
engine::Routine MoreGamesChecker::IconRoutine() {
  // The list fetched once is the one the buttons were built from: no second answer to mix in.
  uiObjectsIndex = -1;
  // A copy, because the routine is suspended at each download and a change to `shown_` in the
  // meantime would upset the loop.
  const std::vector<size_t> positions = shown_;
  for (const size_t i : positions) {
    // Raised before any `continue`, so a skipped icon still uses up its button and the later
    // pictures land on their own games.
    ++uiObjectsIndex;
    const std::string* address = textOf(obj[i], "icon");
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
    // Looked up after the wait, since the button may have gone while the picture loaded; the
    // picture is then dropped.
    engine::SceneObject* button = uiObjects[static_cast<size_t>(uiObjectsIndex)].get();
    engine::SceneObject* frame = button ? button->child(0) : nullptr;
    engine::SceneObject* iconObject = frame ? frame->child(0) : nullptr;
    if (auto* icon = iconObject ? iconObject->getComponent<engine::RawImage>() : nullptr)
      icon->setTexture(std::move(reply.image));
  }
}

void MoreGamesChecker::OpenLink() {
  // The click brings no button along, so the tapped one is taken from the current selection.
  const engine::Ref<engine::SceneObject> tapped = engine().service<engine::UiEvents>().currentSelected();
  const engine::SceneObject* button = tapped.get();
  if (!button) return;
  engine::log::info(engine::printable(button->name()));
  int p = kNoPosition;
  // The name must parse as a number, lie inside the list and point to an object. With 3 entries
  // "2" can pass and "3" is refused; the order of the tests keeps `obj` from being indexed out of
  // range.
  if (!decimal(button->name(), p) || p < 0 || !obj.is_array() || static_cast<size_t>(p) >= obj.size() ||
      !obj[static_cast<size_t>(p)].is_object()) {
    engine::log::warning("More games: \"" + engine::printable(button->name()) + "\" is not a game of the list");
    return;
  }
  const nlohmann::json& game = obj[static_cast<size_t>(p)];
  const std::string* link = textOf(game, "android");
  if (!link) {
    engine::log::warning("More games: game " + std::to_string(p) + " has no store address");
    return;
  }
  // The replace handler puts a substitute character for invalid UTF-8; the default one would throw
  // from dump, and the store page would not open because of a log line.
  engine::log::info("Game Link ANDROID: " +
                    engine::printable(game["android"].dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)));
  engine().service<engine::Device>().openUrl(*link);
}

void MoreGamesChecker::listFields(engine::Fields& fields) {
  fields.ref("uiTemplate", uiTemplate, engine::Wiring::Required)
      .ref("uiPanel", uiPanel, engine::Wiring::Required)
      .refs("uiObjects", uiObjects)  // more are made from the template as games come in
      .ref("defImage", defImage)     // without it a missing icon shows nothing
      .ref("pager", pager)           // without it every game shows at once and opens on one tap
      .ref("moreButton", moreButton, engine::Wiring::Required);
}
