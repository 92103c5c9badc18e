#pragma once
// The push-messaging client: a dependency check, the default instance, and two events.
//
// A real client calls back from its own threads, so the events take listeners from any
// thread, and what they call must touch no game state. On a desktop there is no push
// service: DesktopPushClient reports its dependencies available and never delivers anything.

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "engine/engine.h"

namespace engine {

class PushClient;

/// The check result meaning every dependency is available.
inline constexpr int kPushDependenciesAvailable = 0;

/// The device's registration token, as delivered.
struct PushToken {
  std::string token;
};

/// An incoming message; the game reads only its sender.
struct PushMessage {
  std::string from;
};

/// What the message-received event delivers.
struct PushMessageEvent {
  PushMessage message;
};

/// Listeners called from whichever thread raises the event.
template <class Arg>
class PushEvent {
 public:
  using Listener = std::function<void(PushClient& sender, const Arg& arg)>;
  /// Adds a listener; returns a token for remove.
  int add(Listener listener) {
    const std::lock_guard lock(mutex_);
    listeners_.emplace(next_, std::move(listener));
    return next_++;
  }
  /// Removes a listener; once this returns it is no longer called.
  void remove(int token) {
    const std::lock_guard lock(mutex_);
    listeners_.erase(token);
  }
  /// Number of listeners.
  int count() const {
    const std::lock_guard lock(mutex_);
    return static_cast<int>(listeners_.size());
  }
  /// Calls every listener.
  void raise(PushClient& sender, const Arg& arg) const {
    const std::lock_guard lock(mutex_);
    for (const auto& [token, fn] : listeners_) fn(sender, arg);
  }

 private:
  mutable std::recursive_mutex mutex_;
  std::map<int, Listener> listeners_;
  int next_ = 1;
};

/// A push-messaging client library.
class PushClient {
 public:
  virtual ~PushClient() = default;
  /// Checks (and fixes where it can) what the client needs; `done` gets the status, perhaps later, on any thread.
  virtual void checkAndFixDependencies(std::function<void(int status)> done) = 0;
  /// Obtains the default app instance, which initialises the client.
  virtual void defaultInstance() = 0;

  PushEvent<PushToken> tokenReceived;
  PushEvent<PushMessageEvent> messageReceived;
};

/// The desktop stand-in: available, initialises nothing, makes no request, delivers nothing.
class DesktopPushClient : public PushClient {
 public:
  void checkAndFixDependencies(std::function<void(int status)> done) override;
  void defaultInstance() override {}
};

/// A client driven by tests: the check completes when told to, tokens and messages arrive on demand.
class TestPushClient : public PushClient {
 public:
  /// Keeps `done` for completeCheck.
  void checkAndFixDependencies(std::function<void(int status)> done) override;
  /// Counts the instances obtained.
  void defaultInstance() override;
  /// Completes the pending check with `status` (from any thread); false when none is pending.
  bool completeCheck(int status);
  /// Delivers a registration token to the listeners.
  void deliverToken(const std::string& token) { tokenReceived.raise(*this, PushToken{token}); }
  /// Delivers a message from `from` to the listeners.
  void deliverMessage(const std::string& from) { messageReceived.raise(*this, PushMessageEvent{PushMessage{from}}); }
  /// How many times the default instance was obtained.
  int instances() const;

 private:
  mutable std::mutex mutex_;
  std::function<void(int)> pending_;
  int instances_ = 0;
};

/// The service holding the client in use.
class PushMessaging : public Service {
 public:
  /// Starts with a DesktopPushClient.
  explicit PushMessaging(Engine& engine);
  /// The client in use (shared, so a callback in flight keeps it alive).
  const std::shared_ptr<PushClient>& client() const { return client_; }
  /// Replaces the client (null: a fresh desktop one).
  void setClient(std::shared_ptr<PushClient> client);

 private:
  std::shared_ptr<PushClient> client_;
};

}  // namespace engine
