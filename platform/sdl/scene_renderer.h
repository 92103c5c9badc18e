#pragma once
// Draws a frame of the engine: the world through the main camera (sprites, particles and
// labels), then the canvases of the interface, into the renderer's current target.
//
// World things are drawn by sprite sorting order, then in hierarchy order; a particle effect
// takes the sorting order of a sprite on its own object (else 0) and is drawn just before
// the sprites of that order, and a sprite scatter just after them; labels without a canvas come after every sprite; then the
// world-space canvases and the screen-space canvases, in the interface's own draw order.

#include <SDL.h>

#include <array>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "engine/art.h"
#include "engine/engine.h"
#include "platform/sdl/painter.h"
#include "platform/sdl/scaled_copies.h"
#include "platform/sdl/sdl_handles.h"
#include "platform/sdl/text_renderer.h"
#include "platform/sdl/turned_copies.h"

namespace engine {
class Camera;
class Canvas;
class SpriteScatter;
class Text;
}  // namespace engine

namespace engine::sdl {

/// What the last frame drew (for benchmarks and checks).
struct FrameStats {
  int sprites = 0;
  int particles = 0;
  int scattered = 0;  // points of sprite scatters
  int texts = 0;
  int images = 0;
};

/// Four corners on screen in SDL pixels (y down): bottom-left, top-left, top-right, bottom-right of the element.
using Quad = std::array<SDL_FPoint, 4>;

class SceneRenderer {
 public:
  /// Draws with `renderer`, which must outlive this. `target` is the surface a software
  /// renderer draws into, when it was made for one (a window's software renderer is asked for
  /// its own): the biggest copies are blended straight into it, on several cores.
  explicit SceneRenderer(SDL_Renderer& renderer, SDL_Surface* target = nullptr);

  /// Clears and draws the whole frame for a target of engine.screen() pixels.
  void draw(Engine& engine);
  /// Counts of what the last frame drew.
  const FrameStats& lastFrame() const { return stats_; }
  /// The art cache.
  Painter& painter() { return painter_; }
  /// The text cache.
  TextRenderer& textRenderer() { return text_; }

  /// Colour the frame is cleared with when there is no camera.
  static constexpr Rgba kDefaultBackground{0.07f, 0.08f, 0.25f, 1};

 private:
  struct Look {  // how a button's state changes what is drawn under it: p * scale + offset, tinted
    float scale = 1;
    SDL_FPoint offset{0, 0};
    Rgba tint{1, 1, 1, 1};
  };
  struct Placement {  // a rectangle as the renderer's copy takes it
    SDL_FRect rect;
    double angle;  // clockwise, in degrees
    SDL_RendererFlip flip;
  };
  struct WorldItem {
    int order;
    int sequence;
    int kind;  // 0 particles, 1 sprite, 2 sprite scatter: particles come first within one order
    const Component* component;
  };

  void drawFrame(Engine& engine);
  void drawWorld(Engine& engine, const Camera* camera);
  void drawScatter(const SpriteScatter& scatter, const Camera* camera);
  void drawCanvas(Canvas& canvas, const Camera* camera);
  void drawElement(SceneObject& object, Canvas& canvas, const Camera* camera, Look look);
  void drawText(const Text& text, const Quad& quad, Look look);
  static std::optional<Placement> placementOf(const Quad& quad);
  void drawTextured(SDL_Texture* texture, const Quad& quad, Rgba colour, SDL_FRect uv = {0, 0, 1, 1});
  void drawRadial(SDL_Texture* texture, const Quad& quad, Rgba colour, float fill);
  SDL_Texture* rawTexture(const std::shared_ptr<Texture>& texture);
  std::optional<SDL_FPoint> toScreen(Vec3 world, const Canvas* canvas, const Camera* camera) const;
  bool visible(const Quad& quad) const;
  SDL_Surface* surfaceToBlendInto() const;
  void paintAhead(Engine& engine);
  float growth(const SceneObject& o, const Canvas& canvas);

  SDL_Renderer& renderer_;
  Painter painter_;
  TextRenderer text_;
  ScaledCopies copies_;
  TurnedCopies turned_;
  TexturePtr particleDot_;
  TexturePtr white_;
  struct RawEntry {
    std::weak_ptr<Texture> source;
    TexturePtr texture;
    size_t bytes = 0;
  };
  std::unordered_map<const Texture*, RawEntry> raw_;
  int width_ = 0, height_ = 0;
  bool snapToPixels_ = false;  // the renderer places copies on whole pixels
  SDL_Surface* target_ = nullptr;   // what the software renderer draws into, when it was made for a surface
  SDL_Surface* blendInto_ = nullptr;  // this frame's: the surface turned copies are blended into, if any
  FrameStats stats_;
  std::vector<WorldItem> items_;  // reused every frame
  // Each interface element's scale in this frame and the one before, to tell art that grows.
  std::unordered_map<const SceneObject*, float> scales_, scalesBefore_;
  uint64_t frames_ = 0;
  static constexpr uint64_t kPaintAheadEvery = 30;  // frames between looks for screens to paint ahead
  static constexpr uint64_t kPaintAheadFrom = 60;   // a second in: the first frames keep the cores
};

}  // namespace engine::sdl
