#pragma once
// Art assets: sprites, textures and sound clips, registered in the asset registry by path.
//
// The game ships no artwork files: a sprite names a procedural drawing ("planet",
// "coin", ...) with its parameters, and the front end paints and caches it.

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/math.h"

namespace engine {

struct Sprite {
  std::string name;
  std::string art;                           // procedural drawing the front end paints ("planet", "coin", ...)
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

struct AudioClip {
  std::string name;
  float length = 0;               // seconds
  std::filesystem::path file;     // WAV file made at build time; empty in headless tests
};

}  // namespace engine
