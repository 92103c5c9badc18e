#include "platform/http.h"

#include <curl/curl.h>

#include <condition_variable>
#include <deque>
#include <mutex>

#include "engine/art.h"
#include "engine/log.h"
#include "platform/device.h"
#include "platform/image_decoder.h"
#include "platform/shared_library.h"

namespace engine {

namespace {

std::atomic<int> processRequests{0};

// libcurl and the TLS, name and compression libraries it brings are opened with the first
// request, on the worker: a game that never asks loads none of them, and starts sooner.
constexpr const char* kCurlLibrary = "libcurl.so.4";
// CURLOPT_PROTOCOLS_STR, which keeps transfers and their redirects to http and https, came in 7.85.0.
constexpr unsigned kOldestCurl = 0x075500;

// Every libcurl call the client makes, once: the field it is kept in and libcurl's name for it.
#define SPACEGAME_CURL_CALLS(X) \
  X(globalInit, curl_global_init) \
  X(versionInfo, curl_version_info) \
  X(easyInit, curl_easy_init) \
  X(easyCleanup, curl_easy_cleanup) \
  X(setopt, curl_easy_setopt) \
  X(getinfo, curl_easy_getinfo) \
  X(strerror, curl_easy_strerror) \
  X(multiInit, curl_multi_init) \
  X(multiCleanup, curl_multi_cleanup) \
  X(addHandle, curl_multi_add_handle) \
  X(removeHandle, curl_multi_remove_handle) \
  X(perform, curl_multi_perform) \
  X(poll, curl_multi_poll) \
  X(wakeup, curl_multi_wakeup) \
  X(infoRead, curl_multi_info_read)

struct Curl {
  SPACEGAME_CURL_CALLS(ENGINE_LIBRARY_FIELD)
};

bool findCurlCalls(void* library, const char* soname, Curl& calls, std::string& why) {
  bool found = true;
  SPACEGAME_CURL_CALLS(ENGINE_LIBRARY_FIND)
  return found;
}
#undef SPACEGAME_CURL_CALLS

// Opens libcurl and readies it; null, with `why`, when it is missing, too old or does not start.
const Curl* openCurl(std::string& why) {
  void* library = openSharedLibrary(kCurlLibrary, why);
  if (!library) return nullptr;
  static Curl curl;  // libcurl stays loaded for the rest of the process, as a linked one would
  if (!findCurlCalls(library, kCurlLibrary, curl, why)) return nullptr;
  const curl_version_info_data* version = curl.versionInfo(CURLVERSION_NOW);
  if (!version || version->version_num < kOldestCurl) {
    why = std::string(kCurlLibrary) + " is version " + (version && version->version ? version->version : "?") +
          "; 7.85.0 or later is needed";
    return nullptr;
  }
  if (curl.globalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
    why = std::string(kCurlLibrary) + " did not start";
    return nullptr;
  }
  return &curl;
}

// libcurl, opened once for the process; null when it cannot be, said once in the log.
const Curl* curlLibrary(std::string& why) {
  static std::string failure;
  static const Curl* const curl = [] {
    const Curl* opened = openCurl(failure);
    if (!opened) log::warning("http: " + failure + "; web requests fail");
    return opened;
  }();
  why = failure;
  return curl;
}

// What the write and progress callbacks share with the transfer.
struct Transfer {
  HttpFetch* fetch;
  HttpResponse* response;
  const std::atomic<bool>* stopping;
  bool capReached = false;
};

size_t takeBody(char* data, size_t size, size_t count, void* user) {
  auto& t = *static_cast<Transfer*>(user);
  const size_t n = size * count;
  const HttpRequest& request = t.fetch->request();
  std::string& body = t.response->body;
  if (body.size() + n > request.maxBytes) {
    body.append(data, request.maxBytes - body.size());
    t.capReached = true;
    return 0;  // anything but n stops the transfer
  }
  body.append(data, n);
  return n;
}

int keepGoing(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return static_cast<Transfer*>(user)->stopping->load() ? 1 : 0;
}

struct CurlDeleter {
  const Curl* curl;
  void operator()(CURL* c) const { curl->easyCleanup(c); }
};

struct MultiDeleter {
  const Curl* curl;
  void operator()(CURLM* m) const { curl->multiCleanup(m); }
};

// How long one wait for network activity lasts at most (libcurl shortens it for its own timers).
constexpr int kPollMilliseconds = 1000;

}  // namespace

struct Http::Worker {
  explicit Worker(std::thread::id frame) : frameThread(frame) {}

  const std::thread::id frameThread;
  std::mutex mutex;
  std::condition_variable wake;     // work was queued, or the client is ending
  std::condition_variable changed;  // the worker began a decode or ended
  std::deque<std::shared_ptr<HttpFetch>> queue;
  HttpLimits limits;
  std::string userAgent = "spacegame";
  std::shared_ptr<const ImageDecoder> decoder = std::make_shared<SizeOnlyImageDecoder>();
  const Curl* curl = nullptr;  // set by the worker once libcurl is open
  CURLM* transfer = nullptr;   // the transfer in flight, woken when the client ends
  bool decoding = false;
  bool ended = false;
  std::atomic<bool> stopping{false};
  std::atomic<int> requests{0};
  std::atomic<int> pending{0};
  std::atomic<int> callsOnFrameThread{0};
};

void HttpAwait::await_suspend(Routine::Handle h) const {
  WaitUntil{[f = fetch] { return f->done(); }}.await_suspend(h);
}

Http::Http(Engine& engine) : Service(engine), worker_(std::make_shared<Worker>(std::this_thread::get_id())) {}

Http::~Http() {
  Worker& w = *worker_;
  {
    const std::lock_guard lock(w.mutex);
    w.stopping = true;
    w.queue.clear();
    if (w.transfer) w.curl->wakeup(w.transfer);
  }
  w.wake.notify_all();
  if (!thread_.joinable()) return;
  // A transfer stops within moments of the wake-up; a picture being decoded cannot be cut short,
  // so the worker is left to finish it on its own, holding everything it uses.
  bool ended = false;
  {
    std::unique_lock lock(w.mutex);
    w.changed.wait_for(lock, kQuitGrace, [&w] { return w.ended || w.decoding; });
    ended = w.ended;
  }
  if (ended) thread_.join();
  else thread_.detach();
}

HttpAwait Http::get(HttpRequest request) {
  auto fetch = std::make_shared<HttpFetch>(std::move(request));
  // Only web addresses reach libcurl: no file:, no other schemes, no malformed hosts.
  if (!isWebAddress(fetch->request_.url)) {
    fetch->response_.error = "not an http or https address";
    fetch->done_.store(true, std::memory_order_release);
    return {fetch};
  }
  {
    const std::lock_guard lock(worker_->mutex);
    worker_->queue.push_back(fetch);
    ++worker_->pending;
    if (!thread_.joinable()) thread_ = std::thread(work, worker_);
  }
  worker_->wake.notify_one();
  return {fetch};
}

void Http::setLimits(const HttpLimits& limits) {
  const std::lock_guard lock(worker_->mutex);
  worker_->limits = limits;
}

HttpLimits Http::limits() const {
  const std::lock_guard lock(worker_->mutex);
  return worker_->limits;
}

void Http::setUserAgent(std::string agent) {
  const std::lock_guard lock(worker_->mutex);
  worker_->userAgent = std::move(agent);
}

void Http::setImageDecoder(std::shared_ptr<const ImageDecoder> decoder) {
  const std::lock_guard lock(worker_->mutex);
  worker_->decoder = decoder ? std::move(decoder) : std::make_shared<SizeOnlyImageDecoder>();
}

int Http::requestCount() const { return worker_->requests.load(); }
int Http::callsOnFrameThread() const { return worker_->callsOnFrameThread.load(); }
int Http::pending() const { return worker_->pending.load(); }
int Http::requestsInProcess() { return processRequests.load(); }

void Http::work(const std::shared_ptr<Worker>& shared) {
  Worker& w = *shared;
  for (;;) {
    std::shared_ptr<HttpFetch> next;
    {
      std::unique_lock lock(w.mutex);
      w.wake.wait(lock, [&w] { return w.stopping.load() || !w.queue.empty(); });
      if (w.stopping) break;
      next = std::move(w.queue.front());
      w.queue.pop_front();
    }
    perform(w, *next);
    next->done_.store(true, std::memory_order_release);
    --w.pending;
  }
  {
    const std::lock_guard lock(w.mutex);
    w.ended = true;
  }
  w.changed.notify_all();
}

void Http::perform(Worker& w, HttpFetch& fetch) {
  if (std::this_thread::get_id() == w.frameThread) ++w.callsOnFrameThread;
  HttpLimits limits;
  std::string agent;
  std::shared_ptr<const ImageDecoder> decoder;
  {
    const std::lock_guard lock(w.mutex);
    limits = w.limits;
    agent = w.userAgent;
    decoder = w.decoder;
  }
  HttpResponse& response = fetch.response_;
  const HttpRequest& request = fetch.request_;
  std::string missing;
  const Curl* const api = curlLibrary(missing);
  if (!api) {
    response.error = "the HTTP client could not start: " + missing;
    return;
  }
  {
    const std::lock_guard lock(w.mutex);
    w.curl = api;
  }
  {
    // Every libcurl handle is gone before a picture is decoded: a worker left decoding at exit holds none.
    std::unique_ptr<CURL, CurlDeleter> curl(api->easyInit(), CurlDeleter{api});
    std::unique_ptr<CURLM, MultiDeleter> multi(api->multiInit(), MultiDeleter{api});
    if (!curl || !multi) {
      response.error = "the HTTP client could not start";
      return;
    }
    Transfer transfer{&fetch, &response, &w.stopping};
    char message[CURL_ERROR_SIZE] = "";
    CURL* c = curl.get();
    // Each setting is a safety the request relies on: one libcurl refuses fails the request.
    CURLcode refused = CURLE_OK;
    auto set = [&](CURLoption option, auto value) {
      if (refused == CURLE_OK) refused = api->setopt(c, option, value);
    };
    set(CURLOPT_URL, request.url.c_str());
    set(CURLOPT_HTTPGET, 1L);
    set(CURLOPT_PROTOCOLS_STR, "http,https");
    set(CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    set(CURLOPT_FOLLOWLOCATION, limits.maxRedirects > 0 ? 1L : 0L);
    set(CURLOPT_MAXREDIRS, static_cast<long>(limits.maxRedirects));
    set(CURLOPT_SSL_VERIFYPEER, 1L);  // libcurl's defaults, stated: a library built otherwise still checks
    set(CURLOPT_SSL_VERIFYHOST, 2L);
    set(CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(limits.connectTimeout.count()));
    set(CURLOPT_TIMEOUT_MS, static_cast<long>(limits.totalTimeout.count()));
    set(CURLOPT_USERAGENT, agent.c_str());
    set(CURLOPT_NOSIGNAL, 1L);  // timeouts without signals: we are not the main thread
    set(CURLOPT_WRITEFUNCTION, takeBody);
    set(CURLOPT_WRITEDATA, &transfer);
    set(CURLOPT_XFERINFOFUNCTION, keepGoing);
    set(CURLOPT_XFERINFODATA, &transfer);
    set(CURLOPT_NOPROGRESS, 0L);
    set(CURLOPT_ERRORBUFFER, message);
    // A body announced as too large is refused before it arrives.
    if (!request.keepStartOnly) set(CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(request.maxBytes));
    if (refused != CURLE_OK) {
      response.error = std::string("the HTTP client refused a setting: ") + api->strerror(refused);
      return;
    }
    ++w.requests;
    ++processRequests;

    // One transfer on a multi handle of its own, so the client's end can wake it from its wait.
    CURLM* m = multi.get();
    api->addHandle(m, c);
    {
      const std::lock_guard lock(w.mutex);
      w.transfer = m;
    }
    CURLcode result = CURLE_OK;
    int running = 1;
    while (running > 0) {
      if (api->perform(m, &running) != CURLM_OK) {
        result = CURLE_FAILED_INIT;
        break;
      }
      if (running == 0) break;
      if (w.stopping) {
        result = CURLE_ABORTED_BY_CALLBACK;
        break;
      }
      api->poll(m, nullptr, 0, kPollMilliseconds, nullptr);
    }
    int left = 0;
    while (CURLMsg* done = api->infoRead(m, &left))
      if (done->msg == CURLMSG_DONE) result = done->data.result;
    {
      const std::lock_guard lock(w.mutex);
      w.transfer = nullptr;
    }
    api->removeHandle(m, c);

    long status = 0;
    api->getinfo(c, CURLINFO_RESPONSE_CODE, &status);
    response.status = static_cast<int>(status);
    if (result != CURLE_OK && !(transfer.capReached && request.keepStartOnly)) {
      if (transfer.capReached || result == CURLE_FILESIZE_EXCEEDED)
        response.error = "the answer is longer than " + std::to_string(request.maxBytes) + " bytes";
      else
        response.error = message[0] ? message : api->strerror(result);
      response.body.clear();
      return;
    }
  }
  if (request.image && response.ok() && !w.stopping) {
    {
      const std::lock_guard lock(w.mutex);
      w.decoding = true;
    }
    w.changed.notify_all();
    std::string why;
    response.image = decoder->decode(response.body, why);
    if (!response.image) response.error = why;
    const std::lock_guard lock(w.mutex);
    w.decoding = false;
  }
}

}  // namespace engine
