#pragma once
// One screenshot of each scene a window run shows, taken a moment after the scene came in:
// DIR/1-Splash.png, DIR/2-Menu.png, ... (a scene shown twice gets two numbers).

#include <filesystem>
#include <optional>
#include <string>

namespace spacegame {

class SceneShots {
 public:
  /// Shots go into `dir` (made when missing), `delay` seconds of game time after each scene starts.
  SceneShots(std::filesystem::path dir, double delay);

  /// Told every frame which scene is active at game time `elapsed`; the file to save the
  /// frame to when a shot is due now, else none.
  std::optional<std::filesystem::path> due(const std::string& scene, double elapsed);

 private:
  std::filesystem::path dir_;
  double delay_;
  std::string scene_;      // the scene seen last
  double since_ = 0;       // when it came in
  bool taken_ = true;      // its shot was saved (nothing before the first scene)
  int count_ = 0;          // scenes seen so far
};

}  // namespace spacegame
