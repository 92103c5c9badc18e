// The game's pictures: every art key paints something visible and shaded, whatever its parameters.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <limits>
#include <set>
#include <string>

#include "content/art.h"
#include "content/kit.h"
#include "content/profiles_scene.h"
#include "content/sprites.h"
#include "engine/engine.h"
#include "engine/pixel_canvas.h"

namespace {

using engine::Rgba;
using engine::Sprite;
using engine::PixelCanvas;

// The key fills both of the first two arguments, and the size and the two colours are fixed, so
// two looks differ only by key and parameters. The result is dereferenced unchecked: even the
// unknown key and the empty one in the case list must come back as a sprite.
Sprite look(const std::string& art, std::map<std::string, float> parameters = {}) {
  return *content::sprite(art, art, {1, 1}, {0.3f, 0.6f, 1, 1}, {1, 0.8f, 0.2f, 1}, std::move(parameters));
}

PixelCanvas paintArt(const Sprite& s, int width, int height) { return engine::paintSprite(s, width, height); }

struct Coverage {
  int opaque = 0;       // pixels at least half covered
  int colours = 0;      // distinct colours among them, 4 bits a channel
  bool cornersClear = true;
};

// Pixels under half alpha are dropped before their colour is counted, so a soft edge around a flat
// shape adds no shades. The corners are held to a stricter limit, 0.1, so even a faint haze there
// fails.
Coverage measure(const PixelCanvas& c) {
  Coverage out;
  std::set<int> colours;
  for (int y = 0; y < c.height(); ++y)
    for (int x = 0; x < c.width(); ++x) {
      const Rgba p = c.pixel(x, y);
      if (p.a < 0.5f) continue;
      ++out.opaque;
      // Packs a colour into 12 bits, one hex digit a channel: (1, 0.5, 0) gives 15, 7 and 0, or
      // 0xF70. A factor of 16 would turn a full channel into 16 and spill into its neighbour's
      // bits. Near-equal shades fall together, so tiny rounding differences rarely count as
      // shading.
      colours.insert(int(p.r * 15.99f) << 8 | int(p.g * 15.99f) << 4 | int(p.b * 15.99f));
    }
  out.colours = static_cast<int>(colours.size());
  // The first pair is spelled out so that the braced list has an element type to deduce.
  for (auto [x, y] : {std::pair{0, 0}, {c.width() - 1, 0}, {0, c.height() - 1}, {c.width() - 1, c.height() - 1}})
    out.cornersClear = out.cornersClear && c.pixel(x, y).a < 0.1f;
  return out;
}

struct ArtCase {
  const char* art;
  std::map<std::string, float> parameters;
  int width, height;
};

// Names the case in test output instead of dumping its bytes.
void PrintTo(const ArtCase& c, std::ostream* os) { *os << c.art << " " << c.width << "x" << c.height; }

class EveryArtKey : public testing::TestWithParam<ArtCase> {};

TEST_P(EveryArtKey, PaintsAVisibleShapeWithSoftCorners) {
  const ArtCase& c = GetParam();
  const Coverage m = measure(paintArt(look(c.art, c.parameters), c.width, c.height));
  const int area = c.width * c.height;
  // Integer division: a 128x128 picture needs more than 1365 pixels at least half covered, a
  // 48x128 one more than 512.
  EXPECT_GT(m.opaque, area / 12) << c.art;           // clearly there, not a speck
  // Two sorts of key are let off the shading check: "bar", and any key for which drawingNamed has
  // no drawing. They must still pass the size and corner checks.
  const bool flat = std::string(c.art) == "bar" || content::drawingNamed(c.art) == nullptr;
  if (!flat) {
    EXPECT_GE(m.colours, 2) << c.art;  // shaded, not a flat blot
  }
  EXPECT_TRUE(m.cornersClear) << c.art;               // rounded shapes leave the corners to the sky
}

// Feeds both the parameterised suite and EveryDrawingHasACase, so one list decides what is painted
// and what counts as covered. A key may appear several times with other parameters or sizes.
std::vector<ArtCase> artCases() {
  std::vector<ArtCase> cases = {
      {"planet", {}, 128, 128},          {"planet", {{"bands", 4}}, 128, 128},
      {"planet", {{"land", 1}}, 128, 128}, {"planet", {{"rings", 1}, {"bands", 3}}, 256, 128},
      {"sun", {}, 128, 128},             {"space-centre", {}, 128, 128},
      {"exhaust", {}, 64, 128},          {"side-rocket", {}, 48, 128},
      {"coin", {}, 64, 64},              {"fuel", {}, 64, 64},
      {"flying-rocket", {}, 64, 128},    {"star", {}, 32, 32},
      {"gauge-frame", {}, 256, 48},      {"gauge-fill", {}, 256, 48},
      {"panel", {}, 192, 128},           {"arrow", {}, 96, 128},
      {"badge", {}, 128, 128},           {"guide", {}, 128, 128},
      {"ramp", {}, 128, 128},            {"bar", {}, 192, 40},
      {"logo", {}, 256, 256},            {"off-mark", {}, 96, 96},
      {"burst", {{"rays", 14}}, 128, 128}, {"highlight", {}, 128, 128},
      {"spanner", {}, 96, 96},
      {"padlock", {}, 96, 96},           {"turntable", {}, 128, 128},
      {"glow-ring", {}, 96, 96},         {"flag", {{"country", 1}}, 96, 96}, {"flag", {{"country", 2}}, 96, 96},
              {"no-such-art", {}, 96, 96},       {"", {}, 64, 64},
  };
  for (int v = 1; v <= 6; ++v) {
    cases.push_back({"hull", {{"variant", float(v)}}, 64, 128});
    cases.push_back({"tank", {{"variant", float(v)}}, 96, 128});
  }
  for (int v = 0; v <= 3; ++v) cases.push_back({"rock", {{"variant", float(v)}}, 96, 96});
  for (int v = 1; v <= 3; ++v) cases.push_back({"digit", {{"value", float(v)}}, 96, 112});
  // The bound is the content's own count, so a new icon gets its case without an edit here.
  for (int icon = 0; icon < content::kButtonIconCount; ++icon) cases.push_back({"button", {{"icon", float(icon)}}, 96, 96});
  for (int kind = 0; kind <= 9; ++kind) cases.push_back({"avatar", {{"kind", float(kind)}}, 128, 128});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Art, EveryArtKey, testing::ValuesIn(artCases()),
                         [](const testing::TestParamInfo<ArtCase>& info) {
                           // Keys repeat, so the index keeps the names unique, as in "0_planet"
                           // and "1_planet". GoogleTest names take only letters, digits and
                           // underscores, hence "5_space_centre". A case inserted midway renumbers
                           // those after it.
                           std::string name = std::to_string(info.index) + "_";
                           for (char ch : std::string(info.param.art)) name += std::isalnum(ch) ? ch : '_';
                           return name;
                         });

TEST(Art, ButtonIconsAreWhiteAndDifferFromEachOther) {
  // A child tells the buttons apart by their icons, so no two icons may paint alike.
  std::vector<std::vector<uint8_t>> painted;
  for (int icon = 0; icon < content::kButtonIconCount; ++icon)
    painted.push_back(paintArt(look("button", {{"icon", float(icon)}}), 64, 64).bytes());
  // Starting b at a + 1 compares each pair once and no picture with itself.
  for (size_t a = 0; a < painted.size(); ++a)
    for (size_t b = a + 1; b < painted.size(); ++b) EXPECT_NE(painted[a], painted[b]) << a << " vs " << b;
  const PixelCanvas left = paintArt(look("button", {{"icon", 1}}), 64, 64);
  const Rgba centre = left.pixel(32, 32);  // the arrow's shaft
  // Red and blue together rule out both colours given by look: the first has red 0.3, the second
  // blue 0.2.
  EXPECT_GT(centre.r, 0.9f);
  EXPECT_GT(centre.b, 0.9f);
}

TEST(Art, EveryChildsPictureDiffersFromTheOthers) {
  // A child who cannot read finds their own profile by its picture alone.
  engine::Engine game;
  // The pictures are fetched by name from this engine, so they must be registered before the loop.
  // Unlike look, this compares the sprites the profiles really use, with their own colours.
  content::registerSprites(game);
  std::vector<std::vector<uint8_t>> painted;
  for (int avatar = 0; avatar < content::kAvatarCount; ++avatar)
    painted.push_back(paintArt(*content::spriteNamed(game, content::avatarSprite(avatar)), 64, 64).bytes());
  for (size_t a = 0; a < painted.size(); ++a)
    for (size_t b = a + 1; b < painted.size(); ++b) EXPECT_NE(painted[a], painted[b]) << a << " vs " << b;
  // The numbers run from 0 to the count less one, so the count itself wraps to 0 and the next one
  // to 1.
  EXPECT_EQ(content::avatarSprite(content::kAvatarCount + 1), content::avatarSprite(1)) << "any number wraps round the set";
}

TEST(Art, OddParametersAndSizesStillPaint) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // NaN, out-of-range and huge values. Converting NaN to an int is undefined in C++, so a drawing
  // that picks its variant by number has to deal with NaN first. One half-covered pixel is enough
  // here, far less than the suite asks.
  for (const auto& [art, parameters] : std::vector<std::pair<const char*, std::map<std::string, float>>>{
           {"hull", {{"variant", nan}}},
           {"rock", {{"variant", 99}}},
           {"button", {{"icon", -5}}},
           {"digit", {{"value", 7}}},
           {"avatar", {{"kind", nan}}},
           {"planet", {{"bands", 1e9f}, {"rings", nan}}}}) {
    EXPECT_GT(measure(paintArt(look(art, parameters), 64, 64)).opaque, 0) << art;
  }
  EXPECT_EQ(paintArt(look("coin"), 0, -3).width(), 1);  // no size is still a canvas
}

TEST(Art, EveryDrawingHasACase) {
  // A picture added to the table without a case here would go unchecked.
  std::set<std::string> covered;
  // The set folds repeated keys into one. The check runs one way only: a case whose key is not in
  // the table, such as "no-such-art", is allowed.
  for (const ArtCase& c : artCases()) covered.insert(c.art);
  for (std::string_view art : content::artNames()) EXPECT_TRUE(covered.count(std::string(art))) << art;
}

}  // namespace
