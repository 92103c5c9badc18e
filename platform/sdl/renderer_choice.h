#pragma once
// Which of SDL's renderers draws the window. OpenGL on a graphics card; where OpenGL would
// itself be a software rasteriser (Mesa's llvmpipe on a machine without one), SDL's own
// software renderer on the window surface draws the same frame in far less memory and time.

#include <SDL.h>

#include <optional>
#include <string>
#include <string_view>

namespace engine::sdl {

/// True when an OpenGL renderer string names a rasteriser that runs on the processor.
bool isSoftwareRasteriser(std::string_view glRenderer);

/// Why OpenGL on `window` is known to draw in software before any OpenGL is loaded (the X
/// display offers no direct rendering, or Mesa is told to); none when only OpenGL can tell.
std::optional<std::string> softwareOpenGlBeforehand(SDL_Window& window);

/// GL_RENDERER of the OpenGL context `renderer` draws with; empty when it draws without one.
std::string openGlRendererOf(SDL_Renderer& renderer);

}  // namespace engine::sdl
