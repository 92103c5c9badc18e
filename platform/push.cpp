/*
 * Implements a desktop client that answers the dependency check at once, on the caller's thread,
 * and a test client that holds the callback until completeCheck. PushMessaging starts with the
 * former and replaces null with it, so its client is never null.
 */
#include "platform/push.h"

#include <utility>

namespace engine {

void DesktopPushClient::checkAndFixDependencies(std::function<void(int status)> done) {
  if (done) done(kPushDependenciesAvailable);
}

void TestPushClient::checkAndFixDependencies(std::function<void(int status)> done) {
  const std::lock_guard lock(mutex_);
  pending_ = std::move(done);
}

void TestPushClient::defaultInstance() {
  const std::lock_guard lock(mutex_);
  ++instances_;
}

bool TestPushClient::completeCheck(int status) {
  std::function<void(int)> done;
  {
    const std::lock_guard lock(mutex_);
    // Emptying pending_ makes the callback run once; calling it after the lock is released lets it
    // use this client without deadlocking on the non-recursive mutex.
    done = std::exchange(pending_, {});
  }
  if (!done) return false;
  done(status);
  return true;
}

int TestPushClient::instances() const {
  const std::lock_guard lock(mutex_);
  return instances_;
}

PushMessaging::PushMessaging(Engine& engine) : Service(engine), client_(std::make_shared<DesktopPushClient>()) {}

void PushMessaging::setClient(std::shared_ptr<PushClient> client) {
  client_ = client ? std::move(client) : std::make_shared<DesktopPushClient>();
}

}  // namespace engine
