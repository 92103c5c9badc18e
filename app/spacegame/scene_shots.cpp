/*
 * Turns the scene name reported each frame into at most one numbered file path per showing; saving
 * the picture is left to the caller.
 */
#include "app/spacegame/scene_shots.h"

#include "engine/log.h"

namespace spacegame {

SceneShots::SceneShots(std::filesystem::path dir, double delay) : dir_(std::move(dir)), delay_(delay) {
  std::error_code ec;
  std::filesystem::create_directories(dir_, ec);
  if (ec) engine::log::warning("scene shots: cannot make " + dir_.string() + ": " + ec.message());
}

std::optional<std::filesystem::path> SceneShots::due(const std::string& scene, double elapsed) {
  if (scene != scene_) {
    scene_ = scene;
    since_ = elapsed;
    // An empty name counts as already taken, so it uses up a number but yields no file.
    taken_ = scene.empty();
    ++count_;
  }
  if (taken_ || elapsed - since_ < delay_) return std::nullopt;
  taken_ = true;
  std::string name = scene_;
  for (char& c : name)
    if (c == ' ') c = '_';
  return dir_ / (std::to_string(count_) + "-" + name + ".png");
}

}  // namespace spacegame
