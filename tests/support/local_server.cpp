/*
 * Runs an httplib server on the loopback address, so that network code can be tested against known
 * answers. The constructor binds the port, on() and serve() register GET handlers, and start()
 * listens on a separate thread. Each request for a registered path is recorded under the mutex
 * before its handler runs, so a test can query hits and headers while answers are still being
 * sent.
 */
#include "tests/support/local_server.h"

#include <httplib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>

namespace testing_support {

LocalServer::LocalServer() : server_(std::make_unique<httplib::Server>()) {
  // One request per connection: an idle client then does not keep a server thread waiting for its
  // next request.
  server_->set_keep_alive_max_count(1);
  server_->set_read_timeout(2, 0);
  server_->set_write_timeout(2, 0);
  // Bound at once, so addresses are known while the handlers are set up.
  port_ = server_->bind_to_any_port("127.0.0.1");
  if (port_ <= 0) throw std::runtime_error("the test server could not bind to 127.0.0.1");
}

LocalServer::~LocalServer() {
  // Raised before stop() so that a trickle loop ends after its current one-second sleep; otherwise
  // the join could wait until all 30 bytes are sent.
  stopping_ = true;
  server_->stop();
  if (thread_.joinable()) thread_.join();
}

void LocalServer::on(const std::string& path, Handler handler) {
  server_->Get(path, [this, path, handler = std::move(handler)](const httplib::Request& req, httplib::Response& res) {
    {
      // The lock covers only the records, not the handler, so a slow answer does not block hits(),
      // lastHeader() or other requests.
      const std::lock_guard lock(mutex_);
      ++hits_[path];
      for (const char* h : {"User-Agent", "Cookie"}) headers_[path][h] = req.get_header_value(h);
    }
    handler(req, res);
  });
}

void LocalServer::serve(const std::string& path, std::string body, int status, std::string type) {
  on(path, [body = std::move(body), status, type = std::move(type)](const httplib::Request&, httplib::Response& res) {
    res.status = status;
    res.set_content(body, type.c_str());
  });
}

void LocalServer::start() {
  // listen_after_bind() blocks until the server stops, hence the thread. The wait below lets a
  // caller connect as soon as start() returns.
  thread_ = std::thread([this] { server_->listen_after_bind(); });
  while (!server_->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

void LocalServer::trickle(httplib::Response& res, char byte) {
  res.set_chunked_content_provider("text/plain", [this, byte](size_t, httplib::DataSink& sink) {
    for (int i = 0; i < 30 && !stopping_; ++i) {
      // A failed write means the client can no longer be reached; returning false abandons the
      // answer.
      if (!sink.write(&byte, 1)) return false;
      std::this_thread::sleep_for(std::chrono::seconds(1));
    }
    sink.done();
    return true;
  });
}

std::string LocalServer::base() const { return "http://127.0.0.1:" + std::to_string(port_); }

int LocalServer::hits(const std::string& path) const {
  const std::lock_guard lock(mutex_);
  const auto it = hits_.find(path);
  return it == hits_.end() ? 0 : it->second;
}

std::string LocalServer::lastHeader(const std::string& path, const std::string& header) const {
  const std::lock_guard lock(mutex_);
  const auto p = headers_.find(path);
  if (p == headers_.end()) return "";
  const auto h = p->second.find(header);
  return h == p->second.end() ? "" : h->second;
}

int closedPort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  // The zeroed port asks the system for a free one, which getsockname() then reports. listen() is
  // never called, so the port accepts no connection.
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  // Stays 0 if the socket, the bind or the query fails.
  int port = 0;
  if (fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
    port = ntohs(address.sin_port);
  if (fd >= 0) ::close(fd);
  return port;
}

}  // namespace testing_support
