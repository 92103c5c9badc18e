// The HTTP client against a server on 127.0.0.1: statuses, caps, redirects, timeouts, pictures.
#include <gtest/gtest.h>
#include <httplib.h>

#include <dlfcn.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "engine/art.h"
#include "engine/engine.h"
#include "platform/http.h"
#include "platform/image_decoder.h"
#include "tests/support/local_server.h"
#include "tests/support/pictures.h"

namespace {

using namespace std::chrono_literals;
using testing_support::LocalServer;

// Waits on the fetch itself (the frame loop is not needed to complete one).
engine::HttpResponse await(engine::HttpAwait a) {
  // Longer than the client's own 10 s timeout, so a stuck request normally ends with its own error
  // before this loop gives up.
  const auto deadline = std::chrono::steady_clock::now() + 20s;
  while (!a.fetch->done() && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(1ms);
  // EXPECT rather than ASSERT, because ASSERT returns without a value and cannot be used in a
  // function that returns one.
  EXPECT_TRUE(a.fetch->done()) << "the request never completed";
  // The result is taken only from a finished fetch. Otherwise an empty response goes back and the
  // caller's own checks fail.
  return a.fetch->done() ? a.fetch->take() : engine::HttpResponse{};
}

// Each test gets its own engine, client and server. A test registers its routes first and then
// starts the server itself.
class HttpTest : public ::testing::Test {
 protected:
  // http refers to a service owned by game, so game has to stay declared above it: members are
  // built in order of declaration.
  HttpTest() : http(game.service<engine::Http>()) {}
  engine::Engine game;
  engine::Http& http;
  LocalServer server;
};

TEST_F(HttpTest, AnswersComeBackWithStatusBodyAndOurUserAgentOffTheFrameThread) {
  server.serve("/page", "hello");
  server.serve("/missing", "no", 404);
  server.start();
  http.setUserAgent("Space Explorers/1.2");

  const auto page = await(http.get({.url = server.url("/page")}));
  EXPECT_TRUE(page.ok());
  EXPECT_EQ(page.status, 200);
  EXPECT_EQ(page.body, "hello");
  EXPECT_EQ(server.lastHeader("/page", "User-Agent"), "Space Explorers/1.2");

  const auto missing = await(http.get({.url = server.url("/missing")}));
  EXPECT_FALSE(missing.ok());
  // A 404 is still an answer: ok() is false, but the status is kept, unlike a connection that
  // failed.
  EXPECT_EQ(missing.status, 404);

  // Both requests count, the one answered with 404 too.
  EXPECT_EQ(http.requestCount(), 2);
  EXPECT_EQ(http.callsOnFrameThread(), 0);
}

TEST_F(HttpTest, NoServerListeningIsAnErrorWithoutStatus) {
  const auto reply = await(http.get({.url = "http://127.0.0.1:" + std::to_string(testing_support::closedPort()) + "/"}));
  EXPECT_FALSE(reply.ok());
  // Status 0 means that no HTTP answer arrived at all, and the reason is in error.
  EXPECT_EQ(reply.status, 0);
  EXPECT_FALSE(reply.error.empty());
}

TEST_F(HttpTest, AddressesThatAreNotWebAddressesNeverReachTheNetwork) {
  // Some have a scheme other than http or https; the last two have the right scheme but no host,
  // or a host with a space in it.
  for (const char* url : {"file:///etc/passwd", "javascript:alert(1)", "market://details?id=x", "ftp://127.0.0.1/",
                          "", "http://", "http://a b/"}) {
    const auto reply = await(http.get({.url = url}));
    EXPECT_FALSE(reply.ok()) << url;
    EXPECT_FALSE(reply.error.empty()) << url;
  }
  // The refusal comes before a request is counted, so the count stays at 0 after the whole list.
  EXPECT_EQ(http.requestCount(), 0);
}

TEST_F(HttpTest, BodiesBeyondTheCapFailWhetherAnnouncedOrNot) {
  // 300 KiB against a cap of 256 KiB, with the length known from the headers.
  server.serve("/announced", std::string(300 * 1024, 'a'));
  server.on("/endless", [this](const httplib::Request&, httplib::Response& res) {
    // A chunked answer carries no total length, so the client can only notice the excess by
    // counting bytes as they arrive.
    res.set_chunked_content_provider("text/plain", [this](size_t, httplib::DataSink& sink) {
      const std::string block(64 * 1024, 'b');
      // 1600 blocks of 64 KiB. The check on stopping() lets the server shut down without sending
      // them all.
      for (int i = 0; i < 1600 && !server.stopping(); ++i)  // 100 MB
        if (!sink.write(block.data(), block.size())) return false;
      sink.done();
      return true;
    });
  });
  server.start();
  for (const char* path : {"/announced", "/endless"}) {
    const auto reply = await(http.get({.url = server.url(path), .maxBytes = 256 * 1024}));
    EXPECT_FALSE(reply.ok()) << path;
    EXPECT_NE(reply.error.find("longer than"), std::string::npos) << path << ": " << reply.error;
    // What arrived before the cap was hit is dropped, so no caller can take a cut body for a whole
    // one.
    EXPECT_TRUE(reply.body.empty()) << path;
  }
}

TEST_F(HttpTest, TheStartOfAPageArrivingInPiecesIsKeptUpToTheCap) {
  const std::string page = "<html><head><title>Reachable</title></head><body>" + std::string(500, 'z');
  server.on("/pieces", [&](const httplib::Request&, httplib::Response& res) {
    // The provider runs after the handler has returned, so it holds its own copy of the page.
    res.set_chunked_content_provider("text/html", [page](size_t, httplib::DataSink& sink) {
      // One byte per write, so the client has to add up many small pieces to find the cap.
      for (char c : page)
        if (!sink.write(&c, 1)) return false;
      sink.done();
      return true;
    });
  });
  server.start();
  // keepStartOnly turns the cap from an error into a cut: the 549 bytes end after 80, which are 49
  // of markup and 31 of the letter z.
  const auto reply = await(http.get({.url = server.url("/pieces"), .maxBytes = 80, .keepStartOnly = true}));
  EXPECT_TRUE(reply.ok()) << reply.error;
  EXPECT_EQ(reply.body, page.substr(0, 80));
}

TEST_F(HttpTest, RedirectsGoOnlyToWebAddressesAndAtMostThreeTimesWithoutCookies) {
  server.on("/to-file", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("file:///etc/passwd"); });
  for (int i = 1; i <= 4; ++i) {
    // The chain is hop1, hop2, hop3, hop4, end. Starting at /hop2 takes three redirects, the most
    // allowed, and starting at /hop1 takes four.
    const std::string next = i == 4 ? "/end" : "/hop" + std::to_string(i + 1);
    server.on("/hop" + std::to_string(i), [next](const httplib::Request&, httplib::Response& res) {
      // Each hop tries to set a cookie, so a client that kept cookies would send one to /end.
      res.set_header("Set-Cookie", "tracker=1");
      res.set_redirect(next);
    });
  }
  server.serve("/end", "arrived");
  server.start();

  const auto toFile = await(http.get({.url = server.url("/to-file")}));
  EXPECT_FALSE(toFile.ok());
  EXPECT_TRUE(toFile.body.empty());

  const auto three = await(http.get({.url = server.url("/hop2")}));
  EXPECT_TRUE(three.ok()) << three.error;
  EXPECT_EQ(three.body, "arrived");
  EXPECT_EQ(server.lastHeader("/end", "Cookie"), "");

  const auto four = await(http.get({.url = server.url("/hop1")}));
  EXPECT_FALSE(four.ok());
}

TEST_F(HttpTest, ASlowServerRunsIntoTheTotalTimeout) {
  server.on("/slow", [this](const httplib::Request&, httplib::Response& res) { server.trickle(res); });
  server.start();
  // Set before the request is made. The 10 s bound below leaves room for a slow machine around the
  // 1.5 s limit.
  http.setLimits({.connectTimeout = 1000ms, .totalTimeout = 1500ms});
  const auto start = std::chrono::steady_clock::now();
  const auto reply = await(http.get({.url = server.url("/slow")}));
  EXPECT_FALSE(reply.ok());
  EXPECT_LT(std::chrono::steady_clock::now() - start, 10s);
}

TEST(HttpShutdown, QuittingCutsARequestInFlightShort) {
  LocalServer server;
  server.on("/slow", [&server](const httplib::Request&, httplib::Response& res) { server.trickle(res); });
  server.start();
  const auto start = std::chrono::steady_clock::now();
  std::shared_ptr<engine::HttpFetch> fetch;
  {
    engine::Engine game;
    // Only the shared fetch is kept, so it outlives the engine that started it.
    fetch = game.service<engine::Http>().get({.url = server.url("/slow")}).fetch;
    // Gives the request time to get under way, so that the engine is destroyed in the middle of
    // it.
    std::this_thread::sleep_for(200ms);
  }  // the engine goes, and its client with it, long before the 10 s timeout
  // Under the 10 s timeout, so a shutdown that merely waited for the request to run out would fail
  // here.
  EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
}

TEST_F(HttpTest, PicturesAreCheckedAndHeadlessKeepsOnlyTheirSize) {
  server.serve("/small.png", testing_support::pngHeader(64, 48), 200, "image/png");
  server.serve("/small.jpg", testing_support::jpegHeader(20, 30), 200, "image/jpeg");
  server.serve("/huge.png", testing_support::pngHeader(4000, 4000), 200, "image/png");
  // The server calls this a PNG, but the bytes are not one: the content decides, not the declared
  // type.
  server.serve("/page.png", "<html>not a picture</html>", 200, "image/png");
  server.start();

  const auto png = await(http.get({.url = server.url("/small.png"), .image = true}));
  ASSERT_TRUE(png.ok() && png.image) << png.error;
  EXPECT_EQ(png.image->width, 64);
  EXPECT_EQ(png.image->height, 48);
  // The size comes from the header alone and no pixels are kept, which is why header-only pictures
  // are enough for this test.
  EXPECT_TRUE(png.image->rgba.empty());
  const auto jpg = await(http.get({.url = server.url("/small.jpg"), .image = true}));
  ASSERT_TRUE(jpg.ok() && jpg.image) << jpg.error;
  EXPECT_EQ(jpg.image->width, 20);
  EXPECT_EQ(jpg.image->height, 30);
  for (const char* path : {"/huge.png", "/page.png"}) {
    const auto bad = await(http.get({.url = server.url(path), .image = true}));
    EXPECT_FALSE(bad.ok()) << path;
    EXPECT_EQ(bad.image, nullptr) << path;
  }
}

bool curlLoaded() {
  // RTLD_NOLOAD gives a handle only if the library is already loaded and never loads it. A handle
  // that was found adds a reference, which dlclose gives back.
  void* library = dlopen("libcurl.so.4", RTLD_NOW | RTLD_NOLOAD);
  if (library) dlclose(library);
  return library != nullptr;
}

// Nothing links libcurl: the first request opens it, so a game that never asks never loads it.
TEST_F(HttpTest, LibcurlIsLoadedByTheFirstRequestAndNotBefore) {
  if (std::getenv("SPACEGAME_TEST_BROKEN_CURL")) GTEST_SKIP() << "libcurl is replaced in this run";
  // The library may stay loaded once a request has opened it, so this test needs a process with no
  // earlier request. The counter spans the process, not one client.
  if (engine::Http::requestsInProcess() > 0) GTEST_SKIP() << "an earlier test in this process made a request";
  server.serve("/page", "hello");
  server.start();
  EXPECT_FALSE(curlLoaded());
  EXPECT_TRUE(await(http.get({.url = server.url("/page")})).ok());
  EXPECT_TRUE(curlLoaded());
}

// ctest runs this with a libcurl.so.4 of the wrong kind first on the library path (HttpWithBrokenLibcurl).
TEST(HttpWithoutLibcurl, RequestsFailSayingWhyAndNothingIsSent) {
  if (!std::getenv("SPACEGAME_TEST_BROKEN_CURL")) GTEST_SKIP() << "only with the broken libcurl on the path";
  LocalServer server;
  server.serve("/page", "hello");
  server.start();
  engine::Engine game;
  engine::Http& http = game.service<engine::Http>();
  for (int i = 0; i < 2; ++i) {  // the second finds the library missing just as fast
    const auto reply = await(http.get({.url = server.url("/page")}));
    EXPECT_FALSE(reply.ok());
    EXPECT_EQ(reply.status, 0);
    EXPECT_NE(reply.error.find("libcurl.so.4"), std::string::npos) << reply.error;
  }
  EXPECT_EQ(http.requestCount(), 0);
  // The server's own count confirms from the other side that nothing was sent.
  EXPECT_EQ(server.hits("/page"), 0);
}

TEST(ImageSize, HeadersTellTheSizeAndBrokenOnesTellNothing) {
  EXPECT_EQ(engine::readImageSize(testing_support::pngHeader(512, 7))->width, 512);
  EXPECT_EQ(engine::readImageSize(testing_support::jpegHeader(3, 511))->height, 511);
  // In a PNG the width is at bytes 16 to 19 and the height at 20 to 23, so 20 bytes hold the width
  // but no height.
  EXPECT_FALSE(engine::readImageSize(testing_support::pngHeader(512, 7).substr(0, 20)));
  EXPECT_FALSE(engine::readImageSize(testing_support::jpegHeader(3, 5).substr(0, 22)));
  EXPECT_FALSE(engine::readImageSize("GIF89a...."));
  std::string error;
  // The limit of 512 is inclusive, and one pixel more on either side is refused.
  EXPECT_TRUE(engine::checkImage(testing_support::pngHeader(512, 512), error));
  EXPECT_FALSE(engine::checkImage(testing_support::pngHeader(513, 10), error));
  EXPECT_FALSE(engine::checkImage(testing_support::jpegHeader(10, 513), error));
}

}  // namespace
