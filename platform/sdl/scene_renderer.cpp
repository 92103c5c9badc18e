#include "platform/sdl/scene_renderer.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <functional>

#include "engine/camera.h"
#include "engine/media.h"
#include "engine/ui.h"

namespace engine::sdl {

namespace {

constexpr float kPressedScale = 0.9f;
constexpr Rgba kPressedTint{0.82f, 0.82f, 0.86f, 1};
constexpr Rgba kDisabledTint{0.72f, 0.72f, 0.78f, 0.55f};

Rgba times(Rgba a, Rgba b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

SDL_Color toColor(Rgba c) {
  // Rounded half away from zero as lround does, without its call: exact in double for 0..255.
  auto b = [](float v) {
    const float x = clamp01(v) * 255.0f;
    return x > 0 ? static_cast<Uint8>(static_cast<int>(static_cast<double>(x) + 0.5)) : Uint8{0};
  };
  return {b(c.r), b(c.g), b(c.b), b(c.a)};
}

SDL_FPoint lerpPoint(SDL_FPoint a, SDL_FPoint b, float t) { return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}; }

float edge(SDL_FPoint a, SDL_FPoint b) { return std::hypot(b.x - a.x, b.y - a.y); }

// A point of the quad at (s, t): s from its left edge to its right, t from its bottom to its top.
SDL_FPoint quadPoint(const Quad& q, float s, float t) {
  return {q[0].x + (q[3].x - q[0].x) * s + (q[1].x - q[0].x) * t, q[0].y + (q[3].y - q[0].y) * s + (q[1].y - q[0].y) * t};
}

Quad scaled(Quad q, float scale, SDL_FPoint offset) {
  for (auto& p : q) p = {p.x * scale + offset.x, p.y * scale + offset.y};
  return q;
}

// Triangles carry their colour in their corners: the copy's tint must not darken them again.
void plain(SDL_Texture* texture) {
  SDL_SetTextureColorMod(texture, 255, 255, 255);
  SDL_SetTextureAlphaMod(texture, 255);
}

TexturePtr softDot(SDL_Renderer& renderer) {
  PixelCanvas dot(32, 32);
  dot.fill(circle(dot.centre(), 12), Rgba{1, 1, 1, 1}, 10);
  return makeTexture(renderer, dot);
}

TexturePtr whitePixel(SDL_Renderer& renderer) {
  PixelCanvas one(4, 4);
  one.fill([](Vec2) { return -10.0f; }, Rgba{1, 1, 1, 1});
  return makeTexture(renderer, one);
}

}  // namespace

SceneRenderer::SceneRenderer(SDL_Renderer& renderer, SDL_Surface* target)
    : renderer_(renderer), painter_(renderer), text_(renderer), copies_(renderer), turned_(renderer),
      particleDot_(softDot(renderer)), white_(whitePixel(renderer)), target_(target) {
  painter_.handPixelsTo([this](SDL_Texture& texture, std::vector<uint32_t> argb, int w, int h) {
    turned_.adopt(texture, std::move(argb), w, h);
  });
  SDL_RendererInfo info{};
  snapToPixels_ = SDL_GetRendererInfo(&renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

std::optional<SDL_FPoint> SceneRenderer::toScreen(Vec3 world, const Canvas* canvas, const Camera* camera) const {
  Vec2 px;
  if (canvas && canvas->mode() == CanvasMode::ScreenSpace) {
    const auto p = canvas->worldToScreen(world);
    if (!p) return std::nullopt;
    px = *p;
  } else if (camera) {
    px = camera->worldToScreenPoint(world).xy();
  } else {
    // No camera: a default view of 10 units high around the origin keeps something visible.
    const float ppu = static_cast<float>(height_) / 10.0f;
    px = {static_cast<float>(width_) * 0.5f + world.x * ppu, static_cast<float>(height_) * 0.5f + world.y * ppu};
  }
  if (!std::isfinite(px.x) || !std::isfinite(px.y)) return std::nullopt;
  return SDL_FPoint{px.x, static_cast<float>(height_) - px.y};
}

bool SceneRenderer::visible(const Quad& q) const {
  float x0 = q[0].x, x1 = q[0].x, y0 = q[0].y, y1 = q[0].y;
  for (const auto& p : q) {
    x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
    y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
  }
  // Huge quads (a zoom gone wild) are skipped rather than sent to the rasteriser.
  const float limit = 64.0f * static_cast<float>(std::max(width_, height_));
  return x1 >= 0 && y1 >= 0 && x0 <= static_cast<float>(width_) && y0 <= static_cast<float>(height_) &&
         x1 - x0 < limit && y1 - y0 < limit;
}

std::optional<SceneRenderer::Placement> SceneRenderer::placementOf(const Quad& q) {
  const SDL_FPoint right{q[2].x - q[1].x, q[2].y - q[1].y};
  const SDL_FPoint up{q[1].x - q[0].x, q[1].y - q[0].y};
  const float w = std::hypot(right.x, right.y), h = std::hypot(up.x, up.y);
  if (!(w > 0) || !(h > 0)) return std::nullopt;
  // A rectangle: square corners and the fourth corner where the other three put it.
  constexpr float kSlack = 1e-3f;
  const float cross = right.x * up.y - right.y * up.x;
  const float farX = q[0].x + right.x - q[3].x, farY = q[0].y + right.y - q[3].y;
  if (std::fabs(right.x * up.x + right.y * up.y) > kSlack * w * h || std::fabs(farX) + std::fabs(farY) > kSlack * (w + h))
    return std::nullopt;
  // Upright art has its top edge towards -y on screen; the other winding is the art mirrored.
  const bool mirrored = cross > 0;
  double angle = std::atan2(mirrored ? -right.y : right.y, mirrored ? -right.x : right.x) * 180.0 / kPi;
  // Snapped so that transforms' rounding keeps straight things on the unrotated copy.
  const double quarter = std::round(angle / 90.0) * 90.0;
  if (std::fabs(angle - quarter) < 1e-3) angle = quarter;
  if (angle < 0) angle += 360.0;
  if (angle >= 360.0) angle -= 360.0;
  const SDL_FPoint c{(q[0].x + q[2].x) * 0.5f, (q[0].y + q[2].y) * 0.5f};
  return Placement{{c.x - w * 0.5f, c.y - h * 0.5f, w, h}, angle, mirrored ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE};
}

void SceneRenderer::drawTextured(SDL_Texture* texture, const Quad& q, Rgba colour, SDL_FRect uv) {
  if (colour.a <= 0) return;
  const SDL_Color c = toColor(colour);
  SDL_Texture* tex = texture ? texture : white_.get();
  // Rectangles, turned or not, take the renderer's copy, which is far cheaper than its triangles;
  // on the software renderer, those turned or cut by the screen's edge are resampled by hand.
  if (const auto place = placementOf(q)) {
    int tw = 0, th = 0;
    if (SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th) == 0 && tw > 0 && th > 0) {
      const SDL_Rect src{static_cast<int>(std::lround(uv.x * static_cast<float>(tw))),
                         static_cast<int>(std::lround(uv.y * static_cast<float>(th))),
                         std::max(1, static_cast<int>(std::lround(uv.w * static_cast<float>(tw)))),
                         std::max(1, static_cast<int>(std::lround(uv.h * static_cast<float>(th))))};
      SDL_FRect dst = place->rect;
      if (snapToPixels_) {
        // SDL's software copy cuts a rectangle down to whole pixels; rounding the edges
        // instead covers the pixels whose centres the rectangle covers, as a GPU does.
        const float x0 = std::round(dst.x), y0 = std::round(dst.y);
        dst = {x0, y0, std::round(dst.x + dst.w) - x0, std::round(dst.y + dst.h) - y0};
        if (dst.w < 1 || dst.h < 1) return;
        const SDL_Rect whole{static_cast<int>(dst.x), static_cast<int>(dst.y), static_cast<int>(dst.w), static_cast<int>(dst.h)};
        const bool cut = whole.x < 0 || whole.y < 0 || whole.x + whole.w > width_ || whole.y + whole.h > height_;
        if (place->angle == 0 && place->flip == SDL_FLIP_NONE && !cut) {
          if (blendInto_ && SDL_RenderFlush(&renderer_) == 0 &&
              copies_.blend(*blendInto_, *tex, src, whole.x, whole.y, whole.w, whole.h, c))
            return;
          if (SDL_Texture* ready = copies_.prepared(*tex, src, whole.w, whole.h, c)) {
            SDL_RenderCopyF(&renderer_, ready, nullptr, &dst);
            return;
          }
        } else if (blendInto_ && SDL_RenderFlush(&renderer_) == 0 &&
                   turned_.draw(*blendInto_, *tex, src, whole, place->angle, place->flip != SDL_FLIP_NONE, c)) {
          return;
        } else if (const auto made =
                       turned_.copy(*tex, src, whole, place->angle, place->flip != SDL_FLIP_NONE, c, width_, height_)) {
          SDL_RenderCopy(&renderer_, made->texture, &made->part, &made->onScreen);
          return;
        }
      }
      SDL_SetTextureColorMod(tex, c.r, c.g, c.b);
      SDL_SetTextureAlphaMod(tex, c.a);
      SDL_RenderCopyExF(&renderer_, tex, &src, &dst, place->angle, nullptr, place->flip);
      return;
    }
  }
  plain(tex);
  const float u0 = uv.x, v0 = uv.y, u1 = uv.x + uv.w, v1 = uv.y + uv.h;
  const SDL_Vertex v[4] = {
      {q[0], c, {u0, v1}}, {q[1], c, {u0, v0}}, {q[2], c, {u1, v0}}, {q[3], c, {u1, v1}}};
  static constexpr int kIndices[6] = {0, 1, 2, 0, 2, 3};
  SDL_RenderGeometry(&renderer_, tex, v, 4, kIndices, 6);
}

void SceneRenderer::drawRadial(SDL_Texture* texture, const Quad& q, Rgba colour, float fill) {
  if (fill <= 0 || colour.a <= 0) return;
  const SDL_Color c = toColor(colour);
  std::vector<SDL_Vertex> v;
  v.push_back({quadPoint(q, 0.5f, 0.5f), c, {0.5f, 0.5f}});
  // Rays from the centre, clockwise from the top, each ending on the rectangle's edge.
  const int steps = std::max(2, static_cast<int>(std::ceil(fill * 72)));
  for (int i = 0; i <= steps; ++i) {
    const float a = fill * 2 * kPi * static_cast<float>(i) / static_cast<float>(steps);
    const float dx = std::sin(a), dy = std::cos(a);
    const float k = 1.0f / std::max(std::fabs(dx), std::fabs(dy));
    const float s = 0.5f + 0.5f * dx * k, t = 0.5f + 0.5f * dy * k;
    v.push_back({quadPoint(q, s, t), c, {s, 1 - t}});
  }
  plain(texture ? texture : white_.get());
  std::vector<int> idx;
  for (int i = 1; i + 1 < static_cast<int>(v.size()); ++i) idx.insert(idx.end(), {0, i, i + 1});
  SDL_RenderGeometry(&renderer_, texture ? texture : white_.get(), v.data(), static_cast<int>(v.size()), idx.data(),
                     static_cast<int>(idx.size()));
}

SDL_Texture* SceneRenderer::rawTexture(const std::shared_ptr<Texture>& texture) {
  if (!texture || texture->width <= 0 || texture->height <= 0 ||
      texture->rgba.size() != static_cast<size_t>(texture->width) * static_cast<size_t>(texture->height) * 4)
    return nullptr;
  auto it = raw_.find(texture.get());
  if (it != raw_.end() && it->second.source.lock() == texture && it->second.bytes == texture->rgba.size())
    return it->second.texture.get();
  std::erase_if(raw_, [](const auto& e) { return e.second.source.expired(); });
  SurfacePtr pixels(SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(texture->rgba.data()), texture->width,
                                                       texture->height, 32, texture->width * 4, SDL_PIXELFORMAT_ABGR8888));
  TexturePtr made = pixels ? makeTexture(renderer_, *pixels) : nullptr;
  if (!made) return nullptr;
  RawEntry& e = raw_[texture.get()];
  e = {texture, std::move(made), texture->rgba.size()};
  return e.texture.get();
}

void SceneRenderer::draw(Engine& engine) {
  // Art not painted yet is only noted on a first pass, then painted on every core at once,
  // and the frame drawn again: a new scene's first frame comes that much sooner.
  painter_.takePainted();
  painter_.setNoting(true);
  drawFrame(engine);
  painter_.setNoting(false);
  if (painter_.paintNoted()) drawFrame(engine);
  copies_.endFrame();
  turned_.endFrame();
  scalesBefore_.swap(scales_);
  scales_.clear();
  if (++frames_ >= kPaintAheadFrom && frames_ % kPaintAheadEvery == 0) paintAhead(engine);
}

void SceneRenderer::paintAhead(Engine& engine) {
  // A screen not shown yet (an arrival's celebration, a badge won) has its art painted at its
  // full size while the flight runs, so that it shows without painting it in its first frames.
  engine.forEachComponent<Canvas>(true, [&](Canvas& canvas) {
    if (canvas.shown() || canvas.mode() != CanvasMode::ScreenSpace) return;
    const float scale = canvas.scaleFactor();
    std::function<void(const SceneObject&)> visit = [&](const SceneObject& o) {
      if (&o != &canvas.object() && o.getComponent<Canvas>()) return;
      if (const auto* rect = o.getComponent<RectTransform>())
        for (const auto& c : o.components())
          if (const auto* image = componentAs<Image>(*c); image && image->sprite())
            painter_.paintAhead(*image->sprite(), rect->width() * scale, rect->height() * scale);
      for (int i = 0; i < o.childCount(); ++i)
        if (const SceneObject* child = o.child(i)) visit(*child);
    };
    visit(canvas.object());
  });
}

float SceneRenderer::growth(const SceneObject& o, const Canvas& canvas) {
  // The element's own scale and its parents' up to the canvas: below 1 and changing since the
  // frame before, it is growing in or shrinking away.
  float s = 1;
  for (const SceneObject* at = &o; at && at != &canvas.object(); at = at->parent())
    s *= std::min(std::fabs(at->localScale().x), std::fabs(at->localScale().y));
  scales_[&o] = s;
  const auto before = scalesBefore_.find(&o);
  return s > 0 && s < 1 && before != scalesBefore_.end() && before->second != s ? s : 1;
}

SDL_Surface* SceneRenderer::surfaceToBlendInto() const {
  // Only where what the renderer draws lands in the surface pixel for pixel.
  if (!snapToPixels_ || SDL_GetRenderTarget(&renderer_) || SDL_RenderIsClipEnabled(&renderer_)) return nullptr;
  SDL_Surface* s = target_;
  if (!s)
    if (SDL_Window* window = SDL_RenderGetWindow(&renderer_)) s = SDL_GetWindowSurface(window);
  float sx = 0, sy = 0;
  SDL_RenderGetScale(&renderer_, &sx, &sy);
  SDL_Rect view{};
  SDL_RenderGetViewport(&renderer_, &view);
  const bool whole = s && s->w == width_ && s->h == height_ && sx == 1 && sy == 1 && view.x == 0 && view.y == 0 &&
                     view.w == width_ && view.h == height_;
  return whole ? s : nullptr;
}

void SceneRenderer::drawFrame(Engine& engine) {
  width_ = engine.screen().width;
  height_ = engine.screen().height;
  blendInto_ = surfaceToBlendInto();
  stats_ = {};
  const Camera* camera = Camera::main(engine);
  const SDL_Color bg = toColor(camera ? camera->backgroundColor() : kDefaultBackground);
  SDL_SetRenderDrawColor(&renderer_, bg.r, bg.g, bg.b, 255);
  SDL_RenderClear(&renderer_);
  drawWorld(engine, camera);
  for (Canvas* canvas : Canvas::inDrawOrder(engine)) drawCanvas(*canvas, camera);
}

void SceneRenderer::drawWorld(Engine& engine, const Camera* camera) {
  items_.clear();
  std::vector<const Text*> labels;
  int sequence = 0;
  engine.forEachObject([&](SceneObject& o) {
    if (!o.activeInHierarchy()) return;
    const SpriteRenderer* sprite = nullptr;
    for (const auto& c : o.components()) {
      if (auto* s = componentAs<SpriteRenderer>(*c)) {
        if (s->shown()) items_.push_back({s->sortingOrder(), sequence++, 1, s});
        if (!sprite) sprite = s;
      } else if (auto* scatter = componentAs<SpriteScatter>(*c)) {
        if (scatter->shown()) items_.push_back({scatter->sortingOrder(), sequence++, 2, scatter});
      } else if (auto* p = componentAs<ParticleEffect>(*c)) {
        if (p->isActiveAndEnabled() && !p->particles().empty()) items_.push_back({0, sequence++, 0, p});
      } else if (auto* t = componentAs<Text>(*c)) {
        if (!t->canvas() && t->shown()) labels.push_back(t);
      }
    }
    if (sprite)  // effects on a sprite's object are drawn at that sprite's order
      for (auto& item : items_)
        if (item.kind == 0 && &item.component->object() == &o) item.order = sprite->sortingOrder();
  });
  std::stable_sort(items_.begin(), items_.end(), [](const WorldItem& a, const WorldItem& b) {
    if (a.order != b.order) return a.order < b.order;
    if (a.kind != b.kind) return a.kind < b.kind;
    return a.sequence < b.sequence;
  });

  const float ppu = camera ? camera->pixelsPerUnit() : static_cast<float>(height_) / 10.0f;
  for (const WorldItem& item : items_) {
    if (item.kind == 1) {
      const auto& r = static_cast<const SpriteRenderer&>(*item.component);
      const SceneObject& o = r.object();
      const Vec2 half = r.size() * 0.5f;
      Quad q{};
      bool ok = true;
      const Vec2 corners[4] = {{-half.x, -half.y}, {-half.x, half.y}, {half.x, half.y}, {half.x, -half.y}};
      for (int i = 0; i < 4 && ok; ++i) {
        const auto p = toScreen(o.transformPoint(Vec3(corners[i])), nullptr, camera);
        ok = p.has_value();
        if (p) q[static_cast<size_t>(i)] = *p;
      }
      if (!ok || !visible(q)) continue;
      SDL_Texture* tex = painter_.texture(*r.sprite(), edge(q[1], q[2]), edge(q[0], q[1]));
      const Rgba tint = r.color();
      drawTextured(tex, q, tint);
      ++stats_.sprites;
    } else if (item.kind == 2) {
      drawScatter(static_cast<const SpriteScatter&>(*item.component), camera);
    } else {
      const auto& fx = static_cast<const ParticleEffect&>(*item.component);
      for (const Particle& p : fx.particles()) {
        const auto c = toScreen(fx.worldPosition(p), nullptr, camera);
        if (!c) continue;
        const float h = std::max(1.0f, p.size * ppu * 0.5f);
        const Quad q{SDL_FPoint{c->x - h, c->y + h}, SDL_FPoint{c->x - h, c->y - h}, SDL_FPoint{c->x + h, c->y - h},
                     SDL_FPoint{c->x + h, c->y + h}};
        if (!visible(q)) continue;
        drawTextured(particleDot_.get(), q, p.color);
        ++stats_.particles;
      }
    }
  }
  for (const Text* t : labels) {
    const auto* rect = t->object().getComponent<RectTransform>();
    const RectTransform fallback;
    const auto corners = (rect ? *rect : fallback).worldCorners();
    Quad q{};
    bool ok = true;
    for (size_t i = 0; i < 4 && ok; ++i) {
      // Without a rectangle of its own, the label is a 100 x 100 square around its object.
      const Vec3 world = rect ? corners[i]
                              : t->object().transformPoint(Vec3{i < 2 ? -0.5f : 0.5f, i == 1 || i == 2 ? 0.5f : -0.5f});
      const auto p = toScreen(world, nullptr, camera);
      ok = p.has_value();
      if (p) q[i] = *p;
    }
    if (ok) drawText(*t, q, {});
  }
}

void SceneRenderer::drawScatter(const SpriteScatter& scatter, const Camera* camera) {
  const SceneObject& o = scatter.object();
  // The object's plane maps to the screen by an affine map: its origin and its two unit axes.
  const auto origin = toScreen(o.transformPoint(Vec3{0, 0, 0}), nullptr, camera);
  const auto alongX = toScreen(o.transformPoint(Vec3{1, 0, 0}), nullptr, camera);
  const auto alongY = toScreen(o.transformPoint(Vec3{0, 1, 0}), nullptr, camera);
  if (!origin || !alongX || !alongY) return;
  const SDL_FPoint ax{alongX->x - origin->x, alongX->y - origin->y}, ay{alongY->x - origin->x, alongY->y - origin->y};
  const float pixelsPerUnit = edge(*origin, *alongX);
  // One texture a size bucket, looked up once a frame rather than once a point.
  std::array<SDL_Texture*, 8> bySide{};
  std::array<bool, 8> looked{};
  for (const SpriteScatter::Point& p : scatter.points()) {
    const SDL_FPoint c{origin->x + ax.x * p.position.x + ay.x * p.position.y,
                       origin->y + ax.y * p.position.x + ay.y * p.position.y};
    const float h = std::max(0.5f, p.size * pixelsPerUnit * 0.5f);
    const Quad q{SDL_FPoint{c.x - h, c.y + h}, SDL_FPoint{c.x - h, c.y - h}, SDL_FPoint{c.x + h, c.y - h},
                 SDL_FPoint{c.x + h, c.y + h}};
    if (p.tint.a <= 0 || !visible(q)) continue;
    const size_t bucket = std::min<size_t>(bySide.size() - 1, static_cast<size_t>(std::countr_zero(
                                                                  static_cast<unsigned>(Painter::sizeBucket(2 * h) / 16))));
    if (!looked[bucket]) {
      bySide[bucket] = painter_.texture(*scatter.sprite(), 2 * h, 2 * h);
      looked[bucket] = true;
    }
    drawTextured(bySide[bucket], q, p.tint);
    ++stats_.scattered;
  }
}

void SceneRenderer::drawCanvas(Canvas& canvas, const Camera* camera) {
  drawElement(canvas.object(), canvas, camera, {});
}

void SceneRenderer::drawElement(SceneObject& o, Canvas& canvas, const Camera* camera, Look look) {
  if (!o.activeInHierarchy()) return;
  if (&o != &canvas.object() && o.getComponent<Canvas>()) return;  // a canvas of its own, drawn in its turn
  const RectTransform* rect = o.getComponent<RectTransform>();
  std::optional<Quad> quad;
  if (rect) {
    const auto corners = rect->worldCorners();
    Quad q{};
    bool ok = true;
    for (size_t i = 0; i < 4 && ok; ++i) {
      const auto p = toScreen(corners[i], &canvas, camera);
      ok = p.has_value();
      if (p) q[i] = *p;
    }
    if (ok) quad = scaled(q, look.scale, look.offset);
  }
  if (const Button* button = o.getComponent<Button>(); button && button->isActiveAndEnabled() && quad) {
    // A held button sinks a little and darkens; one that takes no touches fades.
    if (!button->interactable()) look.tint = times(look.tint, kDisabledTint);
    else if (button->pressed()) {
      // Shrinks about the button's centre, on top of any look from above.
      const SDL_FPoint c = quadPoint(*quad, 0.5f, 0.5f);
      const float s = kPressedScale;
      const SDL_FPoint about{c.x * (1 - s), c.y * (1 - s)};
      look.scale *= s;
      look.offset = {look.offset.x * s + about.x, look.offset.y * s + about.y};
      look.tint = times(look.tint, kPressedTint);
      quad = scaled(*quad, s, about);
    }
  }
  if (quad && visible(*quad)) {
    for (const auto& c : o.components()) {
      if (auto* image = componentAs<Image>(*c)) {
        if (!image->shown()) continue;
        const Rgba colour = times(image->color(), look.tint);
        const float w = edge((*quad)[1], (*quad)[2]), h = edge((*quad)[0], (*quad)[1]);
        SDL_Texture* tex = nullptr;
        // Growing art is drawn from its full size once that is painted, not painted again at each size it passes.
        if (const float grown = image->sprite() ? growth(o, canvas) : 1; grown < 1)
          tex = painter_.painted(*image->sprite(), w / grown, h / grown);
        if (!tex && image->sprite()) tex = painter_.texture(*image->sprite(), w, h);
        const float fill = image->fillAmount();
        if (image->type() == ImageType::Filled && fill < 1) {
          if (image->fillMethod() == FillMethod::Radial360) {
            drawRadial(tex, *quad, colour, fill);
          } else if (fill > 0) {
            const bool across = image->fillMethod() == FillMethod::Horizontal;
            const Quad part = across ? Quad{(*quad)[0], (*quad)[1], lerpPoint((*quad)[1], (*quad)[2], fill),
                                            lerpPoint((*quad)[0], (*quad)[3], fill)}
                                     : Quad{(*quad)[0], lerpPoint((*quad)[0], (*quad)[1], fill),
                                            lerpPoint((*quad)[3], (*quad)[2], fill), (*quad)[3]};
            drawTextured(tex, part, colour, across ? SDL_FRect{0, 0, fill, 1} : SDL_FRect{0, 1 - fill, 1, fill});
          }
        } else {
          drawTextured(tex, *quad, colour);
        }
        ++stats_.images;
      } else if (auto* raw = componentAs<RawImage>(*c)) {
        if (!raw->shown()) continue;
        drawTextured(rawTexture(raw->texture()), *quad, times(raw->color(), look.tint));
        ++stats_.images;
      } else if (auto* text = componentAs<Text>(*c)) {
        if (text->shown()) drawText(*text, *quad, look);
      }
    }
  }
  for (int i = 0; i < o.childCount(); ++i)
    if (SceneObject* child = o.child(i)) drawElement(*child, canvas, camera, look);
}

void SceneRenderer::drawText(const Text& t, const Quad& q, Look look) {
  if (t.text().empty() || !visible(q)) return;
  const RectTransform* rect = t.object().getComponent<RectTransform>();
  const float rectHeight = rect ? rect->height() : 100.0f;
  const float pxPerUnit = rectHeight > 0 ? edge(q[0], q[1]) / rectHeight : 0.0f;
  const float letters = t.fontSize() * pxPerUnit;
  if (letters < 2) return;
  const float boxW = edge(q[1], q[2]);
  const int size = TextRenderer::fontSizeFor(letters);
  const float fit = letters / static_cast<float>(size);  // font sizes come in steps: scale to the exact size
  const int column = static_cast<int>(t.alignment()) % 3;
  const int row = static_cast<int>(t.alignment()) / 3;
  const bool oneLine = t.overflow() == TextOverflow::Ellipsis && boxW > 1;
  const TextImage img = oneLine ? text_.text(text_.fitLine(t.text(), letters, static_cast<int>(boxW / fit)), letters, 0, column)
                                : text_.text(t.text(), letters, boxW > 1 ? static_cast<int>(boxW / fit) : 0, column);
  if (!img.texture) return;
  const float w = static_cast<float>(img.width) * fit, h = static_cast<float>(img.height) * fit;
  // Text stays upright: it is placed in the rectangle's bounding box on screen.
  float x0 = q[0].x, x1 = q[0].x, y0 = q[0].y, y1 = q[0].y;
  for (const auto& p : q) {
    x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
    y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
  }
  const float x = column == 0 ? x0 : column == 1 ? (x0 + x1 - w) * 0.5f : x1 - w;
  const float y = row == 0 ? y0 : row == 1 ? (y0 + y1 - h) * 0.5f : y1 - h;
  const Rgba colour = times(t.color(), look.tint);
  auto box = [](float bx, float by, float bw, float bh) {
    return Quad{SDL_FPoint{bx, by + bh}, SDL_FPoint{bx, by}, SDL_FPoint{bx + bw, by}, SDL_FPoint{bx + bw, by + bh}};
  };
  // Light letters get a soft shadow so they read over bright planets too.
  if (0.3f * colour.r + 0.59f * colour.g + 0.11f * colour.b > 0.55f) {
    const float d = std::max(1.0f, letters * 0.06f);
    drawTextured(img.texture, box(x + d, y + d, w, h), Rgba{0.05f, 0.04f, 0.2f, 0.45f * colour.a});
  }
  drawTextured(img.texture, box(x, y, w, h), colour);
  ++stats_.texts;
}

}  // namespace engine::sdl
