#pragma once
// Starts the push-messaging client and logs what it hands over. The client calls back from its
// own threads, so the handlers only write to the log and touch no game state.

#include <memory>
#include <string>

#include "engine/component.h"
#include "engine/fresh.h"

namespace engine {
class PushClient;
struct PushToken;
struct PushMessageEvent;
}  // namespace engine

class PushBootstrap : public engine::ComponentOf<PushBootstrap> {
 public:
  /// Checks the client's dependencies, then listens for tokens and messages.
  void onFirstActive() override;
  /// Stops listening.
  void onDestroyed() override;

  /// Logs that a registration token arrived; the token itself stays out of the log.
  static void OnTokenReceived(engine::PushClient& sender, const engine::PushToken& token);
  /// Logs the sender of an incoming message.
  static void OnMessageReceived(engine::PushClient& sender, const engine::PushMessageEvent& e);

 private:
  engine::Fresh<std::weak_ptr<engine::PushClient>> client_;
  engine::Fresh<int> tokenListener_;
  engine::Fresh<int> messageListener_;
};
