#pragma once
// The grown-ups' panel of the children on the device, opened from the settings card: add a child
// with a picture, give one another picture, and remove one (asked twice; the folder is kept in
// profiles/removed/), and type a child's name. The first child's files are the data directory's own, and the child playing
// now is in the middle of a game: neither can be removed, and their remove button dims.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/art.h"
#include "engine/component.h"
#include "engine/object.h"
#include "engine/scene_object.h"

class ProfileManager : public engine::ComponentOf<ProfileManager> {
 public:
  std::vector<engine::Ref<engine::SceneObject>> slots;  // "ManageProfile1" ...: a child's picture, child 0 its ring
  engine::Ref<engine::SceneObject> addButton;           // "ProfileAdd"
  engine::Ref<engine::SceneObject> pictureButton;       // "ProfilePicture"
  engine::Ref<engine::SceneObject> removeButton;        // "ProfileRemove"
  engine::Ref<engine::SceneObject> nameField;           // "ProfileName": the chosen child's name, tap to type it
  engine::Ref<engine::SceneObject> nameText;            // the words the field shows
  engine::Ref<engine::SceneObject> nameDone;            // "ProfileNameDone": keeps what was typed
  engine::Ref<engine::SceneObject> pictures;            // the pictures to choose from, "PickAvatar1" ...
  engine::Ref<engine::SceneObject> question;            // the removal's question, "ProfileRemoveYes" / "ProfileRemoveNo"
  engine::Ref<engine::SceneObject> questionText;        // what it asks
  std::function<std::shared_ptr<engine::Sprite>(int avatar)> pictureOf;  // scene data
  int avatarCount = 1;                                                  // scene data
  /// The two questions before a removal.
  const char* firstQuestion = "";  // msgids of the catalogues, shown in the run's language
  const char* secondQuestion = "";
  const char* noName = "";  // what the field shows for a child without a name

  /// Opens the panel on the child playing now.
  void open();
  void close();
  /// Chooses the child at `place` (1 ...) for the buttons below.
  void select(int place);
  /// The pictures open; the one tapped makes a new child.
  void startAdding();
  /// The pictures open; the one tapped is the chosen child's from now on.
  void startChangingPicture();
  /// The picture `avatar` (0 ...) was tapped.
  void pick(int avatar);
  /// Asks whether to remove the chosen child; a second yes removes it.
  void askToRemove();
  void answerYes();
  void answerNo();
  /// Typing the chosen child's name: Enter or "ProfileNameDone" keeps it, Escape leaves it as it was.
  void startNaming();
  void finishNaming();
  void cancelNaming();
  bool naming() const { return naming_; }
  void onFrame() override;
  void onDisabled() override;

  /// Shows the children, the chosen one ringed, and which buttons can be used.
  void refresh();

  int selected() const { return selected_; }

 private:
  enum class Picking { None, NewChild, ChosenChild };
  bool removable() const;

  int selected_ = 1;
  Picking picking_ = Picking::None;
  int questionsAnswered_ = 0;
  bool naming_ = false;
  std::string typed_;
};
