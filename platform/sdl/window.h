#pragma once
// The game's window: SDL video, a high-DPI aware resizable window with vsync, fullscreen
// switching and PNG screenshots of what was drawn last. It draws with OpenGL on a graphics
// card and with SDL's software renderer where OpenGL would only rasterise in software.

#include <SDL.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "engine/art.h"
#include "platform/sdl/input_mapping.h"
#include "platform/sdl/sdl_handles.h"

namespace engine::sdl {

struct WindowSettings {
  std::string title = "Space Explorers";
  int width = 1280;  // window units
  int height = 720;
  int minWidth = 640;  // the smallest size the window can be made
  int minHeight = 360;
  std::optional<int> x, y;  // where on the desktop; none (or a place on no display) centres it
  bool fullscreen = false;
  bool vsync = true;
  std::shared_ptr<const Sprite> icon;  // painted at 64 × 64 as the window's icon; none keeps the system's
};

class Window {
  struct Key {};  // only open() makes windows

 public:
  /// Use open(); the key keeps the constructor to it.
  explicit Window(Key) {}
  /// Opens a window; none (and the reason in `error`) when there is no display or no renderer.
  static std::unique_ptr<Window> open(const WindowSettings& settings, std::string& error);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  /// The renderer that draws into the window.
  SDL_Renderer& renderer() const { return *renderer_; }
  /// Window and drawable sizes as they are now.
  ViewGeometry geometry() const;
  /// Switches between a window and desktop fullscreen.
  void toggleFullscreen();
  /// True while fullscreen.
  bool fullscreen() const { return fullscreen_; }
  /// Where the window stands and how big it is when not fullscreen (while fullscreen: as it was before).
  struct Placement {
    int x = 0, y = 0, width = 0, height = 0;
  };
  Placement windowedPlacement() const;
  /// Shows what was drawn since the last present; the first time, logs when that was.
  void present();
  /// True when presenting waits for the display's refresh.
  bool vsync() const { return vsync_; }
  /// Switches waiting for the display's refresh on or off; false when the renderer cannot.
  bool setVsync(bool on);
  /// The refresh rate of the display the window is on, in hertz; 0 when unknown.
  int refreshRate() const;

 private:
  bool videoStarted_ = false;
  WindowPtr window_;
  RendererPtr renderer_;
  bool fullscreen_ = false;
  mutable Placement windowed_;  // the last windowed placement seen
  bool vsync_ = false;
  bool presented_ = false;
};

/// Writes the renderer's current target as a PNG (call before present); false with a log line on failure.
bool saveScreenshot(SDL_Renderer& renderer, const std::filesystem::path& file);
/// Writes a surface of RGBA bytes (SDL_PIXELFORMAT_RGBA32) as a PNG file; false, with `error`, when it cannot.
bool savePng(const SDL_Surface& rgba, const std::filesystem::path& file, std::string& error);

/// A square icon of `size` pixels painted from `sprite` (null when SDL fails); 64 for the window.
SurfacePtr makeIcon(const Sprite& sprite, int size = 64);

}  // namespace engine::sdl
