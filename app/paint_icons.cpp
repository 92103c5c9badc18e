// paint_icons: writes the game's icon as PNG files for the desktop, at the build. It is the
// window's own icon, painted from the same sprite at each size asked for.
//   paint_icons OUT_DIR SIZE...   writes OUT_DIR/SIZExSIZE/apps/spacegame.png

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <string>

#include "content/sprites.h"
#include "engine/engine.h"
#include "platform/sdl/window.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fputs("usage: paint_icons OUT_DIR SIZE...\n", stderr);
    return 2;
  }
  engine::Engine game;  // no data folder: nothing is read or written
  content::registerSprites(game);
  const auto sprite = content::spriteNamed(game, content::kAppIconSprite);
  if (!sprite) {
    std::fputs("paint_icons: the game has no app icon sprite\n", stderr);
    return 1;
  }
  const std::filesystem::path out = argv[1];
  for (int i = 2; i < argc; ++i) {
    const std::string text = argv[i];
    int size = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), size);
    if (ec != std::errc() || end != text.data() + text.size() || size < 16 || size > 1024) {
      std::fprintf(stderr, "paint_icons: \"%s\" is no icon size (16 to 1024)\n", argv[i]);
      return 2;
    }
    const auto dir = out / (text + "x" + text) / "apps";
    std::error_code error;
    std::filesystem::create_directories(dir, error);
    const engine::sdl::SurfacePtr icon = engine::sdl::makeIcon(*sprite, size);
    const auto file = dir / "spacegame.png";
    std::string why = "the icon could not be painted";
    if (!icon || !engine::sdl::savePng(*icon, file, why)) {
      std::fprintf(stderr, "paint_icons: cannot write %s: %s\n", file.c_str(), why.c_str());
      return 1;
    }
  }
  return 0;
}
