#pragma once
// What Escape (or a pad's B) taps: the first of these that shows and takes a tap, so it closes
// the panel on top, resumes or pauses a flight, or leaves the workshop. The menu has none: a
// child's stray key never quits the game.

#include <array>

namespace content {

inline constexpr std::array<const char*, 15> kBackButtons = {
    "ProfileRemoveNo",    "ProfilesClose",
    "GateClose",          "MoreGamesClose",    "SettingsGateClose", "SettingsClose", "CloseBadgesButton",
    "BadgeClose",         "CelebrationClose",  "MiniMapCloseButton", "UpgradeAlertClose", "CancelButton",
    "ResumeButton",       "PauseButton",       "BackButton",
};

}  // namespace content
