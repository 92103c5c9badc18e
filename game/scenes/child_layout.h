#pragma once
// The child layouts the scene flow reads by position: the loading overlay, the ramp's countdown
// display and the menu's switch buttons. The builders in content/ place these children with
// content::placedAt, and the readers use the same names. Convention: namespace <Prefab>Child.

/// Children of the "Loading" overlay.
namespace LoadingChild {
inline constexpr int Panel = 0;  // inactive until a scene change starts; carries LoadingScript
}  // namespace LoadingChild

/// Children of the loading panel (the object carrying `LoadingScript`).
namespace LoadingPanelChild {
inline constexpr int Backdrop = 0;
inline constexpr int CompletionEffect = 1;  // its particle effect starts when the fill completes
inline constexpr int Title = 2;
inline constexpr int Bar = 3;               // the fill's parent: its tween event plays on completion
}  // namespace LoadingPanelChild

/// Children of the loading bar.
namespace LoadingBarChild {
inline constexpr int Fill = 0;  // LoadingScript's fillObject
}  // namespace LoadingBarChild

/// Children of the ramp's countdown display.
namespace CountDownChild {
inline constexpr int Effect = 0;  // the particle effect that greets each digit
}  // namespace CountDownChild

/// Children of the sound and music switch buttons.
namespace SwitchButtonChild {
inline constexpr int OffMark = 0;  // shown while the switch is off
}  // namespace SwitchButtonChild

/// Children of each button on the grown-ups' settings card.
namespace SettingsEntryChild {
inline constexpr int Mark = 0;   // a switch's off mark, or the chosen language's ring and tick
inline constexpr int Label = 1;  // its name, under it
}  // namespace SettingsEntryChild
