// The more-games panel against a web server on 127.0.0.1: the probe, the list, the buttons, the
// icons and the links, and a server that does everything wrong.
#include <gtest/gtest.h>
#include <httplib.h>

#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/image_decoder.h"
#include "tests/game/extras/extras_fixture.h"
#include "tests/support/local_server.h"
#include "tests/support/pictures.h"

namespace {

using extras_test::PanelScene;
using testing_support::LocalServer;
using testing_support::LogCapture;

// The checker is given only the server's base address and adds this path itself.
const char* const kListPath = "/more_games/more.php";
const std::string kMarker = "SpaceProbeMarker";

// One list entry; `extra` is appended inside the object as raw JSON.
std::string entry(const std::string& id, const std::string& name, const std::string& icon, const std::string& android) {
  // The values go in as they are, without JSON escaping, so a test can pass sequences such as `\/`
  // or `\"` and have them reach the reader unchanged.
  return R"({"id":")" + id + R"(","name":")" + name + R"(","icon":")" + icon + R"(","android":")" + android + R"("})";
}

std::string jsonList(const std::vector<std::string>& entries) {
  std::string out = "[";
  for (size_t i = 0; i < entries.size(); ++i) out += (i ? "," : "") + entries[i];
  return out + "]";
}

// Writes `body` one byte per chunk, so it arrives in many pieces.
void inPieces(httplib::Response& res, std::string body) {
  // The body moves into the provider because the provider runs after the handler has returned,
  // when a reference to the handler's string would dangle.
  res.set_chunked_content_provider("text/html", [body = std::move(body)](size_t, httplib::DataSink& sink) {
    for (char c : body)
      if (!sink.write(&c, 1)) return false;
    // A chunked answer has no length, so only this call tells the client that the body is
    // complete.
    sink.done();
    return true;
  });
}

// 100 MB of list, announced or not.
void hundredMegabytes(LocalServer& server, httplib::Response& res, bool announced) {
  constexpr size_t kTotal = 100u << 20;
  auto provide = [&server](size_t offset, httplib::DataSink& sink) {
    // Blanks are valid JSON whitespace, so the reader has nothing to object to but the length. The
    // block is static, as the provider runs once for each of the 1600 pieces.
    static const std::string block(64 * 1024, ' ');
    // Checking `stopping()` lets the server shut down in the middle of the body instead of sending
    // it to the end.
    if (server.stopping() || offset >= kTotal) return false;
    return sink.write(block.data(), std::min(block.size(), kTotal - offset));
  };
  // The announced form carries a Content-Length the client can refuse at once. The chunked form
  // gives no size, so the client has to count what arrives.
  if (announced)
    res.set_content_provider(kTotal, "application/json",
                             [provide](size_t offset, size_t, httplib::DataSink& sink) { return provide(offset, sink); });
  else
    res.set_chunked_content_provider("application/json", [provide, offset = size_t{0}](size_t, httplib::DataSink& sink) mutable {
      // The lambda is mutable and keeps its own offset between calls. When `provide` has no more
      // to give, the body is closed with `done()` and the call still returns true, so the answer
      // ends normally instead of as a broken connection.
      const bool more = provide(offset, sink);
      offset += 64 * 1024;
      if (!more) sink.done();
      return true;
    });
}

// Handlers are registered first, then `run()` starts the server and the checker and waits until
// the requests have ended. `TearDown` adds two rules to every test built on this class: no HTTP
// call on the frame thread, and nothing but web addresses handed to the device.
class MoreGamesTest : public ::testing::Test {
 protected:
  void TearDown() override {
    EXPECT_EQ(game.service<engine::Http>().callsOnFrameThread(), 0);
    for (const auto& url : scene.opened()) EXPECT_TRUE(engine::isWebAddress(url)) << url;
  }
  MoreGamesSettings settings() const { return {server.url("/probe"), kMarker, server.base()}; }
  // Tests call this while building a list, before `run()` starts the server, so the server must
  // know its address from construction on.
  std::string icon(const std::string& name) const { return server.url("/icons/" + name); }
  /// Serves a probe page that is online, and `list` as the list.
  void serveShop(const std::string& list) {
    // The marker ends at character 29 (13 of markup and 16 of marker), well within the 80 that
    // count.
    server.serve("/probe", "<html><title>" + kMarker + "</title>");
    server.serve(kListPath, list, 200, "application/json");
  }
  // A failed ASSERT here leaves only this helper, not the test that called it, so the checks after
  // `run()` still execute.
  void run() {
    server.start();
    scene.start(settings());
    ASSERT_TRUE(scene.settle());
  }

  // Members are destroyed from the bottom up: the server goes first, then the scene, then the
  // engine it refers to. The log is last, so it also catches what the engine writes while starting
  // and ending.
  LogCapture log;
  engine::Engine game;
  PanelScene scene{game};
  LocalServer server;
};

// ---- the probe ----------------------------------------------------------------------------

struct ProbeCase {
  const char* name;
  std::function<void(LocalServer&)> serve;
  bool online;
};

// Without this, GoogleTest would print a failing parameter as raw bytes. It finds the function
// because it stands in the namespace of the type.
void PrintTo(const ProbeCase& c, std::ostream* os) { *os << c.name; }

class Probe : public MoreGamesTest, public ::testing::WithParamInterface<ProbeCase> {};

TEST_P(Probe, OnlyAMarkerInTheFirst80CharactersOfAGoodAnswerShowsTheButton) {
  // The list is good in every case, so a hidden button can only be the probe's doing. The hit
  // count shows that a failed probe also keeps the list from being asked for.
  server.serve(kListPath, jsonList({entry("3", "Ocean", "", "https://store.example/ocean")}));
  GetParam().serve(server);
  run();
  EXPECT_EQ(scene.more->activeSelf(), GetParam().online);
  EXPECT_EQ(server.hits(kListPath), GetParam().online ? 1 : 0);
}

// The marker is 16 characters long. After 60 blanks it ends at character 76 and counts; after 70
// it ends at 86, past the limit of 80, and does not. A marker in a 404 page does not count either.
INSTANTIATE_TEST_SUITE_P(
    MoreGames, Probe,
    ::testing::Values(
        ProbeCase{"Online", [](LocalServer& s) { s.serve("/probe", "<html>" + kMarker + "</html>"); }, true},
        ProbeCase{"MarkerInManyPieces",
                  [](LocalServer& s) {
                    // Each character comes as its own chunk, so the marker is found only if the
                    // pieces are joined before the search.
                    s.on("/probe", [](const httplib::Request&, httplib::Response& res) {
                      inPieces(res, std::string(60, ' ') + kMarker + std::string(200, ' '));
                    });
                  },
                  true},
        ProbeCase{"MarkerAfter80Characters",
                  [](LocalServer& s) { s.serve("/probe", std::string(70, ' ') + kMarker); }, false},
        ProbeCase{"MarkerMissing", [](LocalServer& s) { s.serve("/probe", "<html>elsewhere</html>"); }, false},
        ProbeCase{"Status404", [](LocalServer& s) { s.serve("/probe", kMarker, 404); }, false},
        ProbeCase{"RedirectToFile",
                  [](LocalServer& s) {
                    s.on("/probe", [](const httplib::Request&, httplib::Response& res) {
                      res.set_redirect("file:///etc/hostname");
                    });
                  },
                  false}),
    [](const ::testing::TestParamInfo<ProbeCase>& info) { return std::string(info.param.name); });

TEST_F(MoreGamesTest, OfflineKeepsTheButtonHidden) {
  scene.start({"http://127.0.0.1:" + std::to_string(testing_support::closedPort()) + "/", kMarker, server.base()});
  ASSERT_TRUE(scene.settle());
  EXPECT_FALSE(scene.more->activeSelf());
  // The one request is the probe: it is not retried, and the list is not tried without it.
  EXPECT_EQ(game.service<engine::Http>().requestCount(), 1);
}

// Empty settings turn the feature off quietly, with no request and no line in the log.
TEST_F(MoreGamesTest, NoSettingsNoRequest) {
  scene.start({});
  game.runFor(1);
  EXPECT_FALSE(scene.more->activeSelf());
  EXPECT_EQ(game.service<engine::Http>().requestCount(), 0);
  EXPECT_EQ(game.service<engine::Http>().pending(), 0);
  EXPECT_TRUE(log.lines().empty());
}

// ---- the list -----------------------------------------------------------------------------

TEST_F(MoreGamesTest, ThreeGamesOfWhichTheSecondIsOursFillTwoButtonsThatOpenTheirOwnGames) {
  // Slashes escaped as servers often send them, a letter as \u escape.
  auto escaped = [](std::string s) {
    // The search goes on at `at + 2`, past the backslash and the slash just written. One step less
    // would find the same slash again and never end: "a/b" becomes `a\/b`, and the search resumes
    // at the b.
    for (size_t at = s.find('/'); at != std::string::npos; at = s.find('/', at + 2)) s.replace(at, 1, "\\/");
    return s;
  };
  serveShop(jsonList({entry("3", "Ocean", escaped(icon("0.png")), escaped("https://store.example/ocean")),
                      entry("25", "Space", escaped(icon("1.png")), escaped("https://store.example/space")),
                      entry("7", "Farm \\u00c7iftlik", escaped(icon("2.jpg")), escaped("https://store.example/farm?id=7"))}));
  server.serve("/icons/0.png", testing_support::pngHeader(64, 64), 200, "image/png");
  server.serve("/icons/1.png", testing_support::pngHeader(8, 8), 200, "image/png");
  server.serve("/icons/2.jpg", testing_support::jpegHeader(32, 48), 200, "image/jpeg");
  run();

  EXPECT_TRUE(scene.more->activeSelf());
  const auto buttons = scene.buttons();
  ASSERT_EQ(buttons.size(), 2u);
  // A button is named after its game's index in the list, not its place in the panel. The game
  // with id 25 is this one and is skipped, so the names are "0" and "2", and a tap uses the name
  // to find the right link.
  EXPECT_EQ(buttons[0]->name(), "0");
  EXPECT_EQ(buttons[1]->name(), "2");
  EXPECT_EQ(PanelScene::name(*buttons[1]), "Farm \xC3\x87iftlik");
  EXPECT_EQ(PanelScene::icon(*buttons[0])->width, 64);
  EXPECT_EQ(PanelScene::icon(*buttons[1])->height, 48);
  EXPECT_EQ(server.hits("/icons/1.png"), 0) << "our own icon is never fetched";
  EXPECT_EQ(server.hits(kListPath), 1) << "the list is fetched once";
  EXPECT_TRUE(log.has("3"));
  EXPECT_TRUE(log.has("25"));

  scene.tap(*buttons[1]);
  EXPECT_EQ(scene.opened(), std::vector<std::string>{"https://store.example/farm?id=7"});
  EXPECT_TRUE(log.has("Game Link ANDROID: \"https://store.example/farm?id=7\""));
  scene.tap(*buttons[0]);
  EXPECT_EQ(scene.opened().back(), "https://store.example/ocean");
}

TEST_F(MoreGamesTest, AListOfOnlyThisGameFillsNothingAndFetchesNoIcon) {
  serveShop(jsonList({entry("25", "Space", icon("1.png"), "https://store.example/space")}));
  // The probe succeeds here, so the button stays hidden because of the empty list and not because
  // of the connection.
  run();
  EXPECT_TRUE(scene.buttons().empty());
  EXPECT_EQ(server.hits("/icons/1.png"), 0);
  EXPECT_FALSE(scene.more->activeSelf()) << "a panel with nothing in it is not offered";
}

TEST_F(MoreGamesTest, EscapedQuotesInANameStayInTheName) {
  // Unescaping before reading would turn this name into a second "android" key.
  serveShop(jsonList({entry("4", R"(Nice\",\"android\":\"javascript:alert(1))", "", "https://store.example/nice")}));
  run();
  const auto buttons = scene.buttons();
  ASSERT_EQ(buttons.size(), 1u);
  // The escaped quotes are decoded only inside the string they belong to. The tap below confirms
  // that the entry still has its one real link.
  EXPECT_EQ(PanelScene::name(*buttons[0]), R"(Nice","android":"javascript:alert(1))");
  scene.tap(*buttons[0]);
  EXPECT_EQ(scene.opened(), std::vector<std::string>{"https://store.example/nice"});
}

TEST_F(MoreGamesTest, ButtonsFromTheSceneAreRenamedForTheirGameAndSparesPutAway) {
  std::vector<engine::SceneObject*> own;
  // The old names are wrong on purpose: out of range, not a number, and the index of another game.
  // A button that kept its name would open the wrong link or none.
  for (const char* name : {"9", "x", "1"}) {
    engine::SceneObject& b = game.instantiate(*scene.checker->uiTemplate, scene.panel);
    b.setName(name);
    b.setActive(true);
    scene.checker->uiObjects.emplace_back(&b);
    own.push_back(&b);
  }
  serveShop(jsonList({entry("25", "Space", "", "https://store.example/space"),
                      entry("5", "Bees", "", "https://store.example/bees"),
                      entry("6", "Trains", "", "https://store.example/trains")}));
  run();
  // Index 0 is this game, so the first two buttons take indices 1 and 2. The third has no game
  // left and is switched off, but stays in `uiObjects`.
  EXPECT_EQ(own[0]->name(), "1");
  EXPECT_EQ(own[1]->name(), "2");
  EXPECT_FALSE(own[2]->activeSelf()) << "a spare button would open a game it does not show";
  EXPECT_EQ(scene.checker->uiObjects.size(), 3u) << "no button made while the scene's suffice";
  scene.tap(*own[1]);
  EXPECT_EQ(scene.opened(), std::vector<std::string>{"https://store.example/trains"});
}

TEST_F(MoreGamesTest, OpenLinkOpensOnlyAGameOfTheList) {
  serveShop(jsonList({entry("5", "Bees", "", "https://store.example/bees")}));
  run();
  // The list has a single game, so "0" is the one valid name. A lenient parser such as `atoi`
  // would turn "abc", "0x0", " 0" and "" into 0 and open that game, so the name has to be a plain
  // decimal number in full.
  for (const char* name : {"-1", "1", "99", "abc", "0x0", " 0", ""}) {
    engine::SceneObject& forged = game.createObject(name);
    // `OpenLink` takes no argument and works from the object the UI has selected, so selecting an
    // object by hand stands in for a tap on it.
    game.service<engine::UiEvents>().setSelected(&forged);
    scene.checker->OpenLink();
  }
  EXPECT_TRUE(scene.opened().empty());
}

// ---- a hostile server ---------------------------------------------------------------------

struct HostileCase {
  const char* name;
  std::function<void(LocalServer&)> serveList;
  // The number of game buttons that must still be filled; at 0 the more-games button has to stay
  // hidden as well.
  size_t buttons;
  std::vector<std::pair<std::string, int>> logged;  // part of a line, and how many lines have it
};

void PrintTo(const HostileCase& c, std::ostream* os) { *os << c.name; }

class HostileServer : public MoreGamesTest, public ::testing::WithParamInterface<HostileCase> {};

int linesWith(const LogCapture& log, const std::string& part) {
  int n = 0;
  // The comparison adds 1 per line, however often `part` occurs in it, so the result counts lines
  // and not occurrences.
  for (const auto& line : log.lines()) n += line.find(part) != std::string::npos;
  return n;
}

TEST_P(HostileServer, NothingUnsafeHappensAndWhatIsWrongIsLoggedOnce) {
  // The probe is good in every case, so the checker always gets as far as the list under test.
  server.serve("/probe", kMarker);
  GetParam().serveList(server);
  run();
  EXPECT_EQ(scene.buttons().size(), GetParam().buttons);
  EXPECT_EQ(scene.more->activeSelf(), GetParam().buttons > 0);
  for (const auto& [part, count] : GetParam().logged) EXPECT_EQ(linesWith(log, part), count) << part;
  // Every button that survived is tapped so that `TearDown` can check where it leads.
  for (auto* b : scene.buttons()) scene.tap(*b);
}

std::string repeated(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// The broken lists separate the limits from the parser. The nested one is 200,000 bytes and is
// refused as JSON, not for its length. Ten thousand empty objects take about 30 KB, so they pass
// the length check and meet the limit of 50 entries, each of those 50 logging its missing id.
INSTANTIATE_TEST_SUITE_P(
    MoreGames, HostileServer,
    ::testing::Values(
        HostileCase{"OneByteASecond",
                    [](LocalServer& s) {
                      // The server never finishes its answer, so the request ends through the
                      // total timeout of 1500 ms set by `PanelScene`.
                      s.on(kListPath, [&s](const httplib::Request&, httplib::Response& res) { s.trickle(res, '['); });
                    },
                    0,
                    {{"could not be fetched", 1}}},
        HostileCase{"HundredMegabytesAnnounced",
                    [](LocalServer& s) {
                      s.on(kListPath, [&s](const httplib::Request&, httplib::Response& res) {
                        hundredMegabytes(s, res, true);
                      });
                    },
                    0,
                    {{"longer than", 1}}},
        HostileCase{"HundredMegabytesUnannounced",
                    [](LocalServer& s) {
                      s.on(kListPath, [&s](const httplib::Request&, httplib::Response& res) {
                        hundredMegabytes(s, res, false);
                      });
                    },
                    0,
                    {{"longer than", 1}}},
        HostileCase{"MalformedJson", [](LocalServer& s) { s.serve(kListPath, R"([{"id":"1","name":)"); }, 0,
                    {{"not a JSON array", 1}}},
        HostileCase{"Nested100000Deep",
                    [](LocalServer& s) { s.serve(kListPath, std::string(100000, '[') + std::string(100000, ']')); }, 0,
                    {{"not a JSON array", 1}}},
        HostileCase{"AnObjectNotAList",
                    [](LocalServer& s) { s.serve(kListPath, entry("5", "Bees", "", "https://store.example/bees")); }, 0,
                    {{"not a JSON array", 1}}},
        HostileCase{"WrongTypes",
                    [](LocalServer& s) {
                      // The counts follow from the entries: 1, "game", null and [] are no objects
                      // (4); the ids 5, "abc" and "12x" are not decimal strings (3); the name 7 is
                      // no text (1). Only id "6" is left, and its numeric icon costs it the
                      // picture but not the button.
                      s.serve(kListPath,
                              R"([1, "game", null, [], {"id":5,"name":"a","android":"https://a.example/"},)"
                              R"({"id":"abc","name":"a","android":"https://a.example/"},)"
                              R"({"id":"12x","name":"a","android":"https://a.example/"},)"
                              R"({"id":"4","name":7,"android":"https://a.example/"},)"
                              R"({"id":"6","name":"ok","android":"https://ok.example/6","icon":5}])");
                    },
                    1,
                    {{"is not an object", 4}, {"no decimal \"id\"", 3}, {"lacks a", 1}, {"icon is not", 1}}},
        HostileCase{"ListRedirectsToFile",
                    [](LocalServer& s) {
                      s.on(kListPath, [](const httplib::Request&, httplib::Response& res) {
                        res.set_redirect("file:///etc/passwd");
                      });
                    },
                    0,
                    {{"could not be fetched", 1}}},
        HostileCase{"UnsafeLinks",
                    [](LocalServer& s) {
                      // Only http and https links pass. Even the `market:` scheme is refused, and
                      // an entry with a refused link gets no button at all.
                      s.serve(kListPath, jsonList({entry("1", "a", "", "javascript:alert(1)"),
                                                   entry("2", "b", "", "market://details?id=x"),
                                                   entry("3", "c", "", "file:///etc/passwd"),
                                                   entry("4", "d", "", "https://store.example/d")}));
                    },
                    1,
                    {{"store address is not", 3}}},
        HostileCase{"TenThousandGames",
                    [](LocalServer& s) {
                      // One entry is 70 characters, so with commas and brackets the list is
                      // 710,001 bytes. It is dropped whole for its length, and no game from its
                      // beginning is shown.
                      s.serve(kListPath, "[" + repeated(entry("1", "Game", "", "https://store.example/g") + ",", 9999) +
                                             entry("1", "Game", "", "https://store.example/g") + "]");
                    },
                    0,
                    {{"longer than", 1}}},
        HostileCase{"TenThousandEntries",
                    [](LocalServer& s) { s.serve(kListPath, "[" + repeated("{},", 9999) + "{}]"); }, 0,
                    {{"only the first 50", 1}, {"no decimal", 50}}},
        HostileCase{"SixtyGames",
                    [](LocalServer& s) {
                      std::vector<std::string> games;
                      // The ids run from 100 to 159 and so miss this game's 25. The first 50 all
                      // become buttons, and each logs its empty icon, while the last ten are cut
                      // off before they can log anything.
                      for (int i = 0; i < 60; ++i)
                        games.push_back(entry(std::to_string(100 + i), "G", "", "https://store.example/g"));
                      s.serve(kListPath, jsonList(games));
                    },
                    50,
                    {{"only the first 50", 1}, {"icon is not", 50}}}),
    [](const ::testing::TestParamInfo<HostileCase>& info) { return std::string(info.param.name); });

TEST_F(MoreGamesTest, IconsThatCannotBeUsedLeaveThePlaceholderAndOnlyWebIconsAreFetched) {
  // This picture arrives without trouble and is turned down for what its header says, 600 by 600.
  server.serve("/icons/huge.png", testing_support::pngHeader(600, 600), 200, "image/png");
  // The answer calls itself a PNG but holds HTML, so the bytes have to decide and not the content
  // type.
  server.serve("/icons/page.png", "<html>", 200, "image/png");
  server.on("/icons/to-file.png", [](const httplib::Request&, httplib::Response& res) {
    res.set_redirect("file:///etc/passwd");
  });
  server.serve("/icons/good.png", testing_support::pngHeader(10, 10), 200, "image/png");
  serveShop(jsonList({entry("1", "a", icon("missing.png"), "https://store.example/a"),
                      entry("2", "b", "file:///etc/passwd", "https://store.example/b"),
                      entry("3", "c", icon("huge.png"), "https://store.example/c"),
                      entry("4", "d", icon("page.png"), "https://store.example/d"),
                      entry("5", "e", icon("to-file.png"), "https://store.example/e"),
                      entry("6", "f", icon("good.png"), "https://store.example/f")}));
  run();
  const auto buttons = scene.buttons();
  ASSERT_EQ(buttons.size(), 6u);
  // Pointers are compared: each of these buttons must show the very placeholder texture of the
  // scene, not a blank one of its own.
  for (size_t i = 0; i < 5; ++i) EXPECT_EQ(PanelScene::icon(*buttons[i]), scene.placeholder) << i;
  EXPECT_EQ(PanelScene::icon(*buttons[5])->width, 10);
  // The four are the missing, huge, HTML and redirected icons. The `file:` address of the second
  // game is refused before any request, which gives the one line checked next and leaves five
  // icons to fetch.
  EXPECT_EQ(linesWith(log, "icon could not be loaded"), 4);
  EXPECT_EQ(linesWith(log, "icon is not an http"), 1);
  EXPECT_EQ(game.service<engine::Http>().requestCount(), 2 + 5) << "probe, list and the five web icons";
}

// ---- quitting ----------------------------------------------------------------------------

// A decoder that holds every picture until the test lets it go, as a slow decode would.
class LatchedDecoder : public engine::ImageDecoder {
 public:
  // The three flags are read and written only under `mutex`, by the decoding thread and the test:
  // `entered` and `left` are set by the decoder, `released` by the test.
  struct Latch {
    std::mutex mutex;
    std::condition_variable changed;
    bool entered = false;
    bool released = false;
    bool left = false;
  };

  std::shared_ptr<engine::Texture> decode(std::string_view, std::string& error) const override {
    std::unique_lock lock(latch->mutex);
    latch->entered = true;
    latch->changed.notify_all();
    // Waiting gives up the mutex, so the test can read the flags meanwhile. The limit of 10
    // seconds keeps a failed test from hanging for good.
    latch->changed.wait_for(lock, std::chrono::seconds(10), [this] { return latch->released; });
    latch->left = true;
    latch->changed.notify_all();
    // A null texture with an error text is the ordinary way to fail, so the held picture ends like
    // any icon that cannot be decoded.
    error = "held";
    return nullptr;
  }

  // The latch is shared because the test still needs it after the engine and its hold on the
  // decoder are gone.
  std::shared_ptr<Latch> latch = std::make_shared<Latch>();
};

TEST(MoreGamesQuit, TheGameEndsWhileAnIconOfFortyThousandScansIsStillBeingDecoded) {
  // The server, the decoder and the latch live outside the inner block, so they outlast the game
  // and the worker can still use them after it has ended.
  LocalServer server;
  server.serve("/probe", kMarker);
  server.serve(kListPath, jsonList({entry("3", "Ocean", server.url("/icons/scans.jpg"), "https://store.example/ocean")}));
  const std::string icon = testing_support::progressiveJpeg(512, 41612);
  // This checks the test picture itself: the count is one more than the number passed to the
  // maker, and the limit of 1 << 20 is far above it, so it does not cut the count short.
  ASSERT_EQ(engine::countJpegScans(icon, 1 << 20), 41613);
  server.serve("/icons/scans.jpg", icon, 200, "image/jpeg");
  server.start();
  const auto decoder = std::make_shared<LatchedDecoder>();
  const auto latch = decoder->latch;
  {
    LogCapture log;
    engine::Engine game;
    PanelScene scene(game);
    game.service<engine::Http>().setImageDecoder(decoder);
    scene.start({server.url("/probe"), kMarker, server.base()});
    // Quitting means something only once the worker is inside `decode`, so frames run until it has
    // reported that. The lock is held just for the look at the flag, or the worker could not set
    // it.
    ASSERT_TRUE(extras_test::runUntil(game, [&] {
      const std::lock_guard lock(latch->mutex);
      return latch->entered;
    }));
    game.quit();
  }  // the game is gone: had it waited for the decode, it would still be here until the latch gave up after 10 s
  std::unique_lock lock(latch->mutex);
  // Nobody has released the latch yet, so `left` could be true only if the 10 seconds had run out.
  // False means the engine was torn down while the decode was still held.
  EXPECT_FALSE(latch->left) << "quitting waited for the decode";
  // The flag is set under the lock, and the worker can go on once the wait below lets go of the
  // mutex. Waiting for `left` keeps the test from ending while the decode is still running.
  latch->released = true;
  latch->changed.notify_all();
  // The worker finishes the decode on its own and ends.
  EXPECT_TRUE(latch->changed.wait_for(lock, std::chrono::seconds(10), [&] { return latch->left; }));
}

}  // namespace
