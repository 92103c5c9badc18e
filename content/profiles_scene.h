#pragma once
// "Profiles", the picker: "Who is playing?" and a big picture for each child on the device.

#include <string>

namespace engine {
class Engine;
class SceneObject;
}  // namespace engine

namespace content {

/// How many pictures a child can choose from: sprites "Avatar0" ... in content/sprites.cpp.
inline constexpr int kAvatarCount = 12;

/// The sprite name of picture `avatar` (any number: it wraps round the set).
std::string avatarSprite(int avatar);

/// Builds the picker into the engine's active scene.
void buildProfilesScene(engine::Engine& engine);

/// The current child's picture in a corner of the menu's `canvas`, "ProfileButton": a tap goes
/// back to the picker.
void buildProfileCorner(engine::Engine& engine, engine::SceneObject& canvas);

/// The grown-ups' panel of the children ("ProfilesPanel"), opened by the settings card's entry
/// "ProfilesManage" added to the card's row `entries`. Scripts tap "ManageProfile1" ... to choose
/// a child, "ProfileAdd", "ProfilePicture" and "ProfileRemove", the pictures "PickAvatar1" ...
/// "PickAvatar12", the removal's "ProfileRemoveYes" (twice) and "ProfileRemoveNo", and "ProfilesClose".
void buildProfileManagement(engine::Engine& engine, engine::SceneObject& canvas, engine::SceneObject& entries);

/// Makes the profiles up to `place` (each with the next free picture) and plays as that one; the
/// splash then goes straight to the menu.
bool playAsProfileAt(engine::Engine& engine, int place);

}  // namespace content
