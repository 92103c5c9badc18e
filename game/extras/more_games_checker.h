#pragma once
// The more-games panel: an online probe decides whether `moreButton` is offered; the list of
// the maker's other games is fetched once, one button is filled per game, their icons load one
// after another, and a tap opens the game's store page through the device's safe openUrl.
//
// Everything from the server is untrusted: the list is capped in size, depth and length,
// entries of the wrong shape are skipped with a log line, and only http(s) addresses are
// fetched or opened. With no server set, nothing is requested and the button stays hidden.

#include <cstddef>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/extras/more_games_list.h"
#include "game/extras/more_games_pager.h"

#include "engine/component.h"
#include "platform/http.h"
#include "engine/object.h"
#include "engine/ui.h"  // the Ref fields need the element types

/// Where the probe and the list live; empty unless a grown-up set them.
struct MoreGamesSettings {
  std::string probeUrl;      // a reliably reachable page
  std::string probeMarker;   // text found within the first 80 characters of that page
  std::string moreGamesUrl;  // the server whose list sits at "/more_games/more.php"

  /// From SPACEGAME_PROBE_URL, SPACEGAME_PROBE_MARKER and SPACEGAME_MORE_GAMES_URL.
  static MoreGamesSettings fromEnvironment();
  /// True when all three are set.
  bool complete() const { return !probeUrl.empty() && !probeMarker.empty() && !moreGamesUrl.empty(); }
  /// True when none is set.
  bool empty() const { return probeUrl.empty() && probeMarker.empty() && moreGamesUrl.empty(); }
  /// The list's address on the server.
  std::string listUrl() const;
};

class MoreGamesChecker : public engine::ComponentOf<MoreGamesChecker> {
 public:
  static constexpr int gameID = 25;  // this game's own id in the list; never shown

  engine::Ref<engine::SceneObject> uiTemplate;           // one game button: child 0's child 0 the icon, child 1 the name
  engine::Ref<engine::SceneObject> uiPanel;              // parent of the created buttons
  std::vector<engine::Ref<engine::SceneObject>> uiObjects;  // the game buttons in display order
  int uiObjectsIndex = -1;                               // index in uiObjects of the last button used
  engine::Ref<engine::RawImage> defImage;                // its texture is the placeholder icon
  nlohmann::json obj;                                    // the list received
  engine::Ref<engine::SceneObject> moreButton;           // leads to the gate; shown only when online

  engine::Ref<MoreGamesPager> pager;                     // pages the buttons and asks for a second tap; optional

  MoreGamesSettings settings;  // the addresses; empty: no request at all

  /// Most games read from a list; the rest are cut.
  static constexpr size_t kMaxGames = more_games::kMaxGames;
  /// Most bytes of a list.
  static constexpr size_t kMaxListBytes = more_games::kMaxListBytes;
  /// Most bytes of an icon.
  static constexpr size_t kMaxIconBytes = 512 * 1024;
  /// Characters of the probe page searched for the marker.
  static constexpr size_t kProbeCharacters = 80;
  /// Most bytes of a name shown under an icon.
  static constexpr size_t kMaxNameBytes = more_games::kMaxNameBytes;

  /// Hides the button and starts the probe (when the settings are complete).
  void onFirstActive() override;
  /// Asks for the start of a page: co_await gives its first 80 characters, "" on any failure.
  struct PageStart;
  PageStart GetHtmlFromUri(const std::string& resource);
  /// Click listener of every game button: opens the tapped game's store page.
  void OpenLink();

  void listFields(engine::Fields& fields) override;

 private:
  engine::Routine Run();
  engine::Routine IconRoutine();
  bool BuildButtons();
  void FillButton(engine::SceneObject& button, size_t position, const nlohmann::json& game);
  void SetMoreButton(bool shown);

  std::vector<size_t> shown_;  // list position of the game on each filled button
};

struct MoreGamesChecker::PageStart {
  engine::HttpAwait inner;
  bool await_ready() const { return inner.await_ready(); }
  void await_suspend(engine::Routine::Handle h) const { inner.await_suspend(h); }
  std::string await_resume() const;
};
