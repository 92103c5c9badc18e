#pragma once
// The audio objects of the scenes: the persistent "SoundAndMusic", the menu's two switches, the
// flight's own narration player and the speech bubble that shows what the guide says.

namespace engine {
class Engine;
class SceneObject;
}  // namespace engine
class SoundManager;

namespace content {

/// "SoundAndMusic" with "Music", "Sound" and "Other" (child 2) and their clips, and its speech
/// bubble ("Captions", child 3). A scene holding it keeps the first one built in the run.
engine::SceneObject& buildSoundAndMusic(engine::Engine& engine);

/// Puts the sound and music switches to work: "SoundButton" and "MusicButton" among `canvas`'s
/// children (each with its off mark as child 0) get an AudioButtonController on `canvas`.
void bindAudioSwitches(engine::SceneObject& canvas);

/// The flight's narration player on the managers object: its own source and clips, coins and
/// bumps played as they come (the counted cheers belong to "Sound"), and its speech bubble.
SoundManager& buildFlightNarration(engine::SceneObject& managers);

}  // namespace content
