/*
 * Attaches two static handlers to the push client and starts its dependency check when the
 * component first becomes active, then detaches them when it is destroyed. The listener ids saved
 * in between are what the removal needs, and the client is held weakly, so this component does not
 * keep it alive.
 */
#include "game/extras/push_bootstrap.h"

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/printable.h"
#include "platform/push.h"

void PushBootstrap::onFirstActive() {
  const std::shared_ptr<engine::PushClient> client = engine().service<engine::PushMessaging>().client();
  client_ = client;
  // The continuation may run on the client's thread, after this component is gone: it holds the
  // client weakly and nothing of ours.
  client->checkAndFixDependencies([weak = std::weak_ptr<engine::PushClient>(client)](int status) {
    if (status == engine::kPushDependenciesAvailable) {
      // If the client has gone by the time the check answers, the lock fails and nothing is
      // started.
      if (const auto c = weak.lock()) c->defaultInstance();
    } else {
      engine::log::error("Could not resolve all push-messaging client dependencies: " + std::to_string(status));
    }
  });
  // Listening does not wait for the check's result, so the handlers are attached even if it later
  // reports an error.
  tokenListener_ = client->tokenReceived.add(&PushBootstrap::OnTokenReceived);
  messageListener_ = client->messageReceived.add(&PushBootstrap::OnMessageReceived);
}

void PushBootstrap::onDestroyed() {
  if (const auto client = client_.lock()) {
    client->tokenReceived.remove(tokenListener_);
    client->messageReceived.remove(messageListener_);
  }
}

void PushBootstrap::OnTokenReceived(engine::PushClient&, const engine::PushToken&) {
  engine::log::info("Received a push-messaging registration token");
}

void PushBootstrap::OnMessageReceived(engine::PushClient&, const engine::PushMessageEvent& e) {
  engine::log::info("Received a new message from: " + engine::printable(e.message.from));
}
