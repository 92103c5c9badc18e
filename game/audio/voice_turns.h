#pragma once
// One voice at a time: the narration players and the effect player all may speak (lines of the
// guide, short cheers), and a child must hear every word. A line asked for while another voice
// speaks waits for it; a cheer asked for then is dropped, since it belongs to its moment.

#include "engine/art.h"

namespace engine {
class AudioSource;
class Engine;
}  // namespace engine

namespace voice_turns {

/// What `clip` says (nothing for a null clip).
engine::Speech speechOf(const engine::AudioClip* clip);

/// The spoken clip sounding on a player other than `asking`, or null: the persistent "Sound" and
/// "Other", and the flight's own narration player.
const engine::AudioClip* someoneElseSpeaking(const engine::Engine& engine, const engine::AudioSource* asking);

}  // namespace voice_turns
