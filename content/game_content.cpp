#include "content/game_content.h"

#include "platform/engine.h"

namespace content {

void registerGameContent(engine::Engine& engine) {
  (void)engine;
}

}  // namespace content
