#pragma once
// Forward declarations of the engine's types, for headers that only name them (a reference, a
// pointer, a Ref field, a parameter). Include the type's own header where it is used.

namespace engine {

// The engine and its scenes (engine.h, service.h).
class Engine;
struct EngineConfig;
class Scene;
class SceneLoadOperation;
class Service;
struct Screen;

// Objects and components (object.h, scene_object.h, component.h, fields.h).
class Object;
template <class T>
class Ref;
class SceneObject;
class RefRemap;
class Component;
template <class Derived, class Base>
class ComponentOf;
class Fields;

// What the engine owns beside the scenes (time.h, input.h, random.h, preferences.h, assets.h).
class Time;
class Input;
class Random;
class PreferenceStore;
class Assets;
struct Prefab;

// Routines (routine.h).
class Routine;
struct RoutineHandle;

// Values (math.h, art.h).
struct Vec2;
struct Vec3;
struct Rgba;
struct Sprite;
struct Texture;
struct AudioClip;

// Services and their components (tween.h, physics.h, ui.h, media.h, camera.h, input_script.h).
class Tweener;
class TweenSystem;
class PhysicsWorld;
class Rigidbody;
class Collider;
struct Collision;
class Camera;
class Canvas;
class RectTransform;
class Image;
class Text;
class Button;
class UiEvents;
class SpriteRenderer;
class ParticleEffect;
class AnimationController;
class AudioSource;
class AudioSystem;
class InputScriptPlayer;

}  // namespace engine
