#include "platform/sdl/text_renderer.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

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
  if (ttfStarted_) TTF_Quit();
}

int TextRenderer::fontSizeFor(float pixelSize) {
  const int px = static_cast<int>(std::lround(std::clamp(std::isfinite(pixelSize) ? pixelSize : 0.0f, 6.0f, 240.0f)));
  const int step = px <= 24 ? 1 : px <= 64 ? 4 : 16;
  return std::max(6, (px + step / 2) / step * step);
}

TTF_Font* TextRenderer::font(int size) {
  if (!ttfStarted_) return nullptr;
  if (auto it = fonts_.find(size); it != fonts_.end()) return it->second.get();
  if (!std::filesystem::exists(fontFile_)) return fonts_.emplace(size, nullptr).first->second.get();
  FontPtr opened(TTF_OpenFont(fontFile_.c_str(), size));
  return fonts_.emplace(size, std::move(opened)).first->second.get();
}

TextImage TextRenderer::text(const std::string& utf8, float pixelSize, int wrapWidth, int align) {
  if (utf8.empty() || !ready_) return {};
  const int size = fontSizeFor(pixelSize);
  align = std::clamp(align, 0, 2);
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
  Entry& e = texts_[key];
  e = {std::move(texture), surface->w, surface->h};
  return {e.texture.get(), e.width, e.height};
}

}  // namespace engine::sdl
