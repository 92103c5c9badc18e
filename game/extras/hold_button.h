#pragma once
// A button that acts only once held down: the grown-ups' corner of the menu, where a child's
// tap does nothing. While the finger stays, `ring` fills round the button; after kHold seconds
// `onHeld` runs, once per press. A scripted press and release kHold seconds apart count too,
// though the release lands on the frame the hold completes.

#include "engine/component.h"
#include "engine/fresh.h"
#include "engine/object.h"
#include "engine/ui.h"  // the Ref fields need the element types

class HoldButton : public engine::ComponentOf<HoldButton> {
 public:
  engine::Ref<engine::Image> ring;  // a radially filled ring that shows how long is left; optional
  engine::UiEvent onHeld;           // called once a press has lasted kHold

  /// Seconds a press must last.
  static constexpr double kHold = 2.0;
  /// A release this close to kHold still completes the hold (a frame's rounding).
  static constexpr double kSlack = 0.05;

  /// Listens to the Button on the same object.
  void onFirstActive() override;
  /// Fills the ring, and completes a hold that has lasted long enough.
  void onFrame() override;
  /// A hold broken by hiding the button starts again from nothing.
  void onDisabled() override;
  void listFields(engine::Fields& fields) override;

 private:
  void pressed();
  void released();
  void showProgress(float part);
  void complete();

  engine::Fresh<bool> holding_;
  engine::Fresh<bool> done_;  // this press already opened what it holds open
  engine::Fresh<double> since_;
};
