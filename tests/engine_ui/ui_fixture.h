#pragma once
// A small interface for pointer tests: a 1280 x 720 screen, one screen-space canvas at
// scale 1 (canvas (0, 0) is pixel (640, 360)), buttons that log what they hear.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/engine.h"
#include "engine/ui.h"

namespace ui_test {

inline constexpr double kFrame = 1.0 / 60.0;
inline constexpr engine::Vec2 kCentre{640, 360};

class UiTest : public ::testing::Test {
 public:  // table cases arrange the fixture too
  engine::Engine engine;
  engine::UiEvents& ui = engine.service<engine::UiEvents>();
  engine::SceneObject& canvasObject = makeCanvas("Canvas", engine::CanvasMode::ScreenSpace);
  std::vector<std::string> heard;  // "NAME press", "NAME release", "NAME click" in order

  /// A canvas object at the origin.
  engine::SceneObject& makeCanvas(const std::string& name, engine::CanvasMode mode, int sortOrder = 0) {
    engine::SceneObject& o = engine.createObject(name);
    o.addComponent<engine::Canvas>(mode).setSortOrder(sortOrder);
    return o;
  }

  /// A logging button centred at `centre` canvas units (local units * 100) under `parent`.
  engine::Button& makeButton(const std::string& name, engine::Vec2 centre, engine::Vec2 size = {100, 100},
                             engine::SceneObject* parent = nullptr) {
    engine::SceneObject& o = engine.createObject(name, parent ? parent : &canvasObject);
    o.setLocalPosition(engine::Vec3(centre / engine::kCanvasUnitsPerUnit));
    o.addComponent<engine::RectTransform>(size);
    auto& b = o.addComponent<engine::Button>();
    b.onPress.addListener([this, name] { heard.push_back(name + " press"); });
    b.onRelease.addListener([this, name] { heard.push_back(name + " release"); });
    b.onClick.addListener([this, name] { heard.push_back(name + " click"); });
    return b;
  }

  /// A finger that goes down and up at `pixel` within one frame.
  void tap(engine::Vec2 pixel, int finger = 0) {
    engine.input().touchDown(finger, pixel);
    engine.input().touchUp(finger, pixel);
    engine.runFrame(kFrame);
  }
  void down(int finger, engine::Vec2 pixel) {
    engine.input().touchDown(finger, pixel);
    engine.runFrame(kFrame);
  }
  void up(int finger, engine::Vec2 pixel) {
    engine.input().touchUp(finger, pixel);
    engine.runFrame(kFrame);
  }
  /// Takes what was heard so far.
  std::vector<std::string> take() { return std::exchange(heard, {}); }
};

using Heard = std::vector<std::string>;

}  // namespace ui_test
