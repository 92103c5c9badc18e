#pragma once
// The game's sprites: procedural drawings with their colours, registered by path "Sprites/<name>".

#include <memory>
#include <string>

#include "engine/art.h"

namespace engine {
class Engine;
}

namespace content {

/// Registers every sprite of the game.
void registerSprites(engine::Engine& engine);

/// The sprite of the game's icon: the window's, and the desktop's icon files painted at the build.
inline constexpr const char* kAppIconSprite = "AppIcon";

/// The registered sprite "Sprites/<name>" (a soft placeholder shape when missing, never null).
std::shared_ptr<engine::Sprite> spriteNamed(engine::Engine& engine, const std::string& name);

}  // namespace content
