// The list of children on a device: its file, what a kill half way through adding or removing
// one leaves and how it is finished, and the folders a profile's files go to.
#include "save/profiles.h"

#include <gtest/gtest.h>

#include <fstream>

#include "engine/engine.h"
#include "save/preference_keys.h"
#include "tests/support/fixtures.h"

namespace {

namespace fs = std::filesystem;
using profiles::Profile;
using profiles::Roster;

// Makes the parent folders first, since an ofstream doesn't create them. The stream is a
// temporary, closed at the end of its statement, so the text is on disk before the next call reads
// it. An existing file is replaced.
void writeText(const fs::path& file, const std::string& text) {
  fs::create_directories(file.parent_path());
  std::ofstream(file) << text;
}

// Keeps the roster's order, so comparing the result checks the order of the profiles as well as
// which ones are there.
std::vector<int> foldersOf(const Roster& r) {
  std::vector<int> out;
  for (const Profile& p : r.profiles) out.push_back(p.folder);
  return out;
}

TEST(ProfileListTest, ReadsWhatItWritesAndMendsAListThatBreaksItsRules) {
  // A profile is folder, avatar, name. The next number, 5, lies past the highest folder, 4, so
  // parse has nothing to mend and must give back exactly what was formatted, the unnamed child
  // included.
  const Roster three{{{1, 0, ""}, {2, 5, "Ada"}, {4, 11, "Çağan"}}, 5};
  EXPECT_EQ(profiles::parse(profiles::format(three)), three);

  struct Case {
    const char* what;
    const char* text;
    std::vector<int> folders;
    int next;
  };
  // The next number ends up past every folder kept: folders 1 and 9 with a stored 2 give 10. A
  // stored number already far enough stays, as the 8 does when folder 7 is dropped. With none
  // stored, it follows from the folders: only folder 1 survives the last case, giving 2.
  const Case cases[] = {
      {"the first profile missing is put back first", R"({"profiles": [{"folder": 3}], "nextFolder": 4})", {1, 3}, 4},
      {"a folder twice counts once", R"({"profiles": [{"folder": 1}, {"folder": 2}, {"folder": 2}], "nextFolder": 3})", {1, 2}, 3},
      {"a next number behind a folder moves past it", R"({"profiles": [{"folder": 1}, {"folder": 9}], "nextFolder": 2})", {1, 9}, 10},
      {"more than six keep the first six", R"({"profiles": [{"folder": 1}, {"folder": 2}, {"folder": 3}, {"folder": 4},
          {"folder": 5}, {"folder": 6}, {"folder": 7}], "nextFolder": 8})", {1, 2, 3, 4, 5, 6}, 8},
      {"entries of the wrong shape are skipped", R"({"profiles": [7, {"folder": "2"}, {"folder": -3}, {"folder": 1}]})", {1}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto read = profiles::parse(c.text);
    ASSERT_TRUE(read);
    EXPECT_EQ(foldersOf(*read), c.folders);
    EXPECT_EQ(read->nextFolder, c.next);
  }
  // Unlike the lists above, these give no roster at all: empty text, a top level that isn't an
  // object, profiles that aren't an array, and text cut off half way. The caller gets a reason
  // instead.
  for (const char* text : {"", "[1, 2]", "{\"profiles\": 3}", "{\"profiles\": [{\"folder\": 2}"}) {
    std::string error;
    EXPECT_FALSE(profiles::parse(text, &error)) << text;
    EXPECT_FALSE(error.empty());
  }
  // size() counts bytes, which equals letters here only because x takes one byte in UTF-8.
  const auto named = profiles::parse(R"({"profiles": [{"folder": 1, "name": ")" + std::string(60, 'x') + R"("}]})");
  ASSERT_TRUE(named);
  EXPECT_EQ(named->profiles[0].name.size(), profiles::kLongestName);
}

TEST(ProfileListTest, ANameIsTrimmedCutToTwentyLettersAndKeepsNoControlsOrBrokenBytes) {
  // Spaces inside a name count towards the twenty. In the broken-bytes case 0xC3 announces a
  // two-byte letter, but s can't continue one, so only the 0xC3 goes and the s stays. The literal
  // before "B" is split because B is a hex digit and would otherwise join the \xae escape.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"  Ayşe  ", "Ayşe"},
      {"   ", ""},
      {"", ""},
      {"Çağrı İğdeli Şükrüoğlu Öz", "Çağrı İğdeli Şükrüoğ"},  // twenty letters, not forty bytes
      {"Ali\nCan\t\x1b\x7f", "AliCan"},
      {"Ay\xff\xc3se", "Ayse"},
      {"A\xe2\x80\xae" "B", "AB"},  // a right-to-left override would turn the name around
      {"\xf0\x9f\x9a\x80 Roket", "\xf0\x9f\x9a\x80 Roket"},
  };
  for (const auto& [typed, kept] : cases) EXPECT_EQ(profiles::cleanName(typed), kept) << typed;
  // cleanName would trim this trailing space.
  EXPECT_EQ(profiles::typeable("Ali "), "Ali ") << "a space may come before the next word";
  // The ş takes two bytes, so the second erase must remove both; taking one would leave a broken
  // letter. Erasing from an empty name does nothing.
  std::string name = "Ayşe";
  profiles::eraseLastCharacter(name);
  EXPECT_EQ(name, "Ayş");
  profiles::eraseLastCharacter(name);
  EXPECT_EQ(name, "Ay");
  name.clear();
  profiles::eraseLastCharacter(name);
  EXPECT_EQ(name, "");
}

TEST(ProfileListTest, AHandEditedListWithBrokenBytesOrControlsInANameKeepsItsChildren) {
  testing_support::LogCapture log;
  testing_support::TempDir dir;
  // The first name has invalid bytes in the file itself. The second has JSON escapes, because the
  // backslashes are doubled here, so its control characters appear only once the text is parsed.
  writeText(dir.path() / profiles::kListFile,
            "{\"nextFolder\": 3, \"profiles\": [{\"folder\": 1, \"avatar\": 4, \"name\": \"Ay\xfe\xffse\"},"
            " {\"folder\": 2, \"avatar\": 7, \"name\": \"Can\\u0007\\n\"}]}");
  fs::create_directories(dir.path() / "profiles" / "2");
  const Roster roster = profiles::load(dir.path());
  ASSERT_EQ(roster.profiles.size(), 2u);
  EXPECT_EQ(roster.profiles[0], (Profile{1, 4, "Ayse"}));
  EXPECT_EQ(roster.profiles[1], (Profile{2, 7, "Can"}));
  // An empty string from store means it succeeded. Loading again must give an equal roster, so
  // cleaned names don't change a second time.
  EXPECT_EQ(profiles::store(dir.path(), roster), "");
  EXPECT_EQ(profiles::load(dir.path()), roster);
}

TEST(ProfileListTest, AnEarlierVersionsFolderIsTheFirstProfileAndIsLeftAsItIs) {
  testing_support::TempDir dir;
  writeText(dir.path() / "GamePrefs.dat", "progress");
  const Roster roster = profiles::load(dir.path());
  // With no list file, load falls back on the default roster, whose first profile uses the data
  // directory itself. That is why the older progress file needs no move.
  EXPECT_EQ(roster, Roster{});
  EXPECT_EQ(profiles::folderOf(dir.path(), profiles::kFirstFolder), dir.path());
  EXPECT_EQ(profiles::folderOf(dir.path(), 3), dir.path() / "profiles" / "3");
  EXPECT_FALSE(fs::exists(dir.path() / profiles::kListFile)) << "reading writes nothing";
  EXPECT_FALSE(fs::exists(dir.path() / profiles::kFolders));
}

// Adding writes the list, then makes the folder; removing writes the list, then moves the folder.
// A kill between the two leaves one of these, which the next start finishes.
TEST(ProfileListTest, WhatAKillLeftHalfDoneIsFinishedWithNothingLostAndNoNumberUsedTwice) {
  testing_support::LogCapture log;
  testing_support::TempDir dir;
  const fs::path d = dir.path();
  // Profile 2 was being added (its folder not made yet); profile 3 was being removed (the list no
  // longer holds it, its folder still stands with its files); 4 was removed long ago.
  profiles::store(d, Roster{{{1, 0, ""}, {2, 1, ""}}, 4});
  // Folder 3 is on disk but not in the list, which is how load recognises an unfinished removal.
  writeText(d / "profiles" / "3" / "GamePrefs.dat", "three's progress");
  writeText(d / "profiles" / "removed" / "4" / "GamePrefs.dat", "four's progress");
  // Occupies the name removed/3, so the folder being moved has to take another one, 3-2, rather
  // than overwrite these files.
  writeText(d / "profiles" / "removed" / "3" / "GamePrefs.dat", "an older three");

  // load repairs as well as reads. The stored next number is 4, but removed/4 shows that 4 was
  // already used, so it becomes 5.
  const Roster roster = profiles::load(d);
  EXPECT_EQ(foldersOf(roster), (std::vector<int>{1, 2}));
  EXPECT_TRUE(fs::is_directory(d / "profiles" / "2")) << "the added profile's folder is made";
  EXPECT_FALSE(fs::exists(d / "profiles" / "3"));
  EXPECT_TRUE(fs::exists(d / "profiles" / "removed" / "3-2" / "GamePrefs.dat")) << "moved aside beside the older one";
  EXPECT_TRUE(fs::exists(d / "profiles" / "removed" / "3" / "GamePrefs.dat"));
  EXPECT_EQ(roster.nextFolder, 5) << "past every folder ever made";

  // A list damaged beyond reading: the profiles are found again from their folders.
  writeText(d / profiles::kListFile, "{\"profi");
  // Only profiles/2 still stands beside the first profile. The folders under removed don't bring
  // their children back, yet they still hold the next number at 5.
  const Roster found = profiles::load(d);
  EXPECT_EQ(foldersOf(found), (std::vector<int>{1, 2}));
  EXPECT_EQ(found.nextFolder, 5);
  EXPECT_TRUE(fs::exists(d / (std::string(profiles::kListFile) + ".damaged")));
  EXPECT_EQ(profiles::load(d), found) << "and written again";
}

TEST(ProfileListTest, ADevicesChildrenAreAddedRemovedAndRenamedWithTheirFoldersKept) {
  testing_support::LogCapture log;
  testing_support::TempDir dir;
  engine::Engine game(engine::EngineConfig{.dataDirectory = dir.path(), .seed = 1, .screen = {}});
  auto& children = profiles::Profiles::of(game);
  const auto second = children.add(4, "Ece");
  // Pictures 0 and 4 are taken by the first two children, so the search gives 1.
  const auto third = children.add(profiles::nextFreeAvatar(children.all(), 12));
  ASSERT_TRUE(second && third);
  EXPECT_EQ(*second, 2);
  EXPECT_EQ(children.find(*third)->avatar, 1) << "the first picture no one shows";
  EXPECT_TRUE(children.rename(profiles::kFirstFolder, "Deniz"));
  EXPECT_TRUE(children.setAvatar(profiles::kFirstFolder, 7));

  // Entering switches the preferences to this child's folder, so the coin value set next creates
  // the file that is looked for under removed after the removal.
  ASSERT_TRUE(children.enter(*second));
  game.prefs().setInt(preference_keys::kCollectedCoin, 12);
  EXPECT_FALSE(children.remove(profiles::kFirstFolder)) << "the first profile's files are the data directory's own";
  EXPECT_TRUE(children.remove(*second));
  EXPECT_EQ(children.current().folder, profiles::kFirstFolder) << "the one playing was removed";
  EXPECT_TRUE(fs::exists(dir.path() / "profiles" / "removed" / "2" / "preferences.json")) << "kept, to be undone by hand";
  // Folder 2 is free again, but 3 was the last number given out, so the new child gets 4.
  const auto fourth = children.add(2);
  ASSERT_TRUE(fourth);
  EXPECT_EQ(*fourth, 4) << "a number is never used twice";

  // Reads the list from disk with no save call before it, so each change above must have stored
  // itself.
  const Roster reread = profiles::load(dir.path());
  EXPECT_EQ(reread.profiles, children.all());
  EXPECT_EQ(reread.profiles[0], (Profile{1, 7, "Deniz"}));
  while (!children.full()) ASSERT_TRUE(children.add(0));
  // Profiles 1, 3 and 4 were left, so the loop adds three more before full() stops it. A refused
  // add returns an empty result and, like the refused removal, logs no error.
  EXPECT_FALSE(children.add(0)) << "six at most";
  EXPECT_TRUE(log.errors().empty());
}

}  // namespace
