/*
 * Builds the scenes the audio tests play in from plain engine objects, then starts the engine in
 * one of them. The helpers make the parts that scenes share, and AudioWorld::start registers a
 * builder for each scene before it loads the one asked for. A builder runs when its scene is
 * loaded, not when it is registered, so flightHasAudioObject counts with the value it has at that
 * moment. In the same way menuGuide and guide are filled only once the menu or the flight has been
 * built.
 */
#include "tests/game/audio/audio_fixture.h"

#include "game/missions/mission_complete_animation.h"
#include "engine/camera.h"
#include "engine/ui.h"

namespace audio_test {

namespace {

// Each call makes a new set, so a test can tell anim1 to anim4 apart by pointer although their
// contents differ only in name.
std::shared_ptr<engine::AnimationSet> gestures(const std::string& name) {
  auto set = std::make_shared<engine::AnimationSet>();
  set->name = name;
  set->states.push_back({"talk", {}, ""});
  return set;
}

// Every player sits on an object of its own with its own source, which lets started() tell by
// object who played a clip. Clip names count from zero: the 19 sounds run from "sound 0" to "sound
// 18".
void buildAudioObject(engine::Engine& e) {
  SceneObject& root = e.createObject("SoundAndMusic");
  root.addComponent<SoundAndMusic>();
  SceneObject& music = e.createObject("Music", &root);
  music.addComponent<engine::AudioSource>().setLoop(true);
  music.addComponent<MusicManager>().musics = testing_support::numberedClips("music", 1, 60);
  SceneObject& sound = e.createObject("Sound", &root);
  sound.addComponent<engine::AudioSource>();
  sound.addComponent<SoundManager>().sounds = testing_support::numberedClips("sound", 19, kClipSeconds);
  SceneObject& other = e.createObject("Other", &root);
  other.addComponent<engine::AudioSource>();
  other.addComponent<OtherSounds>().sounds = testing_support::numberedClips("other", 18, 0.5f);
}

SceneObject& switchButton(engine::Engine& e, SceneObject& canvas, const std::string& name) {
  SceneObject& button = e.createObject(name, &canvas);
  button.addComponent<engine::RectTransform>(engine::Vec2{120, 120});
  button.addComponent<engine::Button>();
  // The mark has to stay the button's first child, because the tests read it through child(0).
  // Hidden means the switch is on.
  SceneObject& mark = e.createObject("OffMark", &button);
  mark.setActive(false);
  return button;
}

}  // namespace

AudioWorld::AudioWorld(std::filesystem::path dataDir)
    : engine(engine::EngineConfig{.dataDirectory = std::move(dataDir), .seed = 1, .screen = {}}) {}

void AudioWorld::start(const std::string& scene) {
  engine.registerScene("Menu", [this](engine::Engine& e) {
    buildAudioObject(e);
    // "final" and "start" stand at the two places between which the tests expect the menu's guide
    // to move.
    e.createObject("final").setLocalPosition(kGuideTalks);
    e.createObject("start").setLocalPosition(kGuideWaits);
    SceneObject& guideObject = e.createObject("Start_00060");
    guideObject.setLocalPosition(kGuideWaits);
    guideObject.addComponent<engine::AnimationController>(gestures("wave"));
    menuGuide = &guideObject;
    SceneObject& canvas = e.createObject("Canvas");
    canvas.addComponent<engine::Canvas>(engine::CanvasMode::ScreenSpace);
    switchButton(e, canvas, "SoundButton");
    switchButton(e, canvas, "MusicButton");
    canvas.addComponent<AudioButtonController>();
  });
  engine.registerScene("Ramp", [](engine::Engine& e) { e.createObject("Ramp"); });
  engine.registerScene("SpaceBuilder", [](engine::Engine& e) { e.createObject("Workshop"); });
  engine.registerScene("Space Scene", [this](engine::Engine& e) {
    if (flightHasAudioObject) buildAudioObject(e);
    SceneObject& m = e.createObject("Managers");
    m.addComponent<Managers>();
    m.addComponent<engine::AudioSource>();
    auto& narration = m.addComponent<SoundManager>();
    narration.sounds = testing_support::numberedClips("flight", 19, kClipSeconds);
    narration.k = true;
    narration.anim1 = gestures("anim1");
    narration.anim2 = gestures("anim2");
    narration.anim3 = gestures("anim3");
    narration.anim4 = gestures("anim4");
    SceneObject& celebration = e.createObject("MissionCompletedCanvas");
    narration.comp = &celebration.addComponent<MissionCompleteAnimation>();
    // Hidden only after the component has been added and its address stored in the narration
    // player.
    celebration.setActive(false);

    auto& guideManager = m.addComponent<OrboAnimationManager>();
    SceneObject& camera = e.createObject("Camera");
    camera.setPosition({0, 0, -10});
    camera.addComponent<engine::Camera>().setOrthographicSize(5);
    SceneObject& guideObject = e.createObject("Orbo", &camera);
    guideObject.setLocalPosition(kGuideWaits);
    // The controller sits on a child and starts without a set; the narration player's set appears
    // on it once a narration brings the guide.
    e.createObject("Body", &guideObject).addComponent<engine::AnimationController>();
    guideObject.setActive(false);
    guide = &guideObject;
    SceneObject& talks = e.createObject("OrboFinal", &camera);
    talks.setLocalPosition(kGuideTalks);
    SceneObject& waits = e.createObject("OrboStart", &camera);
    waits.setLocalPosition(kGuideWaits);
    // The guide is given to this manager only. The narration player gets it in a later frame, so
    // tests run frames before they play a line.
    guideManager.orbo = &guideObject;
    guideManager.orboFinalLerpPos = &talks;
    guideManager.orboStarLerpPos = &waits;
  });
  // A failed assertion leaves only this function, not the test that called it, and it compiles
  // only because the function returns void.
  ASSERT_TRUE(engine.startWithScene(scene));
  // This first frame is when the menu greets and starts its music, so both are already recorded
  // when start returns.
  engine.runFrame(kFrame);
}

}  // namespace audio_test
