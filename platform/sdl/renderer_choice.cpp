/*
 * Judges whether OpenGL would draw on the processor, before and after a renderer exists.
 * softwareOpenGlBeforehand reads Mesa's environment variables, then asks the X server for its
 * extensions, and returns a reason as text. openGlRendererOf needs a live renderer and yields the
 * driver's own name, which isSoftwareRasteriser can match. A check that cannot be made counts as
 * no sign of software drawing.
 */
#include "platform/sdl/renderer_choice.h"

#include <SDL_syswm.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>

namespace engine::sdl {

namespace {

// Only `text` is lowered, so `word` must come in lower case; it matches anywhere, even inside a
// longer word.
bool containsWord(std::string_view text, std::string_view word) {
  std::string lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  return lower.find(word) != std::string::npos;
}

// Unset, empty, "0" and "false" in any case mean no; anything else, even "no", means yes.
bool envSaysYes(const char* name) {
  const char* v = SDL_getenv(name);
  return v && *v && std::strcmp(v, "0") != 0 && SDL_strcasecmp(v, "false") != 0;
}

#if defined(SDL_VIDEO_DRIVER_X11)
// Mesa draws on an X display through DRI3 or DRI2; without either it can only rasterise in
// software. NVIDIA's own driver brings its GLX without them.
bool xDisplayRendersDirectly(SDL_Window& window) {
  SDL_SysWMinfo info;
  // SDL fills `info` only if the caller has set its version first.
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(&window, &info) || info.subsystem != SDL_SYSWM_X11) return true;
  // libX11 is loaded already, by SDL itself; the game does not link against it.
  void* x11 = SDL_LoadObject("libX11.so.6");
  if (!x11) return true;
  using Query = int (*)(Display*, const char*, int*, int*, int*);
  auto query = reinterpret_cast<Query>(SDL_LoadFunction(x11, "XQueryExtension"));
  bool direct = true;
  if (query) {
    // Once the server can be asked, one of the three extensions must be found.
    direct = false;
    for (const char* extension : {"DRI3", "DRI2", "NV-GLX"}) {
      int opcode = 0, event = 0, error = 0;
      if (query(info.info.x11.display, extension, &opcode, &event, &error)) direct = true;
    }
  }
  SDL_UnloadObject(x11);
  return direct;
}
#endif

}  // namespace

bool isSoftwareRasteriser(std::string_view glRenderer) {
  static constexpr std::array<std::string_view, 5> kSoftware{"llvmpipe", "softpipe", "swrast", "software rasterizer",
                                                             "gdi generic"};
  return std::any_of(kSoftware.begin(), kSoftware.end(), [&](std::string_view w) { return containsWord(glRenderer, w); });
}

std::optional<std::string> softwareOpenGlBeforehand(SDL_Window& window) {
  if (envSaysYes("LIBGL_ALWAYS_SOFTWARE")) return "LIBGL_ALWAYS_SOFTWARE asks Mesa to draw in software";
  // "LLVMpipe" gives a reason here, while "radeonsi" falls through to the display check.
  if (const char* gallium = SDL_getenv("GALLIUM_DRIVER"); gallium && isSoftwareRasteriser(gallium))
    return std::string("GALLIUM_DRIVER asks Mesa for ") + gallium;
#if defined(SDL_VIDEO_DRIVER_X11)
  if (!xDisplayRendersDirectly(window)) return "the X display offers no direct rendering (no DRI3 or DRI2)";
#else
  (void)window;
#endif
  return std::nullopt;
}

std::string openGlRendererOf(SDL_Renderer& renderer) {
  SDL_RendererInfo info{};
  // Six letters are compared, so "opengles2" passes as well as "opengl".
  if (SDL_GetRendererInfo(&renderer, &info) != 0 || !info.name || std::strncmp(info.name, "opengl", 6) != 0) return {};
  // The renderer's context is current on this thread once the renderer exists.
  using GetString = const unsigned char* (*)(unsigned);
  constexpr unsigned kGlRenderer = 0x1F01;
  auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  const unsigned char* name = getString ? getString(kGlRenderer) : nullptr;
  // glGetString may return null, which must not reach std::string.
  return name ? reinterpret_cast<const char*>(name) : std::string();
}

}  // namespace engine::sdl
