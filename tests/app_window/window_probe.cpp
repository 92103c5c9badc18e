// window_probe FILE.png: opens the game's window on a small flight-like scene, plays a few
// seconds of scripted input and saves the last frame.
#include <cstdio>
#include <memory>

#include "app/spacegame/window_run.h"
#include "content/kit.h"
#include "engine/camera.h"
#include "engine/engine.h"
#include "engine/input_script.h"
#include "engine/media.h"
#include "engine/ui.h"

namespace {

using namespace engine;


// Builds a small scene in code, shows it in a window while a short input script plays, and has a
// screenshot written to the file named on the command line. main registers buildProbe as the scene
// "Probe", which the options then ask for, and gives engine, options and script player to
// runWindow. Scripted presses travel through UiEvents to the button, whose listener turns the
// rocket. The exit status is 2 for wrong arguments, 3 when no window opens, and otherwise whatever
// runWindow returns.
void buildProbe(Engine& e) {
  SceneObject& eye = e.createObject("Main Camera");
  eye.setLocalPosition({0, 0, -10});
  auto& camera = eye.addComponent<Camera>();
  camera.setOrthographicSize(12);
  camera.setMainCamera(true);
  camera.setBackgroundColor({0.1f, 0.12f, 0.35f, 1});
  auto star = content::sprite("star", "star", {0.5f, 0.5f}, {1, 1, 0.85f, 1}, {1, 1, 1, 1});
  // The places come from the engine's own random source, which main seeds with a fixed number, so
  // the stars do not vary from run to run.
  for (int i = 0; i < 60; ++i) {
    SceneObject& s = e.createObject("Star");
    s.setLocalPosition({e.random().range(-25.0f, 25.0f), e.random().range(-13.0f, 13.0f), 0});
    s.addComponent<SpriteRenderer>(star).setSortingOrder(-10);
  }
  SceneObject& earth = e.createObject("Earth");
  earth.setLocalPosition({-12, 5, 0});
  earth.addComponent<SpriteRenderer>(content::sprite("planet", "planet", {8, 8}, {0.24f, 0.55f, 0.92f, 1}, {0.31f, 0.78f, 0.35f, 1},
                                         {{"land", 1}}));
  SceneObject& rocket = e.createObject("Rocket");
  rocket.addComponent<SpriteRenderer>(content::sprite("hull", "hull", {2, 4}, {0.95f, 0.95f, 1, 1}, {1, 0.35f, 0.35f, 1})).setSortingOrder(5);
  // A child of the rocket, so its position is relative: 2 below the rocket's origin, half the
  // hull's height of 4, and it turns with the rocket.
  SceneObject& flame = e.createObject("Exhaust", &rocket);
  flame.setLocalPosition({0, -2, 0});
  flame.addComponent<ParticleEffect>().setStartColor({1, 0.6f, 0.2f, 1});

  SceneObject& hud = e.createObject("Canvas");
  hud.addComponent<Canvas>(CanvasMode::ScreenSpace).setScaleMode(CanvasScale::MatchHeight);
  SceneObject& left = e.createObject("LeftButton", &hud);
  left.setLocalPosition({-5.2f, -2.3f, 0});
  left.addComponent<RectTransform>(Vec2{200, 200});
  left.addComponent<Image>(content::sprite("button", "button", {1, 1}, {0.31f, 0.67f, 1, 1}, {1, 1, 1, 1}, {{"icon", 1}}));
  // The capture refers to the scene object itself, not to a local of this function, so it holds
  // after the function returns for as long as the rocket exists.
  left.addComponent<Button>().onPress.addListener([&rocket] { rocket.rotate({0, 0, 15}); });
  SceneObject& label = e.createObject("Label", &hud);
  label.setLocalPosition({0, 2.8f, 0});
  label.addComponent<RectTransform>(Vec2{700, 90});
  auto& text = label.addComponent<Text>("Dünya'ya Dön");
  text.setFontSize(56);
  text.setAlignment(TextAlignment::MiddleCenter);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: window_probe FILE.png\n", stderr);
    return 2;
  }
  EngineConfig config;
  config.seed = 7;
  Engine game(config);
  game.registerScene("Probe", buildProbe);
  spacegame::Options options;
  options.scene = "Probe";
  options.seconds = 2.5;
  options.screenshotFile = argv[1];
  std::string error;
  // The last step falls at 1.6 seconds, well inside the 2.5 the run lasts, so button and key are
  // both released before the end.
  auto script = parseInputScript("0.5 press LeftButton\n1.0 release LeftButton\n1.2 key-down left\n1.6 key-up left\n",
                                 error);
  auto& player = game.service<InputScriptPlayer>();
  // The player knows targets only by name; this passes each pointer step to the UI and hands its
  // answer back.
  player.load(std::move(*script), [&game](ScriptedInput::Kind kind, const std::string& name) {
    return game.service<UiEvents>().scriptedPointer(kind, name);
  });
  const int status = spacegame::runWindow(game, options, &player, nullptr);
  if (status == spacegame::kNoWindow) std::fputs("window_probe: no window could be opened\n", stderr);
  return status == spacegame::kNoWindow ? 3 : status;
}
