#pragma once
// A web server on 127.0.0.1 at a port the system picks, for tests of the game's network code.
// Handlers run on the server's threads; `hits` counts requests per path.

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

namespace testing_support {

class LocalServer {
 public:
  using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;
  /// Binds a port at once; requests are answered after start().
  LocalServer();
  /// Stops the server (cutting slow answers short) and joins its thread.
  ~LocalServer();
  LocalServer(const LocalServer&) = delete;
  LocalServer& operator=(const LocalServer&) = delete;

  /// Answers GET `path` with `handler`.
  void on(const std::string& path, Handler handler);
  /// Answers GET `path` with `body` and `status`.
  void serve(const std::string& path, std::string body, int status = 200, std::string type = "text/html");
  /// Starts listening; call after the handlers are set.
  void start();
  /// "http://127.0.0.1:PORT".
  std::string base() const;
  /// base() + path.
  std::string url(const std::string& path) const { return base() + path; }
  /// Requests received for `path` so far.
  int hits(const std::string& path) const;
  /// The User-Agent and Cookie headers of the last request for `path`.
  std::string lastHeader(const std::string& path, const std::string& header) const;
  /// Makes `res` an answer of one `byte` a second for up to 30 s, cut short when the server stops.
  void trickle(httplib::Response& res, char byte = 'x');
  /// True once the server is stopping: long answers check it to end early.
  bool stopping() const { return stopping_; }

 private:
  std::unique_ptr<httplib::Server> server_;
  std::thread thread_;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  mutable std::mutex mutex_;
  std::map<std::string, int> hits_;
  std::map<std::string, std::map<std::string, std::string>> headers_;
};

/// A port that nothing listens on (bound once, then released).
int closedPort();

}  // namespace testing_support
