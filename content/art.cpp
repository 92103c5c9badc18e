// The game's pictures: every sprite's drawing, painted with the engine's primitives
// (engine/pixel_canvas.h: shapes, gradients, outlines, glows). The engine knows none of them.
//
// To add a picture:
//   1. write `void paintThing(PixelCanvas& cv, const Sprite& s)` below, filling the canvas
//      (keep the corners transparent; point up where it has a direction; read s.color,
//      s.accent and parameters through param()/intParam(), so odd values still paint);
//   2. add {"thing", paintThing} to kDrawings at the bottom of this file;
//   3. name a sprite with art "thing" in content/sprites.cpp (size, colours, parameters).
// A new look of an existing drawing (another hull colour, a planet with more bands) is only step 3.
//
// Art keys and what they read: `color` is Sprite.color, `accent` Sprite.accent, parameters
// are Sprite.parameters.
//   "planet"        round body in color with soft light; "bands" (count, default 0) stripes in
//                   accent; else "land" 1 accent continents and white caps; else accent craters
//                   ("craters" 1 says so outright); "rings" 1 adds a ring (behind and in front
//                   of the body) in accent
//   "sun"           glowing sun: color body, accent rays and halo, a smiling face
//   "space-centre"  space station: color hub, accent solar wings, blinking-light dots
//   "hull"          rocket body: color hull, accent nose and fins, a round window;
//                   "variant" 1..6 changes nose, stripes and windows
//   "exhaust"       flame pointing down: color outer flame, accent core
//   "side-rocket"   small booster: color body, accent nose and fin
//   "tank"          fuel tank: color body, accent bands; "variant" 1..6 changes the bands
//   "coin"          gold coin with a star: color face, accent rim
//   "fuel"          fuel can with a drop: color can, accent drop
//   "rock"          lumpy space rock: color stone, accent craters; "variant" 0..3 its outline
//   "flying-rocket" small rocket with a flame: color body, accent fins and flame
//   "star"          five-pointed twinkle with a glow in color
//   "gauge-frame"   rounded bar frame: color border, accent (darkened) inside
//   "gauge-fill"    rounded bar in color with a light top edge
//   "button"        round button in color with a rim, white icon by "icon":
//                   0 none, 1 left arrow, 2 right arrow, 3 turbo lightning, 4 pause, 5 map,
//                   6 zoom in, 7 zoom out, 8 close, 9 play, 10 restart, 11 home, 12 sound, 13 music,
//                   14 more games (four little tiles), 15 settings (a cog), 16 captions (a speech
//                   bubble with lines of text), 17 chosen (a tick)
//   "panel"         rounded rectangle in color with an accent border
//   "arrow"         pointer arrow pointing up: color fill, accent outline
//   "badge"         medal: color disc with an accent star and ribbons
//   "guide"         the guide's friendly face: color head, accent cheeks and antenna
//   "ramp"          launch tower and platform: color frame, accent stripes
//   "bar"           plain rounded bar in color
//   "logo"          the game's logo: an accent planet with an orbit, a rocket in color climbing past it
//   "digit"         a big round countdown digit "value" 1..3 in color with an accent outline
//   "off-mark"      a "switched off" sign: a color ring and slash with a white edge, see-through inside
//   "burst"         celebration rays alternating color and accent round a glow; "rays" (count, default 12)
//   "highlight"     dashed ring in color with accent sparkles, for a newly found object
//   "spanner"       tilted spanner in color with an accent bolt
//   "padlock"       a closed padlock: color body with an accent keyhole, a grey shackle
//   "turntable"     the workshop's turning platform seen from the side: a color disc, accent spokes
//                   and a ring of lights round the rim
//   "glow-ring"     a soft glowing ring in color with an accent core, round the part on show
//   "flag"          a round flag with a white rim, for choosing a language: "country" 1 Turkey's
//                   crescent and star, 2 the Union Jack (color and accent are not read)
//   "avatar"        a child's picture on a round accent tile; "kind" 0 the guide in color, 1 cat,
//                   2 bear, 3 bunny, 4 mouse, 5 frog, 6 chick (animals in color), 7 ringed planet,
//                   8 planet with land, 9 smiling moon (planets in color with accent details)
// A sprite whose art has no drawing here is painted as a soft rounded rectangle in color.

#include "content/art.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "engine/pixel_canvas.h"

namespace content {

namespace {

using engine::capsule;
using engine::Distance;
using engine::ellipse;
using engine::intersect;
using engine::kDegToRad;
using engine::mix;
using engine::PixelCanvas;
using engine::polygon;
using engine::polyline;
using engine::Rgba;
using engine::ring;
using engine::roundRect;
using engine::Shade;
using engine::shadeOf;
using engine::Sprite;
using engine::subtract;
using engine::unite;
using engine::Vec2;
using engine::withAlpha;

constexpr Rgba kWhite{1, 1, 1, 1};
constexpr Rgba kInk{0.16f, 0.12f, 0.28f, 1};  // soft dark purple for faces and outlines

float param(const Sprite& s, const char* name, float fallback) {
  auto it = s.parameters.find(name);
  return it == s.parameters.end() || !std::isfinite(it->second) ? fallback : it->second;
}

int intParam(const Sprite& s, const char* name, int fallback, int lo, int hi) {
  return std::clamp(static_cast<int>(std::lround(param(s, name, static_cast<float>(fallback)))), lo, hi);
}

/// Places drawings in a square of side 2R around the centre: (u, v) in -1..1, v up.
struct Frame {
  Vec2 c;
  float r;
  Vec2 at(float u, float v) const { return {c.x + u * r, c.y - v * r}; }
  float len(float k) const { return k * r; }
};

Frame squareFrame(const PixelCanvas& cv) { return {cv.centre(), cv.radius()}; }

// Light from the upper left: a colour that brightens towards there and darkens away from it.
Shade litSphere(Vec2 centre, float radius, Rgba base) {
  return [=](Vec2 p) {
    const Vec2 q = (p - centre) / std::max(radius, 1.0f);
    const float light = -0.45f * q.x - 0.55f * q.y;  // y grows downwards
    return light >= 0 ? shadeOf(base, 0.45f * light) : shadeOf(base, 0.5f * light);
  };
}

Rgba outlineOf(Rgba c) { return shadeOf(c, -0.45f); }

// A soft white highlight in the upper left of a round shape.
void shine(PixelCanvas& cv, Vec2 centre, float radius) {
  cv.fill(ellipse(centre + Vec2{-0.38f * radius, -0.42f * radius}, 0.28f * radius, 0.16f * radius),
          withAlpha(kWhite, 0.55f), std::max(2.0f, radius * 0.08f));
}

std::vector<Vec2> starPoints(Vec2 c, float outer, float inner, int points, float turnDegrees = 0) {
  std::vector<Vec2> pts;
  for (int i = 0; i < points * 2; ++i) {
    const float a = (turnDegrees + 90.0f + 180.0f * static_cast<float>(i) / static_cast<float>(points)) * kDegToRad;
    const float r = i % 2 == 0 ? outer : inner;
    pts.push_back({c.x + std::cos(a) * r, c.y - std::sin(a) * r});
  }
  return pts;
}

// A smiling face: two eyes with highlights and a curved mouth.
void face(PixelCanvas& cv, const Frame& f, float size, Rgba cheeks) {
  const float e = 0.11f * size;
  for (float side : {-1.0f, 1.0f}) {
    cv.fill(ellipse(f.at(0.3f * size * side, 0.12f * size), f.len(e), f.len(e * 1.25f)), kInk);
    cv.fill(engine::circle(f.at(0.3f * size * side + 0.035f * size, 0.17f * size), f.len(e * 0.38f)), kWhite);
    cv.fill(engine::circle(f.at(0.5f * size * side, -0.14f * size), f.len(0.1f * size)), withAlpha(cheeks, 0.55f),
            f.len(0.05f * size));
  }
  std::vector<Vec2> mouth;
  for (int i = 0; i <= 12; ++i) {
    const float a = (200.0f + 140.0f * static_cast<float>(i) / 12.0f) * kDegToRad;
    mouth.push_back(f.at(0.28f * size * std::cos(a), -0.05f * size + 0.24f * size * std::sin(a)));
  }
  cv.fill(polyline(mouth, f.len(0.045f * size)), kInk);
}

// ---- drawings ----

void paintPlanet(PixelCanvas& cv, const Sprite& s) {
  const bool rings = param(s, "rings", 0) >= 0.5f;
  const int bands = intParam(s, "bands", 0, 0, 12);
  const float w = static_cast<float>(cv.width()), h = static_cast<float>(cv.height());
  const Vec2 c = cv.centre();
  const float body = rings ? std::min(0.44f * h, 0.3f * w) : 0.44f * std::min(w, h);
  const Rgba ringColour = s.accent;
  const float rx = rings ? 0.48f * w : 0, ry = rings ? std::min(0.2f * h, 0.36f * body) : 0;
  auto ringBand = [&] {
    return subtract(ellipse(c, rx, ry), ellipse(c, rx * 0.74f, ry * 0.62f));
  };
  // Soft atmosphere so planets glow a little against the dark sky.
  cv.fill(engine::circle(c, body * 1.04f), withAlpha(shadeOf(s.color, 0.4f), 0.35f), body * 0.08f);
  if (rings)  // back half of the ring, hidden behind the body further down
    cv.fill(intersect(ringBand(), [c](Vec2 p) { return p.y - c.y; }), shadeOf(ringColour, -0.2f));
  cv.fill(engine::circle(c, body), litSphere(c, body, s.color));
  if (bands > 0) {
    const float step = 2.0f * body / static_cast<float>(bands * 2 + 1);
    for (int i = 0; i < bands; ++i) {
      const float y = c.y - body + step * (static_cast<float>(i) * 2.0f + 1.5f);
      cv.fill(intersect(engine::circle(c, body * 0.985f), roundRect({c.x, y}, {body, step * 0.45f}, step * 0.45f)),
              withAlpha(s.accent, 0.6f), 2.0f);
    }
  } else if (param(s, "land", 0) >= 0.5f) {
    // Soft green continents and white clouds: a home planet a child knows at a glance.
    static constexpr std::array<std::array<float, 4>, 5> kLand = {{{-0.35f, 0.3f, 0.32f, 0.22f},
                                                                   {-0.15f, 0.12f, 0.2f, 0.3f},
                                                                   {0.4f, -0.1f, 0.25f, 0.35f},
                                                                   {0.3f, 0.45f, 0.18f, 0.12f},
                                                                   {-0.3f, -0.45f, 0.22f, 0.14f}}};
    for (const auto& k : kLand)
      cv.fill(intersect(engine::circle(c, body * 0.97f), ellipse({c.x + k[0] * body, c.y - k[1] * body}, k[2] * body,
                                                         k[3] * body)),
              litSphere(c, body, s.accent), 2.0f);
    for (float side : {-1.0f, 1.0f})
      cv.fill(intersect(engine::circle(c, body * 0.99f), ellipse({c.x, c.y - side * body}, body * 0.55f, body * 0.16f)),
              withAlpha(kWhite, 0.9f), 2.0f);
  } else {
    static constexpr std::array<std::array<float, 3>, 4> kCraters = {
        {{-0.35f, 0.25f, 0.2f}, {0.3f, -0.3f, 0.15f}, {0.35f, 0.4f, 0.1f}, {-0.2f, -0.45f, 0.12f}}};
    for (const auto& k : kCraters) {
      const Vec2 at{c.x + k[0] * body, c.y - k[1] * body};
      cv.fill(engine::circle(at, k[2] * body), withAlpha(shadeOf(s.accent, -0.1f), 0.55f), 1.5f);
      cv.fill(engine::circle(at + Vec2{-0.02f * body, -0.02f * body}, k[2] * body * 0.7f), withAlpha(s.accent, 0.45f));
    }
  }
  // Night side: a gentle shadow on the lower right keeps the ball round.
  cv.fill(subtract(engine::circle(c, body), engine::circle(c + Vec2{-0.22f * body, -0.22f * body}, body * 1.08f)),
          Rgba{0.05f, 0.03f, 0.15f, 0.28f}, body * 0.1f);
  shine(cv, c, body);
  if (rings) {  // front half of the ring crosses over the body
    cv.fill(intersect(ringBand(), [c](Vec2 p) { return c.y - p.y; }), ringColour);
    cv.fill(intersect(subtract(ellipse(c, rx * 0.9f, ry * 0.85f), ellipse(c, rx * 0.84f, ry * 0.76f)),
                      [c](Vec2 p) { return c.y - p.y; }),
            shadeOf(ringColour, 0.35f));
  }
}

void paintSun(PixelCanvas& cv, const Sprite& s) {
  const Frame f = squareFrame(cv);
  cv.fill(engine::circle(f.c, f.len(0.8f)), withAlpha(s.accent, 0.45f), f.len(0.3f));  // halo, faded out before the edge
  for (int i = 0; i < 12; ++i) {
    const float a = static_cast<float>(i) * 30.0f * kDegToRad;
    const float b = a + 0.13f, d = a - 0.13f;
    cv.fill(polygon({f.at(0.62f * std::cos(b), 0.62f * std::sin(b)), f.at(0.92f * std::cos(a), 0.92f * std::sin(a)),
                     f.at(0.62f * std::cos(d), 0.62f * std::sin(d))}),
            shadeOf(s.accent, 0.2f), 2.0f);
  }
  const float body = f.len(0.64f);
  cv.fill(engine::circle(f.c, body), [&](Vec2 p) {
    const float t = (p - f.c).length() / body;
    return mix(shadeOf(s.color, 0.45f), s.accent, t * t);
  });
  shine(cv, f.c, body);
  face(cv, f, 0.6f, Rgba{1, 0.45f, 0.3f, 1});
}

void paintSpaceCentre(PixelCanvas& cv, const Sprite& s) {
  const Frame f = squareFrame(cv);
  for (float side : {-1.0f, 1.0f}) {
    cv.fill(capsule(f.at(0.2f * side, 0), f.at(0.5f * side, 0), f.len(0.05f)), shadeOf(s.color, -0.25f));
    const Vec2 wing = f.at(0.72f * side, 0);
    cv.fill(roundRect(wing, {f.len(0.24f), f.len(0.32f)}, f.len(0.05f)), outlineOf(s.accent));
    cv.fill(roundRect(wing, {f.len(0.21f), f.len(0.29f)}, f.len(0.04f)), s.accent);
    for (float g : {-0.1f, 0.1f})
      cv.fill(capsule(wing + Vec2{f.len(g), -f.len(0.28f)}, wing + Vec2{f.len(g), f.len(0.28f)}, f.len(0.012f)),
              shadeOf(s.accent, 0.45f));
    cv.fill(capsule(wing + Vec2{-f.len(0.2f), 0}, wing + Vec2{f.len(0.2f), 0}, f.len(0.012f)),
            shadeOf(s.accent, 0.45f));
  }
  cv.fill(ring(f.c, f.len(0.36f), f.len(0.1f)), shadeOf(s.color, -0.15f));
  cv.fill(engine::circle(f.c, f.len(0.3f)), outlineOf(s.color));
  cv.fill(engine::circle(f.c, f.len(0.27f)), litSphere(f.c, f.len(0.27f), s.color));
  cv.fill(engine::circle(f.c, f.len(0.12f)), Rgba{0.55f, 0.85f, 1, 1});
  shine(cv, f.c, f.len(0.27f));
  for (int i = 0; i < 6; ++i) {
    const float a = (static_cast<float>(i) * 60.0f + 30.0f) * kDegToRad;
    cv.fill(engine::circle(f.at(0.36f * std::cos(a), 0.36f * std::sin(a)), f.len(0.035f)),
            i % 2 == 0 ? Rgba{1, 0.85f, 0.2f, 1} : Rgba{0.4f, 1, 0.5f, 1});
  }
  cv.fill(capsule(f.at(0, 0.3f), f.at(0, 0.55f), f.len(0.02f)), shadeOf(s.color, -0.3f));
  cv.fill(engine::circle(f.at(0, 0.58f), f.len(0.05f)), Rgba{1, 0.35f, 0.4f, 1});
}

// A rocket pointing up that fills the canvas; shared by hulls, boosters and flying rockets.
void paintRocketBody(PixelCanvas& cv, Rgba body, Rgba trim, int variant, int windows, bool flame) {
  const float w = static_cast<float>(cv.width()), h = static_cast<float>(cv.height());
  auto at = [&](float u, float v) { return Vec2{w * 0.5f + u * w * 0.5f, h * 0.5f - v * h * 0.5f}; };
  const float bottom = flame ? -0.55f : -0.8f;
  const float bw = 0.52f;  // half width of the body
  if (flame) {
    cv.fill(polygon({at(-0.3f, bottom + 0.02f), at(0, -1.0f), at(0.3f, bottom + 0.02f)}), Rgba{1, 0.55f, 0.15f, 1}, 3);
    cv.fill(polygon({at(-0.16f, bottom + 0.02f), at(0, -0.85f), at(0.16f, bottom + 0.02f)}), Rgba{1, 0.95f, 0.5f, 1}, 2);
  }
  // Fins behind the body.
  for (float side : {-1.0f, 1.0f})
    cv.fill(polygon({at(side * bw * 0.7f, -0.05f), at(side * 0.92f, bottom - 0.06f), at(side * 0.9f, bottom - 0.14f),
                     at(side * bw * 0.5f, bottom)}),
            trim, 1.5f);
  // Body: a rounded capsule with a pointed, rounded nose.
  const float noseBase = variant % 2 == 0 ? 0.35f : 0.25f;
  auto hull = unite(roundRect(at(0, (bottom + noseBase) * 0.5f), {w * 0.5f * bw, h * 0.5f * (noseBase - bottom) * 0.5f},
                              w * 0.5f * bw * 0.5f),
                    polygon({at(-bw, noseBase), at(0, 0.98f), at(bw, noseBase)}));
  cv.fill(hull, outlineOf(body), 1);
  cv.fill(
      [&hull, ww = w](Vec2 p) { return hull(p) + 0.04f * ww; },
      [&](Vec2 p) {
        const float u = (p.x - w * 0.5f) / (w * 0.5f * bw);
        return u < -0.2f ? shadeOf(body, 0.35f * (-u - 0.2f)) : shadeOf(body, -0.3f * std::max(0.0f, u - 0.3f));
      },
      1);
  // Nose cap in the trim colour.
  cv.fill(intersect(hull, [&](Vec2 p) { return p.y - at(0, noseBase + 0.12f).y; }), trim, 1);
  // Stripes by variant.
  const int stripes = variant <= 2 ? 1 : variant <= 4 ? 2 : 3;
  for (int i = 0; i < stripes; ++i) {
    const float y = bottom + 0.18f + 0.12f * static_cast<float>(i);
    cv.fill(intersect(hull, [&, y](Vec2 p) { return std::fabs(p.y - at(0, y).y) - h * 0.025f; }),
            shadeOf(trim, 0.15f), 1);
  }
  for (int i = 0; i < windows; ++i) {
    const Vec2 wc = at(0, noseBase - 0.2f - 0.34f * static_cast<float>(i));
    const float r = std::min(w * 0.5f * bw * 0.62f, h * 0.11f);
    cv.fill(engine::circle(wc, r), shadeOf(Rgba{0.8f, 0.85f, 0.95f, 1}, -0.2f));
    cv.fill(engine::circle(wc, r * 0.78f), Rgba{0.45f, 0.8f, 1, 1});
    cv.fill(ellipse(wc + Vec2{-r * 0.25f, -r * 0.25f}, r * 0.3f, r * 0.2f), withAlpha(kWhite, 0.8f));
  }
}

void paintExhaust(PixelCanvas& cv, const Sprite& s) {
  const float w = static_cast<float>(cv.width()), h = static_cast<float>(cv.height());
  auto flame = [&](float scale) {
    return unite(engine::circle({w * 0.5f, h * 0.3f}, w * 0.42f * scale),
                 polygon({{w * 0.5f - w * 0.42f * scale, h * 0.3f}, {w * 0.5f, h * (0.3f + 0.68f * scale)},
                          {w * 0.5f + w * 0.42f * scale, h * 0.3f}}));
  };
  cv.fill(flame(1.0f), withAlpha(s.color, 0.9f), w * 0.06f);
  cv.fill(flame(0.6f), s.accent, w * 0.05f);
  cv.fill(flame(0.3f), withAlpha(kWhite, 0.9f), w * 0.04f);
}

void paintTank(PixelCanvas& cv, const Sprite& s) {
  const float w = static_cast<float>(cv.width()), h = static_cast<float>(cv.height());
  const int variant = intParam(s, "variant", 1, 1, 6);
  const Vec2 c = cv.centre();
  const Vec2 half{w * 0.44f, h * 0.46f};
  const float corner = std::min(half.x, half.y) * 0.8f;
  cv.fill(roundRect(c, half, corner), outlineOf(s.color));
  cv.fill(roundRect(c, half - Vec2{w * 0.04f, w * 0.04f}, corner * 0.9f), litSphere(c, half.x * 1.5f, s.color));
  const int bands = 1 + (variant - 1) % 3;
  for (int i = 0; i < bands; ++i) {
    const float y = c.y + h * 0.3f * (static_cast<float>(i) - static_cast<float>(bands - 1) * 0.5f);
    cv.fill(intersect(roundRect(c, half, corner), [y, h](Vec2 p) { return std::fabs(p.y - y) - h * 0.045f; }),
            s.accent, 1);
  }
  if (variant > 3)  // the bigger tanks show a little gauge
    cv.fill(engine::circle(c, std::min(w, h) * 0.14f), withAlpha(kWhite, 0.85f));
  cv.fill(roundRect({c.x - half.x * 0.45f, c.y}, {w * 0.06f, half.y * 0.7f}, w * 0.06f), withAlpha(kWhite, 0.35f));
}

void paintCoin(PixelCanvas& cv, const Sprite& s) {
  const Frame f = squareFrame(cv);
  cv.fill(engine::circle(f.c, f.len(0.97f)), outlineOf(s.accent));
  cv.fill(engine::circle(f.c, f.len(0.9f)), s.accent);
  cv.fill(engine::circle(f.c, f.len(0.74f)), litSphere(f.c, f.len(0.74f), s.color));
  cv.fill(polygon(starPoints(f.c, f.len(0.5f), f.len(0.22f), 5)), shadeOf(s.accent, 0.1f), 1.5f);
  cv.fill(polygon(starPoints(f.c + Vec2{-f.len(0.03f), -f.len(0.03f)}, f.len(0.42f), f.len(0.18f), 5)),
          shadeOf(s.color, 0.35f), 1.5f);
  shine(cv, f.c, f.len(0.9f));
}

void paintFuel(PixelCanvas& cv, const Sprite& s) {
  const Frame f = squareFrame(cv);
  cv.fill(roundRect(f.at(0.2f, 0.82f), {f.len(0.16f), f.len(0.1f)}, f.len(0.04f)), outlineOf(s.color));
  cv.fill(ring(f.at(-0.25f, 0.72f), f.len(0.18f), f.len(0.09f)), outlineOf(s.color));
  cv.fill(roundRect(f.at(0, -0.08f), {f.len(0.7f), f.len(0.8f)}, f.len(0.25f)), outlineOf(s.color));
  cv.fill(roundRect(f.at(0, -0.08f), {f.len(0.62f), f.len(0.72f)}, f.len(0.2f)),
          litSphere(f.at(0, -0.08f), f.len(0.8f), s.color));
  // A water-drop: a circle with a point on top.
  const Vec2 d = f.at(0, -0.2f);
  cv.fill(unite(engine::circle(d, f.len(0.3f)), polygon({d + Vec2{-f.len(0.26f), -f.len(0.15f)}, f.at(0, 0.48f),
                                                 d + Vec2{f.len(0.26f), -f.len(0.15f)}})),
          s.accent, 1.5f);
  cv.fill(ellipse(d + Vec2{-f.len(0.1f), -f.len(0.02f)}, f.len(0.06f), f.len(0.1f)), withAlpha(kWhite, 0.7f));
}

void paintRock(PixelCanvas& cv, const Sprite& s) {
  const int variant = intParam(s, "variant", 0, 0, 3);
  const Frame f = squareFrame(cv);
  static constexpr std::array<std::array<float, 9>, 4> kLumps = {{
      {0.95f, 0.85f, 0.92f, 0.8f, 0.95f, 0.86f, 0.9f, 0.82f, 0.93f},
      {0.9f, 0.97f, 0.78f, 0.9f, 0.84f, 0.95f, 0.8f, 0.9f, 0.85f},
      {0.85f, 0.9f, 0.95f, 0.75f, 0.88f, 0.92f, 0.8f, 0.96f, 0.82f},
      {0.96f, 0.8f, 0.86f, 0.94f, 0.78f, 0.9f, 0.95f, 0.8f, 0.88f},
  }};
  std::vector<Vec2> outline;
  const auto& lumps = kLumps[static_cast<size_t>(variant)];
  for (int i = 0; i < 36; ++i) {
    // Smoothly between the lumps, so the stone looks rounded, not sharp.
    const float t = static_cast<float>(i) / 36.0f * 9.0f;
    const size_t k = static_cast<size_t>(t) % 9;
    const float fr = t - std::floor(t), e = fr * fr * (3 - 2 * fr);
    const float r = lumps[k] * (1 - e) + lumps[(k + 1) % 9] * e;
    const float a = static_cast<float>(i) * 10.0f * kDegToRad;
    outline.push_back(f.at(0.92f * r * std::cos(a), 0.92f * r * std::sin(a)));
  }
  const auto stone = polygon(outline);
  cv.fill(stone, outlineOf(s.color), 1.5f);
  cv.fill([&stone, &f](Vec2 p) { return stone(p) + f.len(0.07f); }, litSphere(f.c, f.r, s.color), 1.5f);
  static constexpr std::array<std::array<float, 3>, 3> kCraters = {
      {{-0.3f, 0.2f, 0.2f}, {0.3f, -0.15f, 0.16f}, {0.05f, -0.5f, 0.1f}}};
  for (const auto& k : kCraters) {
    cv.fill(engine::circle(f.at(k[0], k[1]), f.len(k[2])), shadeOf(s.accent, -0.2f), 1.5f);
    cv.fill(engine::circle(f.at(k[0] + 0.03f, k[1] - 0.03f), f.len(k[2] * 0.8f)), s.accent, 1.5f);
  }
  shine(cv, f.c, f.len(0.75f));
}

void paintStar(PixelCanvas& cv, const Sprite& s) {
  const Frame f = squareFrame(cv);
  cv.fill(engine::circle(f.c, f.len(0.55f)), withAlpha(s.color, 0.35f), f.len(0.4f));
  cv.fill(polygon(starPoints(f.c, f.len(0.95f), f.len(0.4f), 5)), s.color, std::max(1.0f, f.len(0.08f)));
  cv.fill(engine::circle(f.c, f.len(0.22f)), shadeOf(s.color, 0.6f), std::max(1.0f, f.len(0.1f)));
}

void paintGaugeFrame(PixelCanvas& cv, const Sprite& s) {
  const float w = static_cast<float>(cv.width()), h = static_cast<float>(cv.height());
  const float r = std::min(w, h) * 0.5f;
  const float border = std::max(2.0f, std::min(w, h) * 0.12f);
  cv.fill(roundRect(cv.centre(), {w * 0.5f - 1, h * 0.5f - 1}, r), outlineOf(s.color));
  cv.fill(roundRect(cv.centre(), {w * 0.5f - border * 0.6f, h * 0.5f - border * 0.6f}, r), s.color);
  cv.fill(roundRect(cv.centre(), {w * 0.5f - border, h * 0.5f - border}, r - border), shadeOf(s.accent, -0.55f));
}

void paintGaugeFill(PixelCanvas& cv, const Sprite& s) {
  const float w = static_cast<float>(cv.width()), h = static_cast<float>(cv.height());
  const float r = std::min(w, h) * 0.5f;
  const auto bar = roundRect(cv.centre(), {w * 0.5f - 1, h * 0.5f - 1}, r);
  cv.fill(bar, [&](Vec2 p) { return p.y < h * 0.5f ? shadeOf(s.color, 0.2f) : shadeOf(s.color, -0.12f); });
  cv.fill(intersect(bar, roundRect({w * 0.5f, h * 0.3f}, {w * 0.5f - r, h * 0.1f}, h * 0.1f)),
          withAlpha(kWhite, 0.5f), 1.5f);
}

void paintBar(PixelCanvas& cv, const Sprite& s) {
  const float w = static_cast<float>(cv.width()), h = static_cast<float>(cv.height());
  cv.fill(roundRect(cv.centre(), {w * 0.5f - 1, h * 0.5f - 1}, std::min(w, h) * 0.5f), s.color);
}

void paintPanel(PixelCanvas& cv, const Sprite& s) {
  const float w = static_cast<float>(cv.width()), h = static_cast<float>(cv.height());
  const float r = std::min(w, h) * 0.16f;
  const float border = std::max(2.0f, std::min(w, h) * 0.03f);
  cv.fill(roundRect(cv.centre(), {w * 0.5f - 1, h * 0.5f - 1}, r), s.accent);
  cv.fill(roundRect(cv.centre(), {w * 0.5f - border, h * 0.5f - border}, r - border * 0.5f),
          [&](Vec2 p) { return mix(shadeOf(s.color, 0.12f), shadeOf(s.color, -0.08f), p.y / h); });
}

void paintArrow(PixelCanvas& cv, const Sprite& s) {
  const float w = static_cast<float>(cv.width()), h = static_cast<float>(cv.height());
  auto at = [&](float u, float v) { return Vec2{w * 0.5f + u * w * 0.5f, h * 0.5f - v * h * 0.5f}; };
  const auto shape = polygon({at(0, 0.95f), at(0.9f, 0.05f), at(0.38f, 0.05f), at(0.38f, -0.9f), at(-0.38f, -0.9f),
                              at(-0.38f, 0.05f), at(-0.9f, 0.05f)});
  cv.fill([&](Vec2 p) { return shape(p) - std::min(w, h) * 0.02f; }, s.accent, 1.5f);
  cv.fill([&](Vec2 p) { return shape(p) + std::min(w, h) * 0.05f; }, litSphere(cv.centre(), h * 0.5f, s.color), 1.5f);
}

void paintBadge(PixelCanvas& cv, const Sprite& s) {
  const Frame f = squareFrame(cv);
  for (float side : {-1.0f, 1.0f})
    cv.fill(polygon({f.at(0.1f * side, -0.1f), f.at(0.55f * side, -0.98f), f.at(0.3f * side, -0.85f),
                     f.at(0.15f * side, -0.98f), f.at(-0.15f * side, -0.2f)}),
            side < 0 ? shadeOf(s.accent, -0.15f) : s.accent, 1.5f);
  cv.fill(engine::circle(f.at(0, 0.22f), f.len(0.72f)), outlineOf(s.color));
  cv.fill(engine::circle(f.at(0, 0.22f), f.len(0.64f)), litSphere(f.at(0, 0.22f), f.len(0.64f), s.color));
  cv.fill(polygon(starPoints(f.at(0, 0.22f), f.len(0.45f), f.len(0.2f), 5)), s.accent, 1.5f);
  shine(cv, f.at(0, 0.22f), f.len(0.64f));
}

void paintGuide(PixelCanvas& cv, const Sprite& s) {
  const Frame f = squareFrame(cv);
  cv.fill(capsule(f.at(0, 0.6f), f.at(0.12f, 0.88f), f.len(0.035f)), outlineOf(s.color));
  cv.fill(engine::circle(f.at(0.12f, 0.9f), f.len(0.09f)), s.accent);
  cv.fill(engine::circle(f.at(0, -0.05f), f.len(0.8f)), outlineOf(s.color));
  cv.fill(engine::circle(f.at(0, -0.05f), f.len(0.74f)), litSphere(f.at(0, -0.05f), f.len(0.74f), s.color));
  shine(cv, f.at(0, -0.05f), f.len(0.74f));
  const Frame faceFrame{f.at(0, -0.1f), f.r};
  // Bigger, rounder eyes than the sun's: the guide is the one who looks at the child.
  for (float side : {-1.0f, 1.0f}) {
    cv.fill(engine::circle(faceFrame.at(0.27f * side, 0.1f), f.len(0.17f)), kWhite);
    cv.fill(engine::circle(faceFrame.at(0.27f * side + 0.03f, 0.07f), f.len(0.1f)), kInk);
    cv.fill(engine::circle(faceFrame.at(0.27f * side + 0.06f, 0.12f), f.len(0.035f)), kWhite);
    cv.fill(engine::circle(faceFrame.at(0.47f * side, -0.2f), f.len(0.09f)), withAlpha(s.accent, 0.6f), f.len(0.04f));
  }
  std::vector<Vec2> mouth;
  for (int i = 0; i <= 12; ++i) {
    const float a = (205.0f + 130.0f * static_cast<float>(i) / 12.0f) * kDegToRad;
    mouth.push_back(faceFrame.at(0.22f * std::cos(a), -0.1f + 0.2f * std::sin(a)));
  }
  cv.fill(polyline(mouth, f.len(0.035f)), kInk);
}

// A child's picture: a round tile, and on it a face a child tells apart at a glance.
void paintAvatar(PixelCanvas& cv, const Sprite& s) {
  const Frame f = squareFrame(cv);
  const int kind = intParam(s, "kind", 0, 0, 9);
  const Rgba tile = s.accent, body = s.color, edge = outlineOf(s.color);
  cv.fill(engine::circle(f.at(0, 0), f.len(0.98f)), outlineOf(tile));
  cv.fill(engine::circle(f.at(0, 0), f.len(0.92f)), litSphere(f.at(0, 0), f.len(0.92f), tile));
  const Rgba pink{1.0f, 0.55f, 0.65f, 1};
  const Vec2 head = f.at(0, -0.08f);
  const float r = f.len(0.56f);
  auto roundHead = [&] {
    cv.fill(engine::circle(head, r + f.len(0.04f)), edge);
    cv.fill(engine::circle(head, r), litSphere(head, r, body));
  };
  const Frame faceFrame{head, r};
  switch (kind) {
    case 1:  // cat: pointed ears with pink insides, whiskers
      for (float side : {-1.0f, 1.0f}) {
        cv.fill(polygon({f.at(0.18f * side, 0.34f), f.at(0.55f * side, 0.68f), f.at(0.52f * side, 0.12f)}), edge, 3);
        cv.fill(polygon({f.at(0.26f * side, 0.3f), f.at(0.5f * side, 0.55f), f.at(0.48f * side, 0.2f)}), pink, 2);
      }
      roundHead();
      face(cv, faceFrame, 1, pink);
      for (float side : {-1.0f, 1.0f})
        for (float dy : {-0.1f, 0.05f})
          cv.fill(capsule(faceFrame.at(0.45f * side, dy - 0.05f), faceFrame.at(0.95f * side, dy + 0.02f), f.len(0.012f)), kInk);
      break;
    case 2:  // bear: round ears, a light snout
      for (float side : {-1.0f, 1.0f}) {
        cv.fill(engine::circle(f.at(0.42f * side, 0.4f), f.len(0.2f)), edge);
        cv.fill(engine::circle(f.at(0.42f * side, 0.4f), f.len(0.16f)), body);
        cv.fill(engine::circle(f.at(0.42f * side, 0.4f), f.len(0.08f)), shadeOf(body, 0.35f));
      }
      roundHead();
      cv.fill(ellipse(faceFrame.at(0, -0.28f), f.len(0.2f), f.len(0.14f)), shadeOf(body, 0.45f));
      cv.fill(ellipse(faceFrame.at(0, -0.2f), f.len(0.07f), f.len(0.05f)), kInk);
      face(cv, faceFrame, 1, pink);
      break;
    case 3:  // bunny: long ears
      for (float side : {-1.0f, 1.0f}) {
        cv.fill(ellipse(f.at(0.24f * side, 0.58f), f.len(0.14f), f.len(0.34f)), edge);
        cv.fill(ellipse(f.at(0.24f * side, 0.58f), f.len(0.1f), f.len(0.3f)), body);
        cv.fill(ellipse(f.at(0.24f * side, 0.56f), f.len(0.05f), f.len(0.22f)), pink);
      }
      roundHead();
      face(cv, faceFrame, 1, pink);
      cv.fill(polygon({faceFrame.at(-0.07f, -0.12f), faceFrame.at(0.07f, -0.12f), faceFrame.at(0, -0.2f)}), pink, 2);
      break;
    case 4:  // mouse: big round ears
      for (float side : {-1.0f, 1.0f}) {
        cv.fill(engine::circle(f.at(0.5f * side, 0.38f), f.len(0.3f)), edge);
        cv.fill(engine::circle(f.at(0.5f * side, 0.38f), f.len(0.26f)), body);
        cv.fill(engine::circle(f.at(0.5f * side, 0.38f), f.len(0.16f)), pink);
      }
      roundHead();
      face(cv, faceFrame, 1, pink);
      cv.fill(engine::circle(faceFrame.at(0, -0.18f), f.len(0.06f)), pink);
      break;
    case 5:  // frog: eyes on top, a wide smile
      cv.fill(ellipse(head, r * 1.1f + f.len(0.04f), r * 0.85f + f.len(0.04f)), edge);
      cv.fill(ellipse(head, r * 1.1f, r * 0.85f), litSphere(head, r, body));
      for (float side : {-1.0f, 1.0f}) {
        const Vec2 eye = f.at(0.32f * side, 0.4f);
        cv.fill(engine::circle(eye, f.len(0.2f)), edge);
        cv.fill(engine::circle(eye, f.len(0.16f)), kWhite);
        cv.fill(engine::circle(eye + Vec2{f.len(0.02f), f.len(0.02f)}, f.len(0.08f)), kInk);
        cv.fill(engine::circle(faceFrame.at(0.55f * side, -0.25f), f.len(0.07f)), withAlpha(pink, 0.6f), f.len(0.03f));
      }
      {
        std::vector<Vec2> mouth;
        for (int i = 0; i <= 14; ++i) {
          const float a = (195.0f + 150.0f * static_cast<float>(i) / 14.0f) * kDegToRad;
          mouth.push_back(faceFrame.at(0.55f * std::cos(a), -0.05f + 0.3f * std::sin(a)));
        }
        cv.fill(polyline(mouth, f.len(0.03f)), kInk);
      }
      break;
    case 6:  // chick: a tuft, wings and a beak
      roundHead();
      cv.fill(capsule(f.at(0, 0.46f), f.at(0.08f, 0.66f), f.len(0.05f)), edge);
      cv.fill(capsule(f.at(0, 0.46f), f.at(-0.1f, 0.62f), f.len(0.05f)), edge);
      for (float side : {-1.0f, 1.0f}) cv.fill(ellipse(f.at(0.6f * side, -0.2f), f.len(0.12f), f.len(0.22f)), shadeOf(body, -0.15f));
      face(cv, Frame{f.at(0, 0.0f), r}, 1, pink);
      cv.fill(polygon({faceFrame.at(-0.16f, -0.05f), faceFrame.at(0.16f, -0.05f), faceFrame.at(0, -0.3f)}),
              Rgba{1.0f, 0.6f, 0.15f, 1}, 2);
      break;
    case 7:  // ringed planet with a smile
      cv.fill(subtract(ellipse(head, f.len(0.85f), f.len(0.22f)), ellipse(head, f.len(0.6f), f.len(0.12f))),
              shadeOf(s.accent, -0.3f));
      cv.fill(engine::circle(head, r * 0.9f), litSphere(head, r, body));
      for (int i = 0; i < 2; ++i)
        cv.fill(intersect(engine::circle(head, r * 0.88f), roundRect(f.at(0, 0.05f - 0.3f * static_cast<float>(i)), {r, f.len(0.05f)}, f.len(0.05f))),
                withAlpha(shadeOf(body, -0.2f), 0.7f));
      face(cv, Frame{head, r * 0.8f}, 1, pink);
      cv.fill(intersect(subtract(ellipse(head, f.len(0.85f), f.len(0.22f)), ellipse(head, f.len(0.6f), f.len(0.12f))),
                        [head](Vec2 p) { return head.y - p.y; }),
              shadeOf(s.accent, -0.1f));
      break;
    case 8:  // a blue-green planet with land
      roundHead();
      for (const auto& k : {std::array<float, 4>{-0.35f, 0.3f, 0.3f, 0.2f}, std::array<float, 4>{0.4f, -0.05f, 0.22f, 0.34f},
                            std::array<float, 4>{-0.25f, -0.5f, 0.22f, 0.14f}})
        cv.fill(intersect(engine::circle(head, r * 0.97f), ellipse({head.x + k[0] * r, head.y - k[1] * r}, k[2] * r, k[3] * r)),
                Rgba{0.35f, 0.8f, 0.4f, 1}, 2);
      face(cv, Frame{head, r * 0.8f}, 1, pink);
      break;
    case 9:  // a smiling moon with craters
      roundHead();
      for (const auto& k : {std::array<float, 3>{-0.5f, 0.45f, 0.14f}, std::array<float, 3>{0.55f, 0.35f, 0.1f},
                            std::array<float, 3>{0.45f, -0.55f, 0.12f}})
        cv.fill(engine::circle({head.x + k[0] * r, head.y - k[1] * r}, k[2] * r), withAlpha(shadeOf(body, -0.25f), 0.7f), 1.5f);
      face(cv, faceFrame, 1, pink);
      break;
    default: {  // the guide, in the tile's colours
      cv.fill(capsule(f.at(0, 0.42f), f.at(0.1f, 0.7f), f.len(0.03f)), edge);
      cv.fill(engine::circle(f.at(0.1f, 0.72f), f.len(0.08f)), pink);
      roundHead();
      shine(cv, head, r);
      for (float side : {-1.0f, 1.0f}) {
        cv.fill(engine::circle(faceFrame.at(0.3f * side, 0.1f), f.len(0.13f)), kWhite);
        cv.fill(engine::circle(faceFrame.at(0.3f * side + 0.03f, 0.07f), f.len(0.075f)), kInk);
        cv.fill(engine::circle(faceFrame.at(0.3f * side + 0.06f, 0.12f), f.len(0.027f)), kWhite);
      }
      std::vector<Vec2> mouth;
      for (int i = 0; i <= 12; ++i) {
        const float a = (205.0f + 130.0f * static_cast<float>(i) / 12.0f) * kDegToRad;
        mouth.push_back(faceFrame.at(0.25f * std::cos(a), -0.12f + 0.22f * std::sin(a)));
      }
      cv.fill(polyline(mouth, f.len(0.03f)), kInk);
    }
  }
}

void paintRamp(PixelCanvas& cv, const Sprite& s) {
  const float w = static_cast<float>(cv.width()), h = static_cast<float>(cv.height());
  auto at = [&](float u, float v) { return Vec2{w * 0.5f + u * w * 0.5f, h * 0.5f - v * h * 0.5f}; };
  const float t = std::max(2.0f, std::min(w, h) * 0.025f);
  for (float x : {-0.75f, -0.45f}) cv.fill(capsule(at(x, -0.8f), at(x, 0.9f), t), s.color);
  for (int i = 0; i < 6; ++i) {
    const float y0 = -0.8f + 0.28f * static_cast<float>(i);
    cv.fill(capsule(at(-0.75f, y0), at(-0.45f, y0 + 0.28f), t * 0.7f), shadeOf(s.color, -0.15f));
    cv.fill(capsule(at(-0.75f, y0), at(-0.45f, y0), t * 0.7f), s.color);
  }
  cv.fill(capsule(at(-0.45f, 0.3f), at(-0.15f, 0.3f), t), s.color);
  cv.fill(roundRect(at(0, -0.88f), {w * 0.48f, h * 0.06f}, h * 0.03f), outlineOf(s.color));
  for (int i = 0; i < 8; ++i) {
    const float u = -0.85f + 0.24f * static_cast<float>(i);
    cv.fill(intersect(roundRect(at(0, -0.88f), {w * 0.46f, h * 0.045f}, h * 0.02f),
                      polygon({at(u, -0.83f), at(u + 0.1f, -0.83f), at(u + 0.02f, -0.93f), at(u - 0.08f, -0.93f)})),
            i % 2 == 0 ? s.accent : Rgba{0.2f, 0.2f, 0.25f, 1}, 1);
  }
}


// A thick stroke through `points` in the frame: an accent outline, the colour lit from the upper left.
void boldStroke(PixelCanvas& cv, const Frame& f, const std::vector<Vec2>& points, Rgba colour, Rgba outline) {
  cv.fill(polyline(points, f.len(0.25f)), withAlpha(kInk, 0.35f), f.len(0.08f));
  cv.fill(polyline(points, f.len(0.22f)), outline, 1.5f);
  cv.fill(polyline(points, f.len(0.15f)), litSphere(f.c, f.r, colour), 1.5f);
}

std::vector<Vec2> arc(const Frame& f, Vec2 centre, float radius, float fromDegrees, float toDegrees, int steps = 14) {
  std::vector<Vec2> pts;
  for (int i = 0; i <= steps; ++i) {
    const float a = (fromDegrees + (toDegrees - fromDegrees) * static_cast<float>(i) / static_cast<float>(steps)) * kDegToRad;
    pts.push_back(f.at(centre.x + radius * std::cos(a), centre.y + radius * std::sin(a)));
  }
  return pts;
}

void paintDigit(PixelCanvas& cv, const Sprite& s) {
  const Frame f = squareFrame(cv);
  const Rgba edge = s.accent;
  switch (intParam(s, "value", 3, 1, 3)) {
    case 1:
      boldStroke(cv, f, {f.at(-0.3f, 0.5f), f.at(0.05f, 0.8f), f.at(0.05f, -0.78f)}, s.color, edge);
      break;
    case 2: {
      auto pts = arc(f, {0, 0.36f}, 0.42f, 160, -35);
      pts.push_back(f.at(-0.45f, -0.78f));
      pts.push_back(f.at(0.5f, -0.78f));
      boldStroke(cv, f, pts, s.color, edge);
      break;
    }
    default: {
      auto pts = arc(f, {0, 0.4f}, 0.38f, 150, -90);
      const auto lower = arc(f, {0, -0.38f}, 0.42f, 90, -150);
      pts.insert(pts.end(), lower.begin() + 1, lower.end());
      boldStroke(cv, f, pts, s.color, edge);
      break;
    }
  }
}

void paintLogo(PixelCanvas& cv, const Sprite& s) {
  const Frame f = squareFrame(cv);
  const Vec2 planet = f.at(-0.12f, -0.2f);
  const float pr = f.len(0.5f);
  // The orbit behind the planet, then the planet, then the orbit's front half.
  const auto orbit = [&](Vec2 p) { return std::fabs(ellipse(planet, f.len(0.8f), f.len(0.28f))(p)) - f.len(0.035f); };
  cv.fill(orbit, withAlpha(kWhite, 0.7f), 1.5f);
  cv.fill(engine::circle(planet, pr + f.len(0.04f)), outlineOf(s.accent));
  cv.fill(engine::circle(planet, pr), litSphere(planet, pr, s.accent));
  for (const auto& [u, v, r] : {std::array<float, 3>{-0.38f, -0.05f, 0.17f}, {-0.05f, -0.42f, 0.2f}, {0.02f, 0.0f, 0.09f}})
    cv.fill(intersect(engine::circle(planet, pr), engine::circle(f.at(u, v), f.len(r))), Rgba{0.35f, 0.8f, 0.4f, 1}, 1.5f);
  shine(cv, planet, pr);
  cv.fill(intersect(orbit, [&](Vec2 p) { return planet.y - p.y; }), withAlpha(kWhite, 0.85f), 1.5f);
  // The rocket climbing past, with its flame.
  PixelCanvas rocket(static_cast<int>(f.len(0.62f)), static_cast<int>(f.len(1.0f)));
  paintRocketBody(rocket, Rgba{0.97f, 0.97f, 1, 1}, s.color, 3, 1, true);
  const Vec2 at = f.at(0.3f, 0.88f);
  cv.composite(rocket, static_cast<int>(at.x), static_cast<int>(at.y));
  for (const auto& [u, v, r] : {std::array<float, 3>{-0.8f, 0.75f, 0.12f}, {-0.35f, 0.62f, 0.07f}, {0.85f, -0.55f, 0.1f}})
    cv.fill(polygon(starPoints(f.at(u, v), f.len(r), f.len(r * 0.45f), 5)), Rgba{1, 0.92f, 0.5f, 1}, 1.5f);
}

void paintOffMark(PixelCanvas& cv, const Sprite& s) {
  const Frame f = squareFrame(cv);
  const auto sign = unite(ring(f.c, f.len(0.78f), f.len(0.14f)),
                          capsule(f.at(-0.55f, 0.55f), f.at(0.55f, -0.55f), f.len(0.07f)));
  cv.fill([&](Vec2 p) { return sign(p) - f.len(0.05f); }, kWhite, 1.5f);
  cv.fill(sign, s.color, 1.5f);
}

void paintPadlock(PixelCanvas& cv, const Sprite& s) {
  const Frame f = squareFrame(cv);
  const Rgba steel{0.78f, 0.8f, 0.86f, 1};
  cv.fill(ring(f.at(0, 0.3f), f.len(0.42f), f.len(0.3f)), outlineOf(steel));
  cv.fill(ring(f.at(0, 0.3f), f.len(0.42f), f.len(0.2f)), litSphere(f.at(0, 0.3f), f.len(0.5f), steel));
  const Vec2 body = f.at(0, -0.32f);
  cv.fill(roundRect(body, {f.len(0.74f), f.len(0.58f)}, f.len(0.18f)), outlineOf(s.color));
  cv.fill(roundRect(body, {f.len(0.66f), f.len(0.5f)}, f.len(0.14f)), litSphere(body, f.len(0.7f), s.color));
  cv.fill(unite(engine::circle(f.at(0, -0.22f), f.len(0.14f)), capsule(f.at(0, -0.22f), f.at(0, -0.52f), f.len(0.07f))),
          s.accent, 1.5f);
  shine(cv, body, f.len(0.6f));
}

void paintTurntable(PixelCanvas& cv, const Sprite& s) {
  const Frame f = squareFrame(cv);
  cv.fill(engine::circle(f.c, f.len(0.99f)), outlineOf(s.color));
  cv.fill(engine::circle(f.c, f.len(0.95f)), litSphere(f.c, f.len(0.95f), s.color));
  cv.fill(ring(f.c, f.len(0.8f), f.len(0.05f)), shadeOf(s.color, -0.25f));
  for (int i = 0; i < 8; ++i) {
    const float a = static_cast<float>(i) * 45 * kDegToRad;
    cv.fill(capsule(f.at(0.2f * std::cos(a), 0.2f * std::sin(a)), f.at(0.72f * std::cos(a), 0.72f * std::sin(a)),
                    f.len(0.035f)),
            withAlpha(s.accent, 0.7f));
  }
  for (int i = 0; i < 24; ++i) {
    const float a = static_cast<float>(i) * 15 * kDegToRad;
    const Vec2 p = f.at(0.88f * std::cos(a), 0.88f * std::sin(a));
    cv.fill(engine::circle(p, f.len(0.045f)), i % 2 ? s.accent : kWhite, 1.5f);
  }
  cv.fill(engine::circle(f.c, f.len(0.2f)), outlineOf(s.accent));
  cv.fill(engine::circle(f.c, f.len(0.16f)), litSphere(f.c, f.len(0.16f), s.accent));
}

void paintGlowRing(PixelCanvas& cv, const Sprite& s) {
  const Frame f = squareFrame(cv);
  cv.fill(ring(f.c, f.len(0.86f), f.len(0.12f)), withAlpha(s.color, 0.35f), f.len(0.1f));
  cv.fill(ring(f.c, f.len(0.86f), f.len(0.05f)), s.color, 1.5f);
  cv.fill(ring(f.c, f.len(0.86f), f.len(0.018f)), s.accent, 1.0f);
}

// ---- button icons, in white, on a square of side 2R ----

void paintIcon(PixelCanvas& cv, const Frame& f, int icon) {
  const Rgba ink = kWhite;
  const float line = f.len(0.1f);
  auto magnifier = [&] {
    cv.fill(ring(f.at(-0.08f, 0.08f), f.len(0.28f), f.len(0.1f)), ink);
    cv.fill(capsule(f.at(0.14f, -0.14f), f.at(0.4f, -0.4f), f.len(0.07f)), ink);
  };
  switch (icon) {
    case 1:
    case 2: {
      const float d = icon == 1 ? -1.0f : 1.0f;
      cv.fill(polygon({f.at(0.5f * d, 0), f.at(0.02f * d, 0.45f), f.at(0.02f * d, 0.2f), f.at(-0.45f * d, 0.2f),
                       f.at(-0.45f * d, -0.2f), f.at(0.02f * d, -0.2f), f.at(0.02f * d, -0.45f)}),
              ink, 1.5f);
      break;
    }
    case 3:
      cv.fill(polygon({f.at(0.12f, 0.55f), f.at(-0.3f, -0.05f), f.at(-0.02f, -0.05f), f.at(-0.14f, -0.55f),
                       f.at(0.3f, 0.08f), f.at(0.02f, 0.08f)}),
              Rgba{1, 0.95f, 0.35f, 1}, 1.5f);
      break;
    case 4:
      for (float x : {-0.18f, 0.18f}) cv.fill(roundRect(f.at(x, 0), {f.len(0.1f), f.len(0.36f)}, f.len(0.06f)), ink);
      break;
    case 5: {
      const std::vector<Vec2> map = {f.at(-0.45f, 0.3f), f.at(-0.15f, 0.42f), f.at(0.15f, 0.3f), f.at(0.45f, 0.42f),
                                     f.at(0.45f, -0.3f), f.at(0.15f, -0.42f), f.at(-0.15f, -0.3f), f.at(-0.45f, -0.42f)};
      cv.fill(polygon(map), ink, 1.5f);
      for (float x : {-0.15f, 0.15f})
        cv.fill(capsule(f.at(x, x < 0 ? 0.42f : 0.3f), f.at(x, x < 0 ? -0.3f : -0.42f), f.len(0.025f)),
                Rgba{0.3f, 0.55f, 0.9f, 1});
      cv.fill(engine::circle(f.at(0.02f, 0.05f), f.len(0.08f)), Rgba{1, 0.4f, 0.4f, 1});
      break;
    }
    case 6:
      magnifier();
      cv.fill(capsule(f.at(-0.2f, 0.08f), f.at(0.04f, 0.08f), f.len(0.045f)), ink);
      cv.fill(capsule(f.at(-0.08f, 0.2f), f.at(-0.08f, -0.04f), f.len(0.045f)), ink);
      break;
    case 7:
      magnifier();
      cv.fill(capsule(f.at(-0.2f, 0.08f), f.at(0.04f, 0.08f), f.len(0.045f)), ink);
      break;
    case 8:
      cv.fill(capsule(f.at(-0.3f, 0.3f), f.at(0.3f, -0.3f), line * 0.9f), ink);
      cv.fill(capsule(f.at(-0.3f, -0.3f), f.at(0.3f, 0.3f), line * 0.9f), ink);
      break;
    case 9:
      cv.fill(polygon({f.at(-0.22f, 0.42f), f.at(0.45f, 0), f.at(-0.22f, -0.42f)}), ink, 1.5f);
      break;
    case 10: {
      std::vector<Vec2> arc;
      for (int i = 0; i <= 20; ++i) {
        const float a = (60.0f + 270.0f * static_cast<float>(i) / 20.0f) * kDegToRad;
        arc.push_back(f.at(0.36f * std::cos(a), 0.36f * std::sin(a)));
      }
      cv.fill(polyline(arc, f.len(0.07f)), ink);
      const Vec2 tip = arc.front();
      cv.fill(polygon({tip + Vec2{-f.len(0.2f), -f.len(0.08f)}, tip + Vec2{f.len(0.16f), -f.len(0.2f)},
                       tip + Vec2{f.len(0.06f), f.len(0.18f)}}),
              ink, 1.5f);
      break;
    }
    case 11:
      cv.fill(polygon({f.at(0, 0.5f), f.at(0.5f, 0.05f), f.at(-0.5f, 0.05f)}), ink, 1.5f);
      cv.fill(roundRect(f.at(0, -0.18f), {f.len(0.33f), f.len(0.26f)}, f.len(0.04f)), ink);
      cv.fill(roundRect(f.at(0, -0.27f), {f.len(0.09f), f.len(0.17f)}, f.len(0.04f)), Rgba{0.3f, 0.55f, 0.9f, 1});
      break;
    case 12:
      cv.fill(polygon({f.at(-0.45f, 0.14f), f.at(-0.25f, 0.14f), f.at(0.02f, 0.4f), f.at(0.02f, -0.4f),
                       f.at(-0.25f, -0.14f), f.at(-0.45f, -0.14f)}),
              ink, 1.5f);
      for (float r : {0.22f, 0.4f}) {
        std::vector<Vec2> wave;
        for (int i = 0; i <= 10; ++i) {
          const float a = (-45.0f + 90.0f * static_cast<float>(i) / 10.0f) * kDegToRad;
          wave.push_back(f.at(0.05f + r * std::cos(a), r * std::sin(a)));
        }
        cv.fill(polyline(wave, f.len(0.045f)), ink);
      }
      break;
    case 13:
      cv.fill(ellipse(f.at(-0.22f, -0.3f), f.len(0.16f), f.len(0.12f)), ink);
      cv.fill(ellipse(f.at(0.28f, -0.2f), f.len(0.16f), f.len(0.12f)), ink);
      cv.fill(capsule(f.at(-0.08f, -0.3f), f.at(-0.08f, 0.4f), f.len(0.045f)), ink);
      cv.fill(capsule(f.at(0.42f, -0.2f), f.at(0.42f, 0.5f), f.len(0.045f)), ink);
      cv.fill(polygon({f.at(-0.12f, 0.46f), f.at(0.46f, 0.56f), f.at(0.46f, 0.36f), f.at(-0.12f, 0.26f)}), ink, 1.5f);
      break;
    case 14:
      for (float u : {-0.22f, 0.22f})
        for (float v : {-0.22f, 0.22f}) cv.fill(roundRect(f.at(u, v), {f.len(0.17f), f.len(0.17f)}, f.len(0.06f)), ink);
      break;
    case 15: {
      Distance cog = engine::circle(f.c, f.len(0.34f));
      for (int i = 0; i < 8; ++i) {
        const float a = static_cast<float>(i) * 45 * kDegToRad;
        cog = unite(cog, capsule(f.at(0.3f * std::cos(a), 0.3f * std::sin(a)), f.at(0.46f * std::cos(a), 0.46f * std::sin(a)),
                                 f.len(0.085f)));
      }
      cv.fill(subtract(cog, engine::circle(f.c, f.len(0.14f))), ink, 1.5f);
      break;
    }
    case 16:
      cv.fill(unite(roundRect(f.at(0, 0.08f), {f.len(0.5f), f.len(0.32f)}, f.len(0.12f)),
                    polygon({f.at(-0.3f, -0.16f), f.at(-0.04f, -0.16f), f.at(-0.36f, -0.48f)})),
              ink, 1.5f);
      for (const auto& [v, w] : {std::pair{0.2f, 0.32f}, std::pair{-0.04f, 0.2f}})
        cv.fill(capsule(f.at(-0.3f, v), f.at(-0.3f + 2 * w, v), f.len(0.05f)), Rgba{0.3f, 0.55f, 0.9f, 1});
      break;
    case 17:
      cv.fill(polyline({f.at(-0.4f, 0.02f), f.at(-0.12f, -0.3f), f.at(0.42f, 0.34f)}, f.len(0.11f)), ink);
      break;
    default:
      break;
  }
}

void paintButton(PixelCanvas& cv, const Sprite& s) {
  const Frame f = squareFrame(cv);
  cv.fill(engine::circle(f.c + Vec2{0, f.len(0.04f)}, f.len(0.96f)), Rgba{0.05f, 0.03f, 0.2f, 0.35f}, f.len(0.06f));
  cv.fill(engine::circle(f.c, f.len(0.94f)), s.accent == Rgba{1, 1, 1, 1} ? kWhite : s.accent);
  cv.fill(engine::circle(f.c, f.len(0.84f)), litSphere(f.c, f.len(0.84f), s.color));
  cv.fill(intersect(engine::circle(f.c, f.len(0.84f)), ellipse(f.at(0, 0.42f), f.len(0.6f), f.len(0.36f))),
          withAlpha(kWhite, 0.22f), f.len(0.1f));
  // The icon's soft shadow first, so white icons read on light buttons too.
  PixelCanvas icon(cv.width(), cv.height());
  paintIcon(icon, {f.c, f.r}, intParam(s, "icon", 0, 0, kButtonIconCount - 1));
  cv.composite(icon, 0, static_cast<int>(f.len(0.05f)), Rgba{0.05f, 0.05f, 0.25f, 0.3f});
  cv.composite(icon, 0, 0);
}

void paintHull(PixelCanvas& cv, const Sprite& s) {
  const int v = intParam(s, "variant", 1, 1, 6);
  paintRocketBody(cv, s.color, s.accent, v, v >= 5 ? 2 : 1, false);
}

void paintSideRocket(PixelCanvas& cv, const Sprite& s) { paintRocketBody(cv, s.color, s.accent, 1, 0, false); }

void paintFlyingRocket(PixelCanvas& cv, const Sprite& s) { paintRocketBody(cv, s.color, s.accent, 2, 1, true); }

// A burst of soft rays with a glowing heart: behind the celebration's title.
void paintBurst(PixelCanvas& cv, const Sprite& s) {
  const Frame f = squareFrame(cv);
  const int rays = std::clamp(static_cast<int>(param(s, "rays", 12)), 4, 32);
  for (int i = 0; i < rays; ++i) {
    const float a = static_cast<float>(i) * 360.0f / static_cast<float>(rays) * kDegToRad;
    const float b = a + 180.0f / static_cast<float>(rays) * 0.6f * kDegToRad;
    const Rgba ray = i % 2 ? withAlpha(s.accent, 0.55f) : withAlpha(s.color, 0.7f);
    cv.fill(polygon({f.c, f.at(std::cos(a) * 0.98f, std::sin(a) * 0.98f), f.at(std::cos(b) * 0.98f, std::sin(b) * 0.98f)}),
            ray, f.len(0.02f));
  }
  cv.fill(engine::circle(f.c, f.len(0.45f)), withAlpha(s.color, 0.5f), f.len(0.25f));
  for (int i = 0; i < 6; ++i) {
    const float a = (static_cast<float>(i) * 60.0f + 30.0f) * kDegToRad;
    cv.fill(polygon(starPoints(f.at(std::cos(a) * 0.72f, std::sin(a) * 0.72f), f.len(0.09f), f.len(0.04f), 5)), kWhite,
            1.5f);
  }
}

// A dashed ring with sparkles: turns around a newly found planet on the map.
void paintHighlight(PixelCanvas& cv, const Sprite& s) {
  const Frame f = squareFrame(cv);
  cv.fill(ring(f.c, f.len(0.84f), f.len(0.2f)), withAlpha(s.color, 0.3f), f.len(0.1f));
  cv.fill(ring(f.c, f.len(0.84f), f.len(0.05f)), withAlpha(s.color, 0.85f), 1.5f);
  for (int i = 0; i < 12; ++i) {
    const float a = static_cast<float>(i) * 30.0f * kDegToRad, b = a + 18.0f * kDegToRad;
    cv.fill(intersect(ring(f.c, f.len(0.84f), f.len(0.12f)),
                      polygon({f.c, f.at(std::cos(a) * 1.5f, std::sin(a) * 1.5f), f.at(std::cos(b) * 1.5f, std::sin(b) * 1.5f)})),
            s.color, 1.5f);
  }
  for (int i = 0; i < 4; ++i) {
    const float a = (static_cast<float>(i) * 90.0f + 45.0f) * kDegToRad;
    cv.fill(polygon(starPoints(f.at(std::cos(a) * 0.84f, std::sin(a) * 0.84f), f.len(0.15f), f.len(0.06f), 4)),
            s.accent, 1.5f);
  }
}

// A round flag in a white rim: the language it stands for, for a grown-up choosing one.
void paintFlag(PixelCanvas& cv, const Sprite& s) {
  const Frame f = squareFrame(cv);
  const auto disc = engine::circle(f.c, f.len(0.84f));
  const Rgba red{0.89f, 0.04f, 0.09f, 1};
  cv.fill(engine::circle(f.c + Vec2{0, f.len(0.04f)}, f.len(0.96f)), Rgba{0.05f, 0.03f, 0.2f, 0.35f}, f.len(0.06f));
  cv.fill(engine::circle(f.c, f.len(0.94f)), kWhite);
  if (intParam(s, "country", 1, 1, 2) == 1) {
    cv.fill(disc, red);
    cv.fill(subtract(engine::circle(f.at(-0.16f, 0), f.len(0.42f)), engine::circle(f.at(-0.05f, 0), f.len(0.34f))), kWhite, 1.5f);
    cv.fill(polygon(starPoints(f.at(0.36f, 0), f.len(0.17f), f.len(0.07f), 5)), kWhite, 1.5f);
  } else {
    const Rgba blue{0.0f, 0.14f, 0.49f, 1};
    cv.fill(disc, blue);
    const auto band = [&](Vec2 a, Vec2 b, float half) { return intersect(disc, capsule(a, b, half)); };
    for (const auto& [a, b] : {std::pair{f.at(-1, 1), f.at(1, -1)}, std::pair{f.at(-1, -1), f.at(1, 1)}}) {
      cv.fill(band(a, b, f.len(0.16f)), kWhite);
      cv.fill(band(a, b, f.len(0.06f)), red);
    }
    cv.fill(band(f.at(-1, 0), f.at(1, 0), f.len(0.24f)), kWhite);
    cv.fill(band(f.at(0, -1), f.at(0, 1), f.len(0.24f)), kWhite);
    cv.fill(band(f.at(-1, 0), f.at(1, 0), f.len(0.14f)), red);
    cv.fill(band(f.at(0, -1), f.at(0, 1), f.len(0.14f)), red);
  }
  cv.fill(intersect(disc, ellipse(f.at(0, 0.42f), f.len(0.6f), f.len(0.36f))), withAlpha(kWhite, 0.18f), f.len(0.1f));
}

// A friendly spanner, tilted: the workshop makes the rocket stronger.
void paintSpanner(PixelCanvas& cv, const Sprite& s) {
  const Frame f = squareFrame(cv);
  const Vec2 head = f.at(0.45f, 0.45f), tail = f.at(-0.55f, -0.55f);
  const auto shape = subtract(unite(capsule(head, tail, f.len(0.13f)), engine::circle(head, f.len(0.34f))),
                              unite(engine::circle(f.at(0.62f, 0.62f), f.len(0.2f)), engine::circle(tail, f.len(0.05f))));
  cv.fill([&](Vec2 p) { return shape(p) - f.len(0.04f); }, outlineOf(s.color), 1.5f);
  cv.fill(shape, litSphere(f.c, f.r, s.color), 1.5f);
  cv.fill(engine::circle(f.at(-0.1f, -0.1f), f.len(0.05f)), s.accent, 1.5f);
}

struct ArtEntry {
  std::string_view art;
  engine::Drawing draw;
};

// Every picture by its art key.
constexpr ArtEntry kDrawings[] = {
    {"planet", paintPlanet},
    {"sun", paintSun},
    {"space-centre", paintSpaceCentre},
    {"hull", paintHull},
    {"exhaust", paintExhaust},
    {"side-rocket", paintSideRocket},
    {"tank", paintTank},
    {"coin", paintCoin},
    {"fuel", paintFuel},
    {"rock", paintRock},
    {"flying-rocket", paintFlyingRocket},
    {"star", paintStar},
    {"gauge-frame", paintGaugeFrame},
    {"gauge-fill", paintGaugeFill},
    {"button", paintButton},
    {"panel", paintPanel},
    {"arrow", paintArrow},
    {"badge", paintBadge},
    {"guide", paintGuide},
    {"ramp", paintRamp},
    {"bar", paintBar},
    {"logo", paintLogo},
    {"digit", paintDigit},
    {"off-mark", paintOffMark},
    {"burst", paintBurst},
    {"highlight", paintHighlight},
    {"spanner", paintSpanner},
    {"padlock", paintPadlock},
    {"turntable", paintTurntable},
    {"glow-ring", paintGlowRing},
    {"flag", paintFlag},
    {"avatar", paintAvatar},
};

}  // namespace

engine::Drawing drawingNamed(std::string_view art) {
  for (const auto& e : kDrawings)
    if (e.art == art) return e.draw;
  return nullptr;
}

std::vector<std::string_view> artNames() {
  std::vector<std::string_view> names;
  for (const auto& e : kDrawings) names.push_back(e.art);
  return names;
}

}  // namespace content
