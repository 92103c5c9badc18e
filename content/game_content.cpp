#include "content/game_content.h"

#include "content/audio/clips.h"
#include "content/missions_list.h"
#include "content/space_scene.h"
#include "content/spaceships.h"
#include "content/sprites.h"
#include "platform/engine.h"

namespace content {

void registerGameContent(engine::Engine& engine) {
  registerClips(engine);
  registerSprites(engine);
  registerSpaceships(engine);
  registerMissions(engine);
  engine.registerScene("Space Scene", buildSpaceScene);
}

}  // namespace content
