#pragma once
// HTTP GET for text and images, off the frame loop.
//
//   engine::HttpAwait page = engine().service<engine::Http>().get({.url = address, .maxBytes = 256 * 1024});
//   engine::HttpResponse reply = co_await page;
//   if (reply.ok()) ...
//
// Keep the awaiter in a named local as above: g++ 12 may destroy the temporaries of a
// co_await expression twice.
//
// Requests run one after another on a worker thread on libcurl, and pictures are decoded there,
// one at a time; a routine that awaits one resumes on the frame loop in the first frame after
// it completed. Quitting never waits for the network or a decoder. Only http and https are
// spoken, redirects go to http or https at most `maxRedirects` times, no cookies are kept, and
// every body is capped. The worker starts with the first request, and opens libcurl then
// (a request fails, saying why, when it cannot): a game that never asks makes no connection,
// starts no thread and loads no network library.

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "engine/engine.h"
#include "engine/routine.h"

namespace engine {

struct Texture;
class ImageDecoder;

/// Timeouts and redirects of every request (tests shorten the timeouts).
struct HttpLimits {
  std::chrono::milliseconds connectTimeout{5000};
  std::chrono::milliseconds totalTimeout{10000};
  int maxRedirects = 3;
};

/// One GET request.
struct HttpRequest {
  std::string url;
  size_t maxBytes = 256 * 1024;  // a longer body fails the request...
  bool keepStartOnly = false;    // ...unless only its start is wanted: stop there and keep it
  bool image = false;            // decode the body as a PNG or JPEG picture
};

/// What came back.
struct HttpResponse {
  int status = 0;                  // HTTP status of the last answer; 0 when none came
  std::string body;                // at most maxBytes
  std::string error;               // why the transfer failed; empty when it completed
  std::shared_ptr<Texture> image;  // the decoded picture (image requests with a good answer)
  /// The transfer completed with a status from 200 to 299.
  bool ok() const { return error.empty() && status >= 200 && status <= 299; }
};

/// A request in flight; done() turns true once, from the worker thread.
class HttpFetch {
 public:
  explicit HttpFetch(HttpRequest request) : request_(std::move(request)) {}
  /// True once the response is complete.
  bool done() const { return done_.load(std::memory_order_acquire); }
  /// The request as it was made.
  const HttpRequest& request() const { return request_; }
  /// The response; meaningful only once done.
  const HttpResponse& response() const { return response_; }
  /// Hands the response over (once done).
  HttpResponse take() { return std::move(response_); }

 private:
  friend class Http;
  HttpRequest request_;
  HttpResponse response_;
  std::atomic<bool> done_{false};
};

/// Awaiting a fetch in a routine: resumes in the first frame after it is done.
struct HttpAwait {
  std::shared_ptr<HttpFetch> fetch;
  bool await_ready() const { return fetch->done(); }
  void await_suspend(Routine::Handle h) const;
  HttpResponse await_resume() const { return fetch->take(); }
};

/// The engine's HTTP client.
class Http : public Service {
 public:
  /// Remembers the calling thread as the frame loop's.
  explicit Http(Engine& engine);
  /// Aborts the transfer in flight and drops the queued requests; never waits for a picture
  /// being decoded (the worker finishes it alone and ends).
  ~Http() override;

  /// Queues a GET request and returns something a routine can co_await.
  HttpAwait get(HttpRequest request);

  /// Timeouts and redirects of requests queued from now on.
  void setLimits(const HttpLimits& limits);
  /// The limits in use.
  HttpLimits limits() const;
  /// The User-Agent sent with every request.
  void setUserAgent(std::string agent);
  /// Decodes image requests (null: the size-only decoder).
  void setImageDecoder(std::shared_ptr<const ImageDecoder> decoder);

  /// Requests handed to the network by this client (addresses refused before sending do not count).
  int requestCount() const;
  /// Network calls that ran on the frame loop's thread: always 0 unless something is badly wrong.
  int callsOnFrameThread() const;
  /// Requests queued or in flight.
  int pending() const;
  /// Requests handed to the network by every client in this process.
  static int requestsInProcess();

  /// Longest the client's end waits for the transfer in flight to stop.
  static constexpr std::chrono::milliseconds kQuitGrace{150};

 private:
  struct Worker;  // what the worker thread shares with the client; it may outlive the client
  static void work(const std::shared_ptr<Worker>& worker);
  static void perform(Worker& worker, HttpFetch& fetch);

  std::shared_ptr<Worker> worker_;
  std::thread thread_;  // started by the first request
};

}  // namespace engine
