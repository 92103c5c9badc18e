/*
 * Builds the screen where a child picks a profile, the menu's button back to that screen, and the
 * panel where profiles are added, named, given a picture or removed. The builders only create
 * elements and wire taps; ProfilePicker and ProfileManager act on them, reached through weak Refs
 * so that a tap after they are gone does nothing. Profiles are addressed by place, counted from 1,
 * while avatars count from 0. The management panel needs the settings card's entries, so that card
 * is built first.
 */
#include "content/profiles_scene.h"

#include <algorithm>

#include "content/grown_up_gate.h"
#include "content/kit.h"
#include "content/settings_card.h"
#include "content/sky.h"
#include "content/sound_and_music.h"
#include "content/sprites.h"
#include "engine/engine.h"
#include "engine/ui.h"
#include "game/core/scene_names.h"
#include "game/scenes/profile_manager.h"
#include "game/scenes/profile_picker.h"
#include "game/scenes/scene_loader.h"
#include "save/profiles.h"

namespace content {

namespace {

using engine::Vec2;
using engine::Vec3;

constexpr float kProfilesViewHalfHeight = 5;

// Where the pictures stand on the canvas, in canvas units: the columns and rows that make them
// biggest on this screen, so that each is far over a fifth of the screen's height whether the
// screen lies wide or stands tall. The canvas fits 1280 x 720 into the screen.
struct Grid {
  // Canvas units, as setSize takes them; titleY and places are already divided by 100, as
  // setLocalPosition takes them.
  float side = 0;
  float titleY = 0;
  std::vector<Vec2> places;
};

Grid gridFor(int count, const engine::Screen& screen) {
  const float scale = std::min(static_cast<float>(screen.width) / 1280.0f, static_cast<float>(screen.height) / 720.0f);
  const float width = static_cast<float>(screen.width) / std::max(scale, 1e-3f);
  const float height = static_cast<float>(screen.height) / std::max(scale, 1e-3f);
  const float titleRoom = 150;  // the question above the pictures
  Grid best;
  int bestColumns = 1;
  for (int columns = 1; columns <= count; ++columns) {
    const int rows = (count + columns - 1) / columns;
    const float side = std::min({0.9f * width / static_cast<float>(columns), (0.88f * height - titleRoom) / static_cast<float>(rows), 0.5f * height}) * 0.82f;
    // Strictly greater, so a tie keeps the fewer columns: with six pictures, four columns give the
    // same side as three and would leave the last row half empty.
    if (side > best.side) {
      best.side = side;
      bestColumns = columns;
    }
  }
  const int rows = (count + bestColumns - 1) / bestColumns;
  const float pitch = best.side / 0.82f;
  const float top = 0.5f * (static_cast<float>(rows) * pitch - titleRoom);  // the block's top edge, title above it
  best.titleY = (top + titleRoom * 0.5f + 20) / 100;
  for (int i = 0; i < count; ++i) {
    const int row = i / bestColumns, inRow = i % bestColumns;
    // The last row may be short and is centred by its own length: five pictures in three columns
    // leave two below, half a pitch left and right of the middle.
    const int rowLength = std::min(bestColumns, count - row * bestColumns);
    const float x = (static_cast<float>(inRow) - 0.5f * static_cast<float>(rowLength - 1)) * pitch;
    const float y = top - (static_cast<float>(row) + 0.5f) * pitch - 30;
    best.places.push_back({x / 100, y / 100});
  }
  return best;
}

}  // namespace

// Wraps any number into the valid range. C++ keeps the sign in %, so the count is added and the
// remainder taken again: -1 becomes the last avatar, not a missing sprite.
std::string avatarSprite(int avatar) {
  return "Avatar" + std::to_string(((avatar % kAvatarCount) + kAvatarCount) % kAvatarCount);
}

void buildProfilesScene(engine::Engine& e) {
  sky::camera(e, {0, 0}, kProfilesViewHalfHeight);
  sky::stars(e, {0, 0}, {12, 6}, 45, 3);
  buildSoundAndMusic(e);  // the guide asks, and the menu after keeps the same player

  auto& canvasObject = e.createObject("ProfilesCanvas");
  canvasObject.addComponent<engine::Canvas>(engine::CanvasMode::ScreenSpace).setScaleMode(engine::CanvasScale::Fit);
  auto& picker = canvasObject.addComponent<ProfilePicker>();
  const engine::Ref<ProfilePicker> pickerRef(picker);

  const auto& all = profiles::Profiles::of(e).all();
  const int count = static_cast<int>(all.size());
  auto& title = textElement(canvasObject, "Title", N_("Kim oynuyor?"), {1000, 110}, 72, {},
                            rgb(255, 230, 120));
  std::vector<engine::Ref<engine::SceneObject>> buttons;
  for (int i = 0; i < count; ++i) {
    const int place = i + 1;
    const profiles::Profile& child = all[static_cast<size_t>(i)];
    // The size of 1 x 1 only holds the place until picker.layout runs, which sets the real size
    // and position for the screen.
    auto& button = buttonElement(canvasObject, "Profile" + std::to_string(place), spriteNamed(e, avatarSprite(child.avatar)), {1, 1});
    button.object().addComponent<engine::AnimationController>(
        motion("ProfileBob" + std::to_string(place), engine::ProceduralMotion::Bob, 0.06f, 0.5f + 0.07f * static_cast<float>(i)));
    // Must stay the button's first child, because the layout below finds the name as child 0; an
    // unnamed profile has no such child.
    if (!child.name.empty()) textElement(button.object(), "Name", child.name, {400, 60}, 40);
    button.onClick.addListener([pickerRef, place] {
      if (ProfilePicker* p = pickerRef.get()) p->Choose(place);
    });
    buttons.emplace_back(button.object());
  }
  // Keeps copies of the count and the Refs, not the profile list, so it can run again for another
  // screen size. The count is fixed here: a profile added later needs the scene built anew.
  picker.layout = [count, buttons, titleRef = engine::Ref<engine::SceneObject>(title.object())](const engine::Screen& screen) {
    const Grid grid = gridFor(count, screen);
    if (engine::SceneObject* t = titleRef.get()) t->setLocalPosition({0, grid.titleY, 0});
    for (int i = 0; i < count; ++i) {
      engine::SceneObject* b = buttons[static_cast<size_t>(i)].get();
      if (!b) continue;
      b->setLocalPosition({grid.places[static_cast<size_t>(i)].x, grid.places[static_cast<size_t>(i)].y, 0});
      if (auto* rect = b->getComponent<engine::RectTransform>()) rect->setSize({grid.side, grid.side});
      // Half the side in hundredths, then 0.3 more: a side of 198 puts the name's centre 1.29
      // below the picture's.
      if (engine::SceneObject* name = b->childCount() > 0 ? b->child(0) : nullptr)
        name->setLocalPosition({0, -grid.side / 200 - 0.3f, 0});
    }
  };
}

// The menu looks up "ProfileButton" by name to stand the settings cog right after it, so keep the
// name and build this before that step.
void buildProfileCorner(engine::Engine& e, engine::SceneObject& canvas) {
  const profiles::Profile& current = profiles::Profiles::of(e).current();
  // Bottom right beside the grown-ups' cog: clear of the switches and badges above and of the
  // guide walking in at the left.
  auto& button = buttonElement(canvas, "ProfileButton", spriteNamed(e, avatarSprite(current.avatar)), {140, 140}, {4.4f, -2.8f, 0});
  button.object().addComponent<engine::ScreenAnchor>(Vec2{1, 0});
  // Does nothing while another scene change is running, so a second tap can't start a competing
  // load.
  button.onClick.addListener([&e] {
    if (!SceneLoader::changeUnderWay(e)) e.loadScene(scenes::kProfiles);
  });
}

namespace {

// A round button of the panel with its name under it.
engine::Button& labelledButton(engine::Engine& e, engine::SceneObject& parent, const std::string& name, const char* picture,
                               engine::Message label, Vec3 at, float size = 120) {
  auto& button = buttonElement(parent, name, spriteNamed(e, picture), {size, size}, at);
  // The label's centre is 30 units under the button's lower edge: size 120 gives -(60 + 30) / 100
  // = -0.9.
  textElement(button.object(), "Label", label, {240, 44}, 30, {0, -(size / 2 + 30) / 100, 0}, rgb(255, 240, 170))
      .setAlignment(engine::TextAlignment::MiddleCenter);
  return button;
}

// For ProfileManager methods without arguments; buttons that pass a place or an avatar add their
// own listener instead.
template <class Method>
void wireTo(engine::Button& button, engine::Ref<ProfileManager> manager, Method method) {
  button.onClick.addListener([manager, method] {
    if (ProfileManager* m = manager.get()) (m->*method)();
  });
}

}  // namespace

// Sits on the panel it controls and is handed each element it works with. Elements created later
// lie over earlier ones, so the picture chooser and the question come after the buttons they
// cover.
void buildProfileManagement(engine::Engine& e, engine::SceneObject& canvas, engine::SceneObject& entries) {
  auto& panel = backdrop(canvas, "ProfilesPanel");
  auto& manager = panel.addComponent<ProfileManager>();
  const engine::Ref<ProfileManager> ref(manager);
  // Lets the manager turn an avatar number into a sprite without knowing sprite names. It holds
  // the engine by reference, so the engine must outlive the panel.
  manager.pictureOf = [&e](int avatar) { return spriteNamed(e, avatarSprite(avatar)); };
  manager.avatarCount = kAvatarCount;
  manager.firstQuestion = N_("Bu çocuk silinsin mi? Dosyaları saklanır.").id;
  manager.secondQuestion = N_("Emin misiniz? Bir kez daha evet deyin.").id;

  auto& board = imageElement(panel, "Board", spriteNamed(e, "Panel"), {1180, 640}, {0, 0, 0}).object();
  textElement(board, "Title", N_("Çocuklar"), {800, 60}, 44, {0, 2.75f, 0}, rgb(255, 240, 160))
      .setAlignment(engine::TextAlignment::MiddleCenter);
  wireTo(buttonElement(board, "ProfilesClose", spriteNamed(e, "ButtonClose"), {90, 90}, {5.35f, 2.75f, 0}), ref, &ProfileManager::close);

  for (int place = 1; place <= profiles::kMostProfiles; ++place) {
    // Centred for six slots: place 1 stands at -4.375 and place 6 at 4.375. Another maximum needs
    // a new midpoint in place of 3.5.
    const float x = (static_cast<float>(place) - 3.5f) * 1.75f;
    auto& slot = buttonElement(board, "ManageProfile" + std::to_string(place), spriteNamed(e, avatarSprite(0)), {140, 140}, {x, 1.2f, 0});
    placedAt(0, imageElement(slot.object(), "Chosen", spriteNamed(e, "ChosenRing"), {190, 190}).object());
    textElement(slot.object(), "Name", "", {200, 40}, 28, {0, -0.95f, 0}, rgb(255, 240, 170))
        .setAlignment(engine::TextAlignment::MiddleCenter);
    slot.onClick.addListener([ref, place] {
      if (ProfileManager* m = ref.get()) m->select(place);
    });
    // Pushed in place order, so slots[0] is place 1.
    manager.slots.emplace_back(slot.object());
  }
  auto& add = labelledButton(e, board, "ProfileAdd", "BuyButton", N_("Çocuk ekle"), {-3, -1.65f, 0});
  textElement(add.object(), "Plus", "+", {120, 120}, 96).setAlignment(engine::TextAlignment::MiddleCenter);
  wireTo(add, ref, &ProfileManager::startAdding);
  // The temporary string lives until the call ends, long enough for the sprite lookup inside; the
  // pointer must not be stored.
  auto& picture = labelledButton(e, board, "ProfilePicture", avatarSprite(5).c_str(), N_("Başka resim"), {0, -1.65f, 0});
  wireTo(picture, ref, &ProfileManager::startChangingPicture);
  auto& remove = labelledButton(e, board, "ProfileRemove", "ButtonClose", N_("Sil"), {3, -1.65f, 0});
  wireTo(remove, ref, &ProfileManager::askToRemove);
  // The chosen child's name: tapped, it takes what the keyboard types.
  auto& field = buttonElement(board, "ProfileName", spriteNamed(e, "Panel"), {600, 80}, {-0.3f, -0.3f, 0});
  auto& typed = textElement(field.object(), "Text", "", {560, 64}, 36, {}, rgb(255, 255, 255));
  typed.setAlignment(engine::TextAlignment::MiddleCenter);
  wireTo(field, ref, &ProfileManager::startNaming);
  auto& done = buttonElement(board, "ProfileNameDone", spriteNamed(e, "ButtonPlay"), {90, 90}, {3.3f, -0.3f, 0});
  wireTo(done, ref, &ProfileManager::finishNaming);
  manager.nameField = &field.object();
  manager.nameText = &typed.object();
  manager.nameDone = &done.object();
  manager.addButton = &add.object();
  manager.pictureButton = &picture.object();
  manager.removeButton = &remove.object();

  // The pictures to choose from, over the buttons: two rows of six.
  auto& pictures = imageElement(board, "ProfilePictures", spriteNamed(e, "Panel"), {1120, 330}, {0, -1.3f, 0}).object();
  pictures.addComponent<engine::Button>();  // catches taps between the pictures
  for (int avatar = 0; avatar < kAvatarCount; ++avatar) {
    // Avatar 7 is column 1 of the lower row: x = (1 - 2.5) * 1.8 = -2.7, y = -0.75. A thirteenth
    // avatar would land on the seventh's spot, so more than twelve need another row.
    const float x = (static_cast<float>(avatar % 6) - 2.5f) * 1.8f, y = avatar < 6 ? 0.75f : -0.75f;
    auto& pick = buttonElement(pictures, "PickAvatar" + std::to_string(avatar + 1), spriteNamed(e, avatarSprite(avatar)), {135, 135}, {x, y, 0});
    pick.onClick.addListener([ref, avatar] {
      if (ProfileManager* m = ref.get()) m->pick(avatar);
    });
  }
  manager.pictures = &pictures;
  pictures.setActive(false);

  // The removal's question, asked twice.
  auto& question = imageElement(board, "ProfileRemoveQuestion", spriteNamed(e, "Panel"), {900, 330}, {0, -1.3f, 0}).object();
  // Has no listener: it only stops taps beside the answers from reaching the buttons underneath.
  question.addComponent<engine::Button>();
  auto& text = textElement(question, "Question", "", {840, 100}, 38, {0, 0.85f, 0}, rgb(255, 240, 170));
  text.setAlignment(engine::TextAlignment::MiddleCenter);
  wireTo(labelledButton(e, question, "ProfileRemoveYes", "ButtonPlay", N_("Evet"), {-1.6f, -0.45f, 0}, 110), ref,
         &ProfileManager::answerYes);
  wireTo(labelledButton(e, question, "ProfileRemoveNo", "ButtonClose", N_("Hayır"), {1.6f, -0.45f, 0}, 110), ref,
         &ProfileManager::answerNo);
  manager.question = &question;
  manager.questionText = &text.object();
  question.setActive(false);
  // Hidden last, with everything inside built; the entry that opens it is added outside the panel,
  // so it stays reachable.
  panel.setActive(false);

  auto& open = addSettingsEntry(entries, "ProfilesManage", spriteNamed(e, avatarSprite(profiles::Profiles::of(e).current().avatar)),
                                N_("Çocuklar"));
  wireTo(open, ref, &ProfileManager::open);
}

// Adds profiles until the place exists, then plays as the one there: with one profile and place 3,
// two are added. Returns false if an addition is refused, keeping those already made, or if the
// place holds no profile.
bool playAsProfileAt(engine::Engine& e, int place) {
  profiles::Profiles& list = profiles::Profiles::of(e);
  while (list.count() < place) {
    // The list is read again on each pass, so the avatar just given to one new profile counts when
    // the next is chosen.
    if (!list.add(profiles::nextFreeAvatar(list.all(), kAvatarCount))) return false;
  }
  // Looked up only after the additions, so growing the list can't leave this pointer stale.
  const profiles::Profile* profile = list.at(place);
  return profile && ProfilePicker::playAs(e, profile->folder);
}

}  // namespace content
