/*
 * Opens the game's window with a renderer, presents frames, tracks window placement and vsync, and
 * writes screenshots and icons through SDL and libpng. The opening routine sets SDL hints, starts
 * video, creates the window and then the renderer, because each step depends on the one before. A
 * half-built window is simply dropped on failure, and its destructor undoes what had been started.
 * The placement kept for leaving fullscreen is refreshed whenever it is asked for in windowed
 * state, so it must be read before the fullscreen flag changes.
 */
#include "platform/sdl/window.h"

#include <png.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <vector>

#if defined(__linux__)
#include <time.h>
#include <unistd.h>
#endif

#include "engine/log.h"
#include "engine/pixel_canvas.h"
#include "platform/sdl/renderer_choice.h"

namespace engine::sdl {

namespace {

// Seconds since this process started, from the kernel's record (to its clock tick).
std::optional<double> processAge() {
#if defined(__linux__)
  std::ifstream stat("/proc/self/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  // An unreadable file leaves the text empty, so no bracket is found and the age is unknown.
  const size_t end = text.rfind(')');  // the program's name may hold spaces and brackets
  if (end == std::string::npos) return std::nullopt;
  std::istringstream fields(text.substr(end + 2));
  std::string field;
  // After the bracket and a space comes field 3, so this skips fields 3 to 21 and leaves the
  // stream at field 22, the start time in clock ticks since boot.
  for (int i = 3; i < 22 && fields >> field; ++i) {
  }
  unsigned long long startTicks = 0;
  timespec boot{};
  const long hz = sysconf(_SC_CLK_TCK);
  if (!(fields >> startTicks) || hz <= 0 || clock_gettime(CLOCK_BOOTTIME, &boot) != 0) return std::nullopt;
  // Both times count from boot, suspended time included. With 100 ticks a second, a start at tick
  // 12345 is 123.45 s; if the boot clock reads 125.00 s, the age is 1.55 s.
  return static_cast<double>(boot.tv_sec) + static_cast<double>(boot.tv_nsec) * 1e-9 -
         static_cast<double>(startTicks) / static_cast<double>(hz);
#else
  return std::nullopt;
#endif
}

// True when a window there would show at least a corner of itself on some display.
bool onADisplay(int x, int y, int width, int height) {
  const SDL_Rect window{x, y, width, height};
  // If SDL cannot count the displays it returns a negative number, the loop does not run and the
  // answer is false.
  for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
    SDL_Rect bounds{};
    SDL_Rect shown{};
    // The overlap must be at least 64 by 64 on a single display: a window at x 1900 on a display
    // 1920 wide shows 20 columns and does not count.
    if (SDL_GetDisplayBounds(i, &bounds) == 0 && SDL_IntersectRect(&window, &bounds, &shown) && shown.w >= 64 &&
        shown.h >= 64)
      return true;
  }
  return false;
}

}  // namespace

// Returns null with the reason in error when video, the window or the renderer cannot be had. A
// refused accelerated renderer is not yet a failure, since software drawing is tried next.
std::unique_ptr<Window> Window::open(const WindowSettings& settings, std::string& error) {
  // Touch screens send finger events; the copies SDL would make as mouse events are not wanted.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  // SDL reads this hint when a texture is created, so it has to be set before the first one is
  // made.
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  auto w = std::make_unique<Window>(Key{});
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    error = std::string("no display: ") + SDL_GetError();
    return nullptr;
  }
  // Set only once SDL has started, so that the destructor does not quit a subsystem this window
  // did not start.
  w->videoStarted_ = true;
  // SDL falls back to drivers that show nothing; without a screen that is no window for a child.
  const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  const char* asked = SDL_getenv("SDL_VIDEODRIVER");
  // Someone who names a driver in the environment, as for a run without a screen, gets it even if
  // it shows nothing.
  if ((driver == "offscreen" || driver == "dummy") && !(asked && *asked)) {
    error = "no display (only SDL's \"" + driver + "\" video driver is available)";
    return nullptr;
  }
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (settings.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  // A place remembered from a display that is gone would open the window out of sight.
  const bool placed = settings.x && settings.y && onADisplay(*settings.x, *settings.y, settings.width, settings.height);
  w->window_.reset(SDL_CreateWindow(settings.title.c_str(), placed ? *settings.x : int(SDL_WINDOWPOS_CENTERED),
                                    placed ? *settings.y : int(SDL_WINDOWPOS_CENTERED), settings.width,
                                    settings.height, flags));
  if (!w->window_) {
    error = std::string("the window did not open: ") + SDL_GetError();
    return nullptr;
  }
  w->fullscreen_ = settings.fullscreen;
  // Seeds the placement for a window that starts fullscreen, which has no windowed position to ask
  // SDL for. In windowed state the next line replaces it with what SDL reports.
  w->windowed_ = {placed ? *settings.x : 0, placed ? *settings.y : 0, settings.width, settings.height};
  if (!settings.fullscreen) w->windowedPlacement();
  SDL_SetWindowMinimumSize(w->window_.get(), settings.minWidth, settings.minHeight);
  if (settings.icon)
    if (SurfacePtr icon = makeIcon(*settings.icon)) SDL_SetWindowIcon(w->window_.get(), icon.get());
  const Uint32 vsync = settings.vsync ? SDL_RENDERER_PRESENTVSYNC : 0;
  std::string why;  // why the renderer drawing the window is the one it is
  const char* askedRenderer = SDL_getenv("SDL_RENDER_DRIVER");
  const bool chosenOutside = askedRenderer && *askedRenderer;
  // Holds the reason to draw in software, and is empty while acceleration is still worth trying. A
  // driver chosen through the environment skips this check.
  std::optional<std::string> softwareGl = chosenOutside ? std::nullopt : softwareOpenGlBeforehand(*w->window_);
  if (chosenOutside) {
    why = std::string("SDL_RENDER_DRIVER asks for ") + askedRenderer;
    w->renderer_.reset(SDL_CreateRenderer(w->window_.get(), -1, vsync));
  } else if (!softwareGl) {
    w->renderer_.reset(SDL_CreateRenderer(w->window_.get(), -1, SDL_RENDERER_ACCELERATED | vsync));
    if (w->renderer_) {
      // Some rasterisers show themselves only once a renderer exists, so the one just made is
      // asked, and released if it turns out to be software. The window must be free of it before
      // another renderer is created.
      const std::string gl = openGlRendererOf(*w->renderer_);
      if (isSoftwareRasteriser(gl)) {
        softwareGl = "OpenGL draws with \"" + gl + "\", a software rasteriser";
        w->renderer_.reset();
      } else {
        why = gl.empty() ? "the system's first choice" : "OpenGL on \"" + gl + "\"";
      }
    }
  }
  // Reached with a reason already known, or after a creation failed, including that of a driver
  // named in the environment. SDL's error is copied first, before further SDL calls can replace
  // it.
  if (!w->renderer_) {
    if (!softwareGl) softwareGl = std::string("no accelerated renderer: ") + SDL_GetError();
    // Straight into the window's own pixels: SDL would otherwise put an OpenGL texture behind them.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    w->renderer_.reset(SDL_CreateRenderer(w->window_.get(), -1, SDL_RENDERER_SOFTWARE));  // paced by the game, not vsync
    why = *softwareGl;
  }
  if (!w->renderer_) {
    error = std::string("no renderer: ") + SDL_GetError();
    return nullptr;
  }
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(w->renderer_.get(), &info) == 0) {
    // Taken from what the renderer reports, not from the settings, because the software renderer
    // is created without vsync. setVsync compares against this value.
    w->vsync_ = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    log::info(std::string("window: drawing with ") + (info.name ? info.name : "?") + " (" + why + ")" +
              (w->vsync_ ? ", vsync on" : ", vsync off"));
  }
  // Applies to filled shapes and lines; textures carry their own blend mode.
  SDL_SetRenderDrawBlendMode(w->renderer_.get(), SDL_BLENDMODE_BLEND);
  const Placement at = w->windowedPlacement();
  log::info("window: " + std::to_string(at.width) + "x" + std::to_string(at.height) + " at " + std::to_string(at.x) +
            "," + std::to_string(at.y) + (w->fullscreen_ ? ", fullscreen" : ""));
  return w;
}

void Window::present() {
  SDL_RenderPresent(renderer_.get());
  if (presented_) return;
  presented_ = true;
  // How long a child waits for the first picture; the steady clock's reading lets a launcher time it exactly.
  const double now = std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
  std::string line = "window: first frame shown";
  // Where the age is unknown, the line goes out without it. An age of 0.8124 s is written as 812
  // ms.
  if (const auto age = processAge()) line += " " + std::to_string(std::lround(*age * 1000)) + " ms after the process started";
  char stamp[48];
  std::snprintf(stamp, sizeof stamp, " (steady clock %.6f s)", now);
  log::info(line + stamp);
}

// The renderer goes before its window, and both before video is shut down. Left to the members'
// own destructors, they would be released after SDL had quit.
Window::~Window() {
  renderer_.reset();
  window_.reset();
  if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

// Window size is in screen units and drawable size in pixels, which differ on high-density
// displays: 1280x720 may be backed by 2560x1440. If the output size cannot be read, the two are
// taken as equal.
ViewGeometry Window::geometry() const {
  ViewGeometry g;
  SDL_GetWindowSize(window_.get(), &g.windowWidth, &g.windowHeight);
  if (SDL_GetRendererOutputSize(renderer_.get(), &g.drawableWidth, &g.drawableHeight) != 0) {
    g.drawableWidth = g.windowWidth;
    g.drawableHeight = g.windowHeight;
  }
  return g;
}

bool Window::setVsync(bool on) {
  if (on == vsync_) return true;
  // The stored state changes only after SDL accepts, so a refusal leaves it matching the renderer.
  if (SDL_RenderSetVSync(renderer_.get(), on ? 1 : 0) != 0) return false;
  vsync_ = on;
  return true;
}

int Window::refreshRate() const {
  SDL_DisplayMode mode{};
  const int display = SDL_GetWindowDisplayIndex(window_.get());
  // Zero means the rate is unknown, which SDL also reports for displays that do not tell it.
  if (display < 0 || SDL_GetCurrentDisplayMode(display, &mode) != 0) return 0;
  return mode.refresh_rate;
}

Window::Placement Window::windowedPlacement() const {
  // While fullscreen or minimised, SDL's numbers do not describe the windowed place, so the last
  // good one is returned unchanged.
  if (!fullscreen_ && !(SDL_GetWindowFlags(window_.get()) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MINIMIZED))) {
    SDL_GetWindowPosition(window_.get(), &windowed_.x, &windowed_.y);
    SDL_GetWindowSize(window_.get(), &windowed_.width, &windowed_.height);
  }
  return windowed_;
}

void Window::toggleFullscreen() {
  windowedPlacement();  // kept, to be remembered while fullscreen
  fullscreen_ = !fullscreen_;
  // The flag is flipped before the call and flipped back if SDL refuses.
  if (SDL_SetWindowFullscreen(window_.get(), fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
    log::warning(std::string("window: fullscreen could not be switched: ") + SDL_GetError());
    fullscreen_ = !fullscreen_;
  }
}

// Reads the renderer's current target, so it belongs after drawing and before the frame is
// presented, when the back buffer's contents become undefined.
bool saveScreenshot(SDL_Renderer& renderer, const std::filesystem::path& file) {
  int w = 0, h = 0;
  if (SDL_GetRendererOutputSize(&renderer, &w, &h) != 0 || w <= 0 || h <= 0) {
    log::warning(std::string("screenshot: no picture to save: ") + SDL_GetError());
    return false;
  }
  SurfacePtr shot(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ABGR8888));
  if (!shot || SDL_RenderReadPixels(&renderer, nullptr, SDL_PIXELFORMAT_ABGR8888, shot->pixels, shot->pitch) != 0) {
    log::warning(std::string("screenshot: the picture could not be read: ") + SDL_GetError());
    return false;
  }
  // A screenshot is opaque: what is on screen has no transparency.
  auto* px = static_cast<uint8_t*>(shot->pixels);
  // Rows are pitch bytes apart, which may be more than w * 4, and alpha is the fourth byte. With a
  // pitch of 40, the pixel at x 2, y 1 has its alpha at 40 + 8 + 3 = 51.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) px[y * shot->pitch + x * 4 + 3] = 255;
  std::error_code ec;
  // A failure here is not reported by itself; writing the file then fails and gives the reason.
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
  if (std::string why; !savePng(*shot, file, why)) {
    log::warning("screenshot: cannot write " + file.string() + ": " + why);
    return false;
  }
  log::info("screenshot: saved " + file.string());
  return true;
}

bool savePng(const SDL_Surface& rgba, const std::filesystem::path& file, std::string& error) {
  if (rgba.format->format != SDL_PIXELFORMAT_RGBA32) {
    error = "the picture is not in RGBA bytes";
    return false;
  }
  // libpng's own writer: SDL_image, and the decoders it is linked with, stay unloaded.
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(rgba.w);
  image.height = static_cast<png_uint_32>(rgba.h);
  image.format = PNG_FORMAT_RGBA;
  if (!png_image_write_to_file(&image, file.c_str(), 0, rgba.pixels, rgba.pitch, nullptr)) {
    // The message lives inside the image structure, so it is copied out before that is freed.
    error = image.message[0] ? image.message : "libpng could not write it";
    png_image_free(&image);
    return false;
  }
  return true;
}

SurfacePtr makeIcon(const Sprite& sprite, int size) {
  const PixelCanvas canvas = paintSprite(sprite, size, size);
  SurfacePtr icon(SDL_CreateRGBSurfaceWithFormat(0, size, size, 32, SDL_PIXELFORMAT_ABGR8888));
  if (!icon) return nullptr;
  const std::vector<uint8_t> bytes = canvas.bytes();
  const size_t row = static_cast<size_t>(size) * 4;
  // Copied row by row because the canvas bytes are packed at size * 4 a row, while the surface may
  // pad its rows.
  for (int y = 0; y < size; ++y)
    SDL_memcpy(static_cast<uint8_t*>(icon->pixels) + y * icon->pitch, bytes.data() + static_cast<size_t>(y) * row, row);
  return icon;
}

}  // namespace engine::sdl
