#include "platform/http.h"

#include <curl/curl.h>

#include "engine/art.h"
#include "platform/device.h"
#include "platform/image_decoder.h"

namespace engine {

namespace {

std::atomic<int> processRequests{0};

void initialiseCurlOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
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
  void operator()(CURL* c) const { curl_easy_cleanup(c); }
};

}  // namespace

void HttpAwait::await_suspend(Routine::Handle h) const {
  WaitUntil{[f = fetch] { return f->done(); }}.await_suspend(h);
}

Http::Http(Engine& engine)
    : Service(engine), frameThread_(std::this_thread::get_id()), decoder_(std::make_shared<SizeOnlyImageDecoder>()) {}

Http::~Http() {
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
    queue_.clear();
  }
  wake_.notify_all();
  if (worker_.joinable()) worker_.join();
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
    const std::lock_guard lock(mutex_);
    queue_.push_back(fetch);
    ++pending_;
    if (!worker_.joinable()) {
      worker_ = std::thread([this] { work(); });
    }
  }
  wake_.notify_one();
  return {fetch};
}

void Http::setLimits(const HttpLimits& limits) {
  const std::lock_guard lock(mutex_);
  limits_ = limits;
}

HttpLimits Http::limits() const {
  const std::lock_guard lock(mutex_);
  return limits_;
}

void Http::setUserAgent(std::string agent) {
  const std::lock_guard lock(mutex_);
  userAgent_ = std::move(agent);
}

void Http::setImageDecoder(std::shared_ptr<const ImageDecoder> decoder) {
  const std::lock_guard lock(mutex_);
  decoder_ = decoder ? std::move(decoder) : std::make_shared<SizeOnlyImageDecoder>();
}

int Http::requestsInProcess() { return processRequests.load(); }

void Http::work() {
  initialiseCurlOnce();  // here, not on the frame loop: it loads the TLS library
  for (;;) {
    std::shared_ptr<HttpFetch> next;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stopping_.load() || !queue_.empty(); });
      if (stopping_) return;
      next = std::move(queue_.front());
      queue_.pop_front();
    }
    perform(*next);
    next->done_.store(true, std::memory_order_release);
    --pending_;
  }
}

void Http::perform(HttpFetch& fetch) {
  if (std::this_thread::get_id() == frameThread_) ++callsOnFrameThread_;
  HttpLimits limits;
  std::string agent;
  std::shared_ptr<const ImageDecoder> decoder;
  {
    const std::lock_guard lock(mutex_);
    limits = limits_;
    agent = userAgent_;
    decoder = decoder_;
  }
  HttpResponse& response = fetch.response_;
  const HttpRequest& request = fetch.request_;
  std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
  if (!curl) {
    response.error = "the HTTP client could not start";
    return;
  }
  Transfer transfer{&fetch, &response, &stopping_};
  char message[CURL_ERROR_SIZE] = "";
  CURL* c = curl.get();
  curl_easy_setopt(c, CURLOPT_URL, request.url.c_str());
  curl_easy_setopt(c, CURLOPT_HTTPGET, 1L);
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, limits.maxRedirects > 0 ? 1L : 0L);
  curl_easy_setopt(c, CURLOPT_MAXREDIRS, static_cast<long>(limits.maxRedirects));
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(limits.connectTimeout.count()));
  curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, static_cast<long>(limits.totalTimeout.count()));
  curl_easy_setopt(c, CURLOPT_USERAGENT, agent.c_str());
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);  // timeouts without signals: we are not the main thread
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, takeBody);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &transfer);
  curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, keepGoing);
  curl_easy_setopt(c, CURLOPT_XFERINFODATA, &transfer);
  curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, message);
  // A body announced as too large is refused before it arrives.
  if (!request.keepStartOnly) curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(request.maxBytes));
  ++requests_;
  ++processRequests;
  const CURLcode result = curl_easy_perform(c);
  long status = 0;
  curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
  response.status = static_cast<int>(status);
  if (result != CURLE_OK && !(transfer.capReached && request.keepStartOnly)) {
    if (transfer.capReached || result == CURLE_FILESIZE_EXCEEDED)
      response.error = "the answer is longer than " + std::to_string(request.maxBytes) + " bytes";
    else
      response.error = message[0] ? message : curl_easy_strerror(result);
    response.body.clear();
    return;
  }
  if (request.image && response.ok()) {
    std::string why;
    response.image = decoder->decode(response.body, why);
    if (!response.image) response.error = why;
  }
}

}  // namespace engine
