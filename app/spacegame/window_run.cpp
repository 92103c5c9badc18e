#include "app/spacegame/window_run.h"

#include "app/spacegame/scene_shots.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <chrono>
#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "content/audio/clips.h"
#include "content/sprites.h"
#include "app/spacegame/focus_pause.h"
#include "app/spacegame/frame_pacer.h"
#include "app/spacegame/keyboard_focus.h"
#include "app/spacegame/frame_stats.h"
#include "platform/device.h"
#include "engine/engine.h"
#include "platform/http.h"
#include "engine/input_script.h"
#include "engine/log.h"
#include "engine/media.h"
#include "platform/sdl/gamepad.h"
#include "platform/sdl/input_mapping.h"
#include "platform/sdl/library_chatter.h"
#include "platform/sdl/mixer_audio.h"
#include "platform/sdl/scene_renderer.h"
#include "platform/sdl/sdl_image_decoder.h"
#include "platform/sdl/sdl_device.h"
#include "platform/sdl/window.h"
#include "save/preference_keys.h"

namespace spacegame {

namespace {

// A frame longer than this (a stall, a dragged window) counts as this long.
constexpr double kLongestFrame = 0.1;
// A scene's shot waits this long after it comes in, for its slides and pop-ins to settle.
constexpr double kSceneShotDelay = 1.0;

std::filesystem::path screenshotName(const engine::Engine& game) {
  const std::time_t now = std::time(nullptr);
  char stamp[32] = "now";
  if (const std::tm* t = std::localtime(&now)) std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", t);
  const std::filesystem::path dir = game.dataDirectory().empty() ? std::filesystem::path(".") : game.dataDirectory();
  return dir / (std::string("screenshot-") + stamp + ".png");
}

int targetFrameRate(engine::Engine& game) {
  const int fps = game.time().targetFrameRate();
  return fps > 0 ? fps : 60;
}

// Vsync alone paces the game only on a display that refreshes at the game's rate; on any
// other the pacer's wait does it, and vsync would only make frames miss their time.
void chooseVsync(engine::sdl::Window& window, int fps) {
  const int hz = window.refreshRate();
  const bool matches = hz > 0 && std::abs(hz - fps) <= 1;
  if (!matches && window.vsync()) window.setVsync(false);
  if (matches && !window.vsync()) window.setVsync(true);
  engine::log::info("window: display at " + (hz > 0 ? std::to_string(hz) + " Hz" : std::string("an unknown rate")) +
                    ", " + std::to_string(fps) + " frames per second" +
                    (window.vsync() ? " with vsync" : " by a timed wait"));
}

// Sleeps until the next frame is due, without spinning: frames are due on the pacer's grid, so a
// sleep that wakes a little late delays that one frame, never the ones after it.
void waitForNextFrame(double seconds) {
  if (seconds > 0) std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

void keepScreenInStep(engine::Engine& game, const engine::sdl::ViewGeometry& view) {
  game.screen().width = std::max(1, view.drawableWidth);
  game.screen().height = std::max(1, view.drawableHeight);
}

// The window opens as it was left, unless the command line says otherwise.
engine::sdl::WindowSettings windowSettings(engine::Engine& game, const Options& options) {
  namespace keys = preference_keys;
  engine::sdl::WindowSettings settings{
      .title = "Space Explorers", .width = options.windowWidth, .height = options.windowHeight,
      .minWidth = kMinWindowSide, .minHeight = kMinWindowSide, .x = std::nullopt, .y = std::nullopt,
      .fullscreen = options.fullscreen, .vsync = true,
      .icon = content::spriteNamed(game, content::kAppIconSprite)};
  const engine::PreferenceStore& prefs = game.prefs();
  const int width = prefs.getInt(keys::kWindowWidth, 0), height = prefs.getInt(keys::kWindowHeight, 0);
  const bool sizeKept = width >= kMinWindowSide && height >= kMinWindowSide && width <= 16384 && height <= 16384;
  if (!options.windowSizeGiven && sizeKept) {
    settings.width = width;
    settings.height = height;
    if (prefs.hasKey(keys::kWindowX) && prefs.hasKey(keys::kWindowY)) {
      settings.x = prefs.getInt(keys::kWindowX);
      settings.y = prefs.getInt(keys::kWindowY);
    }
  }
  if (!options.windowSizeGiven && prefs.getInt(keys::kFullscreen, 0) == 1) settings.fullscreen = true;
  return settings;
}

void rememberWindow(engine::Engine& game, const engine::sdl::Window& window) {
  namespace keys = preference_keys;
  const auto placed = window.windowedPlacement();
  engine::PreferenceStore& prefs = game.prefs();
  if (placed.width >= kMinWindowSide && placed.height >= kMinWindowSide) {
    prefs.setInt(keys::kWindowWidth, placed.width);
    prefs.setInt(keys::kWindowHeight, placed.height);
    prefs.setInt(keys::kWindowX, placed.x);
    prefs.setInt(keys::kWindowY, placed.y);
  }
  prefs.setInt(keys::kFullscreen, window.fullscreen() ? 1 : 0);
}

// A thick yellow ring with a dark edge, clear on any background, around the button in focus.
void drawFocusRing(SDL_Renderer& renderer, const ScreenBox& box) {
  int w = 0, h = 0;
  if (SDL_GetRendererOutputSize(&renderer, &w, &h) != 0) return;
  const int pad = 6;
  const int left = static_cast<int>(box.min.x) - pad, right = static_cast<int>(box.max.x) + pad;
  const int top = h - static_cast<int>(box.max.y) - pad, bottom = h - static_cast<int>(box.min.y) + pad;
  auto frame = [&](int inset, int thickness, Uint8 r, Uint8 g, Uint8 b) {
    SDL_SetRenderDrawColor(&renderer, r, g, b, 255);
    const int x0 = left + inset, y0 = top + inset, x1 = right - inset, y1 = bottom - inset;
    const SDL_Rect sides[] = {{x0, y0, x1 - x0, thickness},
                              {x0, y1 - thickness, x1 - x0, thickness},
                              {x0, y0, thickness, y1 - y0},
                              {x1 - thickness, y0, thickness, y1 - y0}};
    SDL_RenderFillRects(&renderer, sides, 4);
  };
  frame(-2, 10, 30, 30, 60);
  frame(0, 6, 255, 215, 0);
}

}  // namespace

int runWindow(engine::Engine& game, const Options& options, engine::InputScriptPlayer* player, FrameStats* stats) {
  engine::sdl::routeLibraryMessagesToLog();
  std::string error;
  auto window = engine::sdl::Window::open(windowSettings(game, options), error);
  if (!window) {
    engine::log::warning("window: " + error);
    return kNoWindow;
  }
  keepScreenInStep(game, window->geometry());
  // The sound device opens once the first frame is shown: a child sees the game sooner, and what
  // the first scene plays meanwhile starts then.
  auto mixer = std::make_unique<engine::sdl::MixerAudioBackend>(
      engine::sdl::MixLevels{.makeUpDb = content::kMixMakeUpDb, .ceilingDbtp = content::kMixCeilingDbtp},
      engine::sdl::MixerAudioBackend::Open::Later);
  engine::sdl::MixerAudioBackend& sound = *mixer;  // owned by the audio system until the end of this function
  game.service<engine::AudioSystem>().setBackend(std::move(mixer));
  game.service<engine::Device>().setBackend(std::make_unique<engine::sdl::SdlDeviceBackend>());
  game.service<engine::Http>().setImageDecoder(std::make_shared<engine::sdl::SdlImageDecoder>());

  int status = 0;
  {
    engine::sdl::SceneRenderer renderer(window->renderer());
    engine::sdl::InputMapper mapper;
    std::optional<engine::sdl::Gamepads> pads;  // started with the sound, after the first frame
    KeyboardFocus keyboard;
    // Every channel holds where it is, music and effects alike, until the game goes on.
    FocusPause focus([&sound](bool hold) { sound.holdAll(hold); });
    std::optional<SceneShots> shots;
    if (options.sceneShotsDir) shots.emplace(*options.sceneShotsDir, kSceneShotDelay);
    game.startWithScene(options.scene);

    const double tick = 1.0 / static_cast<double>(SDL_GetPerformanceFrequency());
    int fps = targetFrameRate(game);
    chooseVsync(*window, fps);
    FramePacer pacer(1.0 / fps);
    Uint64 last = SDL_GetPerformanceCounter();
    double elapsed = 0;
    bool firstFrame = true;
    bool running = true;
    while (running && !game.quitRequested()) {
      const Uint64 now = SDL_GetPerformanceCounter();
      const double real = static_cast<double>(now - last) * tick;
      // A fixed step repeats a headless run, which always steps 1/60 s.
      const double dt = options.fixedStep ? 1.0 / 60.0 : firstFrame ? 1.0 / fps : std::clamp(real, 0.0, kLongestFrame);
      if (stats && !firstFrame) stats->add(real);
      last = now;
      firstFrame = false;
      pacer.frameStarted(static_cast<double>(now) * tick);

      bool screenshot = false;
      SDL_Event event;
      while (SDL_PollEvent(&event)) {
        if (pads && pads->feed(event, game.input())) continue;
        if (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_TAB) {
          keyboard.tab(game, (event.key.keysym.mod & KMOD_SHIFT) != 0);
          continue;
        }
        if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
          focus.focusLost(game);
          if (pads) pads->releaseAll();  // the mapper releases every key the engine holds
        }
        if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) focus.focusGained(game);
        switch (mapper.feed(event, game.input(), window->geometry())) {
          case engine::sdl::WindowRequest::Quit: running = false; break;
          case engine::sdl::WindowRequest::ToggleFullscreen:
            window->toggleFullscreen();
            rememberWindow(game, *window);
            break;
          case engine::sdl::WindowRequest::Screenshot: screenshot = true; break;
          case engine::sdl::WindowRequest::Resized:
          case engine::sdl::WindowRequest::None: break;
        }
      }
      keepScreenInStep(game, window->geometry());

      if (player) player->feedUntil(elapsed + dt);
      game.runFrame(dt);
      focus.afterFrame(game);
      keyboard.afterFrame(game);
      engine::sdl::followTyping(game.input());
      elapsed += dt;
      if (player && player->failure()) {
        status = 1;
        running = false;
      }

      renderer.draw(game);
      if (const auto ring = keyboard.ring(game)) drawFocusRing(window->renderer(), *ring);
      if (shots)
        if (auto file = shots->due(game.activeSceneName(), elapsed))
          if (!engine::sdl::saveScreenshot(window->renderer(), *file)) status = 1;
      if (screenshot) engine::sdl::saveScreenshot(window->renderer(), screenshotName(game));
      if (options.seconds && elapsed + 0.5 / 60.0 >= *options.seconds) running = false;
      // The last frame is read back before it is shown: after presenting, its pixels are gone.
      if ((!running || game.quitRequested()) && options.screenshotFile &&
          !engine::sdl::saveScreenshot(window->renderer(), *options.screenshotFile))
        status = status == 0 ? 1 : status;
      window->present();
      if (!pads) {  // what the first frame does not need starts once it is shown
        sound.openDevice();
        pads.emplace();  // controllers already plugged in arrive as they are found
      }

      // A scene may ask for another rate; and even with vsync a display may not block (a
      // virtual screen, a compositor that drops frames), so the wait always holds the pace.
      if (const int wanted = targetFrameRate(game); wanted != fps) {
        fps = wanted;
        pacer.setPeriod(1.0 / fps);
        chooseVsync(*window, fps);
      }
      waitForNextFrame(pacer.waitBeforeNextFrame(static_cast<double>(SDL_GetPerformanceCounter()) * tick));
    }
    rememberWindow(game, *window);
  }
  // Sound and device go back to the headless backends before SDL shuts down; the engine's
  // own teardown (sources stopping) then talks to those.
  game.service<engine::AudioSystem>().setBackend(nullptr);
  game.service<engine::Device>().setBackend(nullptr);
  game.service<engine::Http>().setImageDecoder(nullptr);
  window.reset();
  SDL_Quit();
  return status;
}

bool saveOffscreenShot(engine::Engine& game, const std::filesystem::path& file) {
  const int w = game.screen().width, h = game.screen().height;
  engine::sdl::SurfacePtr surface(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888));
  engine::sdl::RendererPtr renderer(surface ? SDL_CreateSoftwareRenderer(surface.get()) : nullptr);
  if (!renderer) {
    engine::log::warning(std::string("screenshot: no offscreen renderer: ") + SDL_GetError());
    return false;
  }
  engine::sdl::SceneRenderer drawing(*renderer);
  drawing.draw(game);
  SDL_RenderPresent(renderer.get());
  return engine::sdl::saveScreenshot(*renderer, file);
}

}  // namespace spacegame
