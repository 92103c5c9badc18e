/*
 * Turns strings into white textures through SDL_ttf and shortens lines to a width, keeping both
 * results for reuse. A wanted height is first rounded to a shared font size, whose font is opened
 * on first use, and results are stored under size, layout and text. The cache owns the textures,
 * so a returned TextImage holds only until the cache is emptied, which a later text() call can do.
 */
#include "platform/sdl/text_renderer.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <vector>

#include "engine/log.h"
#include "platform/sdl/painter.h"

namespace engine::sdl {

TextRenderer::TextRenderer(SDL_Renderer& renderer, std::string fontFile)
    : renderer_(renderer), fontFile_(fontFile.empty() ? std::string(SPACEGAME_FONT_DIR) + "/DejaVuSans-Bold.ttf"
                                                      : std::move(fontFile)) {
  if (TTF_Init() != 0) {
    log::warning(std::string("text: the font system did not start: ") + TTF_GetError());
    return;
  }
  ttfStarted_ = true;
  ready_ = font(fontSizeFor(24)) != nullptr;
  if (!ready_) log::warning("text: cannot open the font " + fontFile_ + "; texts are not shown");
}

TextRenderer::~TextRenderer() {
  texts_.clear();
  fonts_.clear();
  // Fonts must be closed while SDL_ttf still runs, so this follows the clearing above.
  if (ttfStarted_) TTF_Quit();
}

int TextRenderer::fontSizeFor(float pixelSize) {
  const int px = static_cast<int>(std::lround(std::clamp(std::isfinite(pixelSize) ? pixelSize : 0.0f, 6.0f, 240.0f)));
  // Rounds to the nearest step: 30 gives (30 + 2) / 4 * 4 = 32, and 70 gives (70 + 8) / 16 * 16 =
  // 64.
  const int step = px <= 24 ? 1 : px <= 64 ? 4 : 16;
  return std::max(6, (px + step / 2) / step * step);
}

TTF_Font* TextRenderer::font(int size) {
  if (!ttfStarted_) return nullptr;
  if (auto it = fonts_.find(size); it != fonts_.end()) return it->second.get();
  // A missing file is stored as a null font, so the disk is not asked again for this size.
  if (!std::filesystem::exists(fontFile_)) return fonts_.emplace(size, nullptr).first->second.get();
  FontPtr opened(TTF_OpenFont(fontFile_.c_str(), size));
  return fonts_.emplace(size, std::move(opened)).first->second.get();
}

std::string TextRenderer::fitLine(const std::string& utf8, float pixelSize, int width) {
  const int size = fontSizeFor(pixelSize);
  TTF_Font* f = ready_ ? font(size) : nullptr;
  if (utf8.empty() || !f) return utf8;
  const std::string key = std::to_string(size) + '/' + std::to_string(width) + '/' + utf8;
  if (auto it = fitted_.find(key); it != fitted_.end()) return it->second;
  if (fitted_.size() >= 512) fitted_.clear();
  auto fits = [f, width](const std::string& line) {
    int w = 0, h = 0;
    return TTF_SizeUTF8(f, line.c_str(), &w, &h) == 0 && w <= width;
  };
  std::string line = utf8;
  if (!fits(line)) {
    // Cut only where a letter starts; the most letters that still fit with "…" win.
    std::vector<size_t> starts;
    for (size_t i = 1; i < utf8.size(); ++i)
      if ((static_cast<unsigned char>(utf8[i]) & 0xC0) != 0x80) starts.push_back(i);
    // starts[k - 1] is the byte just after the first k letters, so 0 letters needs its own case.
    auto keeping = [&](size_t letters) {
      std::string cut = utf8.substr(0, letters == 0 ? 0 : starts[letters - 1]);
      while (!cut.empty() && cut.back() == ' ') cut.pop_back();
      return cut + "\u2026";
    };
    size_t low = 0, high = starts.size();
    while (low < high) {
      // Rounded up so that low = mid makes progress: with low 3 and high 4, rounding down would
      // give 3 and never end.
      const size_t mid = (low + high + 1) / 2;
      if (fits(keeping(mid))) low = mid;
      else high = mid - 1;
    }
    // When not even one letter fits, this is the ellipsis alone, whatever its width.
    line = keeping(low);
  }
  return fitted_[key] = line;
}

TextImage TextRenderer::text(const std::string& utf8, float pixelSize, int wrapWidth, int align) {
  if (utf8.empty() || !ready_) return {};
  const int size = fontSizeFor(pixelSize);
  align = std::clamp(align, 0, 2);
  // The text goes last, so a slash inside it cannot make two requests share a key.
  const std::string key =
      std::to_string(size) + '/' + std::to_string(std::max(wrapWidth, 0)) + '/' + std::to_string(align) + '/' + utf8;
  if (auto it = texts_.find(key); it != texts_.end())
    return {it->second.texture.get(), it->second.width, it->second.height};
  TTF_Font* f = font(size);
  if (!f) return {};
  if (texts_.size() >= 512) texts_.clear();  // changing read-outs must not grow memory forever
  const SDL_Color white{255, 255, 255, 255};
  TTF_SetFontWrappedAlign(f, align == 0 ? TTF_WRAPPED_ALIGN_LEFT : align == 1 ? TTF_WRAPPED_ALIGN_CENTER
                                                                               : TTF_WRAPPED_ALIGN_RIGHT);
  // The wrapping renderer also honours line breaks; a wrap width of 0 breaks only at them.
  SurfacePtr surface(TTF_RenderUTF8_Blended_Wrapped(f, utf8.c_str(), white, static_cast<Uint32>(std::max(wrapWidth, 0))));
  if (!surface) return {};
  TexturePtr texture = makeTexture(renderer_, *surface);
  if (!texture) return {};
  // Stored only once the texture exists, so a failed rendering is tried again on the next call.
  Entry& e = texts_[key];
  e = {std::move(texture), surface->w, surface->h};
  return {e.texture.get(), e.width, e.height};
}

}  // namespace engine::sdl
