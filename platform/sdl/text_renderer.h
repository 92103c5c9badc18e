#pragma once
// Text as textures: DejaVu Sans Bold (every Turkish letter is in it), rendered in white once
// per text and size and tinted when drawn.

#include <SDL.h>

#include <string>
#include <unordered_map>

#include "platform/sdl/sdl_handles.h"

namespace engine::sdl {

/// A rendered line (or wrapped block) of text.
struct TextImage {
  SDL_Texture* texture = nullptr;  // owned by the TextRenderer; null for empty text or a failure
  int width = 0;
  int height = 0;
};

class TextRenderer {
 public:
  /// Text for `renderer` (which must outlive it), from the font file given or DejaVu Sans Bold.
  explicit TextRenderer(SDL_Renderer& renderer, std::string fontFile = {});
  ~TextRenderer();
  TextRenderer(const TextRenderer&) = delete;
  TextRenderer& operator=(const TextRenderer&) = delete;

  /// True when the font could be opened (otherwise every text is empty).
  bool ready() const { return ready_; }
  /// The UTF-8 text at about `pixelSize` pixels high, wrapped at `wrapWidth` pixels when above 0,
  /// its lines aligned left (0), centred (1) or right (2).
  TextImage text(const std::string& utf8, float pixelSize, int wrapWidth = 0, int align = 0);
  /// `utf8` as one line at about `pixelSize` pixels that is at most `width` pixels wide: as it
  /// is when it fits, else cut between letters and ended with "…".
  std::string fitLine(const std::string& utf8, float pixelSize, int width);
  /// The font size actually used for a wanted size (sizes come in steps so fonts are shared).
  static int fontSizeFor(float pixelSize);
  /// Drops every cached text.
  void clear() { texts_.clear(); }

 private:
  struct Entry {
    TexturePtr texture;
    int width = 0, height = 0;
  };
  TTF_Font* font(int size);

  SDL_Renderer& renderer_;
  std::string fontFile_;
  bool ttfStarted_ = false;
  bool ready_ = false;
  std::unordered_map<int, FontPtr> fonts_;
  std::unordered_map<std::string, Entry> texts_;
  std::unordered_map<std::string, std::string> fitted_;  // fitLine's answers by size, width and text
};

}  // namespace engine::sdl
