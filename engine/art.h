#pragma once
// Art assets: sprites, textures and sound clips, registered in the asset registry by path.
//
// The game ships no artwork files: a sprite carries a procedural drawing (a recipe of the
// game's content, painted with the primitives of engine/pixel_canvas.h) with its colours
// and parameters, and the front end paints and caches it. The engine knows no drawings.

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/math.h"

namespace engine {

class PixelCanvas;
struct Sprite;

/// A recipe that paints `sprite` to fill `canvas` (its colours and parameters read from the sprite).
using Drawing = void (*)(PixelCanvas& canvas, const Sprite& sprite);

struct Sprite {
  std::string name;
  std::string art;                           // name of the drawing ("planet", "coin", ...): logs and the texture cache
  Drawing drawing = nullptr;                 // paints it; none paints a soft rounded rectangle in `color`
  Vec2 size{1, 1};                           // natural size in world units (100 pixels per unit)
  Rgba color{1, 1, 1, 1};                    // main colour of the drawing
  Rgba accent{1, 1, 1, 1};                   // second colour (rings, flames, outlines)
  std::map<std::string, float> parameters;   // drawing-specific values (for example "rings" = 1)
};

struct Texture {
  std::string name;
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;  // width * height * 4 bytes, rows top to bottom
};

/// What a clip says, for letting one voice speak at a time: a cheer gives way to any voice, a line waits.
enum class Speech { None, Cheer, Line };

struct AudioClip {
  std::string name;
  float length = 0;               // seconds
  std::filesystem::path file;     // WAV file made at build time; empty in headless tests
  Speech speech = Speech::None;
};

}  // namespace engine
