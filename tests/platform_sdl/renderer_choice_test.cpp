// Telling a software OpenGL from a graphics card, before and after OpenGL is loaded.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/sdl/renderer_choice.h"
#include "platform/sdl/sdl_handles.h"

namespace {

using engine::sdl::isSoftwareRasteriser;
using engine::sdl::softwareOpenGlBeforehand;

// Checks two ways of spotting software OpenGL: by the name a renderer reports, and by environment
// variables that tell Mesa to draw in software, read before OpenGL is loaded. The second way runs
// once per EnvCase against a hidden window, with the variables cleared around each run because the
// environment is shared by the whole process.
TEST(RendererChoice, SoftwareRasterisersAreToldFromGraphicsCards) {
  for (const char* software : {"llvmpipe (LLVM 15.0.6, 256 bits)", "softpipe", "Mesa X11 swrast",
                               "Software Rasterizer", "GDI Generic", "LLVMPIPE"})
    EXPECT_TRUE(isSoftwareRasteriser(software)) << software;
  // The first card's name contains "LLVM" too, so that word alone must not count as software.
  for (const char* card : {"AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49)", "Mesa Intel(R) UHD Graphics 620 (KBL GT2)",
                           "NVIDIA GeForce GTX 1060/PCIe/SSE2", "Mali-G52", "virgl", ""})
    EXPECT_FALSE(isSoftwareRasteriser(card)) << card;
}

struct EnvCase {
  const char* name;
  const char* variable;
  const char* value;
  const char* reason;  // what the reason must mention; null: none
};
// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of its raw
// bytes.
void PrintTo(const EnvCase& c, std::ostream* os) { *os << c.name; }

class SoftwareBeforehand : public testing::TestWithParam<EnvCase> {
 protected:
  void SetUp() override {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    window.reset(SDL_CreateWindow("probe", 0, 0, 64, 64, SDL_WINDOW_HIDDEN));
    ASSERT_TRUE(window) << SDL_GetError();
    // A value inherited from the shell would otherwise decide the outcome.
    unsetenv("LIBGL_ALWAYS_SOFTWARE");
    unsetenv("GALLIUM_DRIVER");
  }
  void TearDown() override {
    // The window goes before the video subsystem it belongs to is shut down.
    window.reset();
    unsetenv(GetParam().variable);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
  engine::sdl::WindowPtr window;
};

TEST_P(SoftwareBeforehand, MesaToldToDrawInSoftwareIsSeenWithoutLoadingOpenGl) {
  const EnvCase& c = GetParam();
  setenv(c.variable, c.value, 1);
  const auto reason = softwareOpenGlBeforehand(*window);
  if (!c.reason) {
    EXPECT_FALSE(reason) << *reason;
  } else {
    ASSERT_TRUE(reason);
    EXPECT_NE(reason->find(c.reason), std::string::npos) << *reason;
  }
}

// Each variable is tried both ways: "0" and "radeonsi" must give no reason, so being set is not
// enough.
INSTANTIATE_TEST_SUITE_P(
    RendererChoice, SoftwareBeforehand,
    testing::Values(EnvCase{"AlwaysSoftware", "LIBGL_ALWAYS_SOFTWARE", "1", "LIBGL_ALWAYS_SOFTWARE"},
                    EnvCase{"AlwaysSoftwareOff", "LIBGL_ALWAYS_SOFTWARE", "0", nullptr},
                    EnvCase{"GalliumLlvmpipe", "GALLIUM_DRIVER", "llvmpipe", "llvmpipe"},
                    EnvCase{"GalliumCard", "GALLIUM_DRIVER", "radeonsi", nullptr}),
    [](const testing::TestParamInfo<EnvCase>& info) { return std::string(info.param.name); });

}  // namespace
